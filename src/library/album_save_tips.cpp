/*
 * Shows a tip once per stored key, then counts timeLeft down frame by frame and raises an event at
 * the end.
 */
#include "library/album_save_tips.h"

#include "engine/core/time.h"
#include "engine/data/prefs.h"
#include "ui/popups/error_message_controller.h"

void AlbumSaveTips::Awake() {
    if (!Instance.get()) Instance.get() = this;
    stopBlinkingPublicAlbums.Create();
}

double AlbumSaveTips::InstanceTimeLeft() { return Instance.get() ? Instance.get()->timeLeft : 0; }

void AlbumSaveTips::ShowTips() {
    if (engine::Prefs::HasKey(PPKey)) return;
    if (emc) emc->ShowMessage(std::nullopt, true);
    StartRoutine(Blink());
    engine::Prefs::SetInt(PPKey, 1);
}

engine::Routine AlbumSaveTips::Blink() {
    timeLeft = kBlinkSeconds;
    // Zero still passes the test, so the loop ends only on a negative value.
    while (timeLeft >= 0) {
        co_await engine::NextFrame{};
        timeLeft -= engine::Time::deltaTime();
    }
    stopBlinkingPublicAlbums.RaiseIfExists();
}
