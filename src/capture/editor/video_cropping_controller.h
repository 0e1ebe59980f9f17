/*
 * Declares a component that holds one panel and activates it on request.
 */
#pragma once
// Opens the video-trimming panel.

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace engine {
class VideoClip;
}

class VideoCroppingController : public engine::Component {
public:
    engine::Ref<engine::GameObject> croppingPanel;

    void StartCropping(engine::VideoClip& video);

    // A clone should refer to its own copy of the panel, so the reference goes through the map.
    void Remap(const engine::CloneMap& map) override;
    std::unique_ptr<engine::Component> Clone() const override { return CloneAs<VideoCroppingController>(); }
    std::string typeName() const override { return "VideoCroppingController"; }
};
