#pragma once
// Plays a video recorded with a depth track: "<cFolder>/<vName>.mp4" and its depth values
// "<cFolder>/<vName>.mp4.txt" (numbers separated by ","), smoothed, move a marker with the frames.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/media/video_player.h"

class debug_DepthFileringAndPlayback : public engine::Component {
public:
    static constexpr size_t kMostValues = 1'000'000;

    engine::Ref<engine::VideoPlayer> vp;
    engine::Ref<engine::GameObject> dummy;
    engine::Ref<engine::GameObject> clipHolder;
    std::string vName;
    std::filesystem::path cFolder;

    // The depth values of the text: a piece that is not a finite number repeats the value before
    // it (0 for the first); at most kMostValues, the rest ignored.
    static std::vector<float> ParseDepth(std::string_view text);

    const std::vector<float>& depth() const { return depth_; }

    void Start() override;
    void OnDestroy() override;
    std::string typeName() const override { return "debug_DepthFileringAndPlayback"; }

private:
    void OnFrame(engine::VideoPlayer* player, int64_t frame);

    std::vector<float> depth_;
};
