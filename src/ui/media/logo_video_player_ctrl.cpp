/*
 * Update starts the switch once the player is prepared; an enabled image means the switch has
 * already happened.
 */
#include "ui/media/logo_video_player_ctrl.h"

void logoVideoPlayerCtrl::Update() {
    if (pending_ || !image || image->enabled() || !vp || !vp->isPrepared()) return;
    pending_ = true;
    StartRoutine(ShowVideoSoon());
}

engine::Routine logoVideoPlayerCtrl::ShowVideoSoon() {
    co_await engine::EndOfFrame{};
    // Holds the still picture for three further frames after the player reports being prepared.
    for (int i = 0; i < 3; ++i) co_await engine::NextFrame{};
    co_await engine::EndOfFrame{};
    pending_ = false;
    if (preview) preview->SetActive(false);
    if (image) image->SetEnabled(true);
}
