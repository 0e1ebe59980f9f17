/*
 * Prepares a video and its depth series, then moves a marker as frames arrive. Start locates both
 * files, parses and smooths the numbers, optionally turns them into an animation clip, and only
 * then subscribes to frame events and plays. An early return on a missing or unusable file
 * therefore leaves the video unplayed. OnFrame looks up the smoothed series by frame number.
 */
#include "tools/debug/depth_playback.h"

#include <charconv>
#include <cmath>

#include "avatars/animation/filters.h"
#include "engine/anim/animation.h"
#include "engine/anim/animation_clip.h"
#include "engine/core/asset.h"
#include "engine/core/log.h"
#include "engine/data/file_listing.h"
#include "engine/data/files.h"

namespace {
// The text of a million values with their separators, and some room.
constexpr uintmax_t kMostDepthBytes = 32u << 20;
}  // namespace

std::vector<float> debug_DepthFileringAndPlayback::ParseDepth(std::string_view text) {
    std::vector<float> values;
    float previous = 0;
    while (values.size() < kMostValues) {
        const size_t comma = text.find(',');
        // Without a further comma, substr takes the whole rest as the last piece. A bad piece
        // still yields a value, which keeps later values at their own index: "1,x,3" gives 1, 1,
        // 3, and "1,2," gives 1, 2, 2.
        std::string_view piece = text.substr(0, comma);
        while (!piece.empty() && std::isspace(static_cast<unsigned char>(piece.front()))) piece.remove_prefix(1);
        while (!piece.empty() && std::isspace(static_cast<unsigned char>(piece.back()))) piece.remove_suffix(1);
        float value = 0;
        const auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
        // The end check refuses partly read pieces such as "1.5m", and isfinite refuses "inf" and
        // "nan", which from_chars accepts.
        if (ec == std::errc() && end == piece.data() + piece.size() && std::isfinite(value)) previous = value;
        values.push_back(previous);
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    return values;
}

void debug_DepthFileringAndPlayback::Start() {
    const auto video = engine::files::JoinUnder(cFolder, vName + ".mp4");
    // The slash check keeps the name to files directly in cFolder, since JoinUnder alone is given
    // the name as it stands.
    if (!vp || !video || vName.find('/') != std::string::npos || !engine::files::IsFile(*video)) {
        engine::Log::Warning("No video file for '" + vName + "' in " + cFolder.string());
        return;
    }
    vp->source = engine::VideoSource::Url;
    vp->url = video->string();
    engine::Log::Info("Video file found");
    const auto depthFile = engine::files::JoinUnder(cFolder, vName + ".mp4.txt");
    const auto size = depthFile ? engine::files::FileSize(*depthFile) : std::nullopt;
    if (!size) {
        engine::Log::Warning("No depth file for '" + vName + "' in " + cFolder.string());
        return;
    }
    if (*size > kMostDepthBytes) {
        engine::Log::Warning("Depth file " + depthFile->string() + " is over " + std::to_string(kMostDepthBytes) + " bytes");
        return;
    }
    std::string error;
    const auto text = engine::files::ReadTextFile(*depthFile, &error);
    if (!text) {
        engine::Log::Warning("Cannot read " + depthFile->string() + ": " + error);
        return;
    }
    depth_ = ParseDepth(*text);
    // ParseDepth returns a single 0 for blank text, so a blank file has to be emptied here to
    // reach the "holds no values" warning.
    if (text->find_first_not_of(" \t\r\n") == std::string::npos) depth_.clear();
    if (depth_.empty()) {
        engine::Log::Warning("Depth file " + depthFile->string() + " holds no values");
        return;
    }
    engine::Log::Info("Depth data loaded");
    namespace filters = Velmorant::Avatars::Filters;
    depth_ = filters::MovingAverage(6, depth_);
    filters::Butterworth(depth_, 1.0f / 60.0f, 2.2f);
    if (clipHolder) {
        auto& clip = engine::AssetStore::Create<engine::AnimationClip>("c");
        clip.legacy = true;
        engine::AnimationCurve curve;
        // Keys are spaced 0.01 apart by index, not by the video's frame times: value 150 sits at
        // 1.5.
        for (size_t i = 0; i < depth_.size(); ++i) curve.AddKey({0.01f * static_cast<float>(i), depth_[i]});
        clip.SetCurve("", "localPosition.z", std::move(curve));
        auto& animation = clipHolder->AddComponent<engine::Animation>();
        animation.AddClip(&clip, "c");
        animation.clip = &clip;
    }
    vp->sendFrameReadyEvents = true;
    // Subscribed before Play so that the first frames are not missed.
    vp->frameReady.Add(this, &debug_DepthFileringAndPlayback::OnFrame);
    vp->Play();
}

void debug_DepthFileringAndPlayback::OnDestroy() {
    if (vp) vp->frameReady.Remove(this, &debug_DepthFileringAndPlayback::OnFrame);
}

void debug_DepthFileringAndPlayback::OnFrame(engine::VideoPlayer*, int64_t frame) {
    if (!dummy || depth_.empty()) return;
    // A frame number outside the series falls back to index 0, which puts the marker at its rest
    // position (0, 1, 0).
    const size_t k = frame > 0 && static_cast<size_t>(frame) < depth_.size() ? static_cast<size_t>(frame) : 0;
    // Depth is taken relative to the first value: 250 after a first value of 200 gives z = 0.5.
    dummy->transform().SetLocalPosition({0, 1, (depth_[k] - depth_[0]) / 100});
}
