#pragma once
// The logo video: its still picture shows until the video player is prepared and has drawn a few
// frames, then the video's image takes its place.

#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/gui/image.h"
#include "engine/media/video_player.h"

class logoVideoPlayerCtrl : public engine::Component {
public:
    engine::Ref<engine::VideoPlayer> vp;
    engine::Ref<engine::RawImage> image;
    engine::Ref<engine::GameObject> preview;

    void Update() override;
    void OnDisable() override { pending_ = false; }  // deactivation stops the switch

    std::string typeName() const override { return "logoVideoPlayerCtrl"; }

private:
    engine::Routine ShowVideoSoon();
    bool pending_ = false;  // one switch in flight; each would do the same
};
