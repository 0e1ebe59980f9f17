#include "platform/facetracker/native/tracker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/facetracker/face_model.h"

namespace platform::native_tracker {
namespace {

constexpr double kPi = 3.14159265358979323846;
// Frames between two searches of the whole frame for the smallest faces.
constexpr long long kFullSearchEvery = 4;
// Between them the whole frame is searched for faces this many times the smallest.
constexpr double kLargerFaces = 2.0;

void LogError(const std::string& message) { std::fprintf(stderr, "VisageVision: %s\n", message.c_str()); }

}  // namespace

Tracker::Tracker() = default;
Tracker::~Tracker() = default;

void Tracker::WarnOnce(bool& warned, const std::string& message) {
    if (warned) return;
    warned = true;
    LogError(message);
}

void Tracker::Release() {
    config_.reset();
    detector_.reset();
    slots_.Reset();
    frameIndex_ = -1;
    frameTracked_ = true;
    frame_ = {};
    results_ = {};
    lastFullSearch_ = -1;
    searchedWidth_ = searchedHeight_ = 0;
    warnedFormat_ = warnedFrame_ = warnedRotation_ = false;
}

bool Tracker::Configure(const char* configPath, bool auFitting, bool meshFitting) {
    Init(configPath, maxFaces_);
    auFitting_ = auFitting;
    meshFitting_ = meshFitting;
    return ready();
}

void Tracker::Init(const char* configPath, int maxFaces) {
    Release();
    auFitting_ = meshFitting_ = true;
    if (maxFaces < 1 || maxFaces > facetracker::kMaxFaces) {
        LogError("maxFaces " + std::to_string(maxFaces) + " outside 1.." +
                 std::to_string(facetracker::kMaxFaces) + "; using " +
                 std::to_string(std::clamp(maxFaces, 1, facetracker::kMaxFaces)));
    }
    maxFaces_ = std::clamp(maxFaces, 1, facetracker::kMaxFaces);
    if (!configPath || !*configPath) {
        LogError("no configuration path given; tracker not ready");
        return;
    }
    ConfigResult read = ReadTrackerConfig(configPath);
    if (!read.config) {
        LogError(read.error + "; tracker not ready");
        return;
    }
    if (read.config->mode == TrackerConfig::Mode::Detector) {
        auto detector = std::make_unique<CascadeDetector>();
        std::string error;
        if (!detector->Load(read.config->detector, error)) {
            LogError("configuration '" + std::string(configPath) + "': " + error + "; tracker not ready");
            return;
        }
        detector_ = std::move(detector);
    }
    config_ = std::make_unique<TrackerConfig>(std::move(*read.config));
}

void Tracker::ProcessFrame(const void* pixels, int width, int height, int format, int rotationDegrees) {
    if (!ready()) return;
    ++frameIndex_;
    frameTracked_ = false;
    frame_.width = frame_.height = 0;
    frame_.pixels.clear();  // its storage serves the next frame
    if (format != facetracker::kFrameFormatR8) {
        WarnOnce(warnedFormat_, "frame format " + std::to_string(format) + " refused (expected " +
                                    std::to_string(facetracker::kFrameFormatR8) +
                                    ", one 8-bit channel); frames treated as empty");
        return;
    }
    if (!pixels || width <= 0 || height <= 0 || width > kMaxFrameSide || height > kMaxFrameSide) {
        WarnOnce(warnedFrame_, "frame without pixels or of size " + std::to_string(width) + "x" +
                                   std::to_string(height) + "; treated as empty");
        return;
    }
    int turns = 0;
    if (rotationDegrees % 90 == 0) {
        turns = ((rotationDegrees / 90) % 4 + 4) % 4;
    } else {
        WarnOnce(warnedRotation_,
                 "rotation " + std::to_string(rotationDegrees) + " is not a multiple of 90 degrees; using 0");
    }
    // Detection only needs pixels; scripted faces ignore them.
    if (config_->mode == TrackerConfig::Mode::Detector)
        UprightFrame(static_cast<const uint8_t*>(pixels), width, height, turns, frame_);
}

void Tracker::Track() {
    if (!ready() || frameTracked_) return;
    frameTracked_ = true;
    if (config_->mode == TrackerConfig::Mode::Scripted)
        TrackScripted();
    else
        TrackDetected();
    if (!auFitting_)
        for (auto& r : results_) r.actionUnits = {};
}

void Tracker::TrackScripted() {
    for (int s = 0; s < facetracker::kMaxFaces; ++s) {
        SlotResult& r = results_[s];
        r = {};
        if (s >= maxFaces_) continue;
        const std::vector<Keyframe>& keys = config_->keyframes[s];
        // The last keyframe at or before the current frame holds.
        const long long period = config_->period[s];
        const long long frame = period > 0 ? frameIndex_ % period : frameIndex_;
        auto after = std::upper_bound(keys.begin(), keys.end(), frame,
                                      [](long long frame, const Keyframe& k) { return frame < k.frame; });
        if (after == keys.begin()) continue;
        const Keyframe& k = *(after - 1);
        r.status = k.status;
        r.translation = k.translation;
        r.rotation = k.rotation;
        r.actionUnits = k.actionUnits;
    }
}

void Tracker::TrackDetected() {
    const DetectorSettings& s = config_->detector;
    // The whole frame is searched for faces down to the smallest every kFullSearchEvery frames, when
    // the frame's size changes and when a face missed once more would be dropped (so only a full
    // search drops a face); in between only for larger faces, while the faces already tracked are
    // looked for around their last places at their own size. A full search confirms every face again,
    // so something else that takes a tracked face's place is dropped within a few frames.
    const bool sameSize = frame_.width == searchedWidth_ && frame_.height == searchedHeight_;
    bool full = !sameSize || frameIndex_ - lastFullSearch_ >= kFullSearchEvery;
    for (int i = 0; i < maxFaces_; ++i)
        if (slots_.slot(i).tracked && slots_.slot(i).missedFrames + 1 >= s.maxMissedFrames) full = true;
    if (full) lastFullSearch_ = frameIndex_;
    searchedWidth_ = frame_.width, searchedHeight_ = frame_.height;
    const double smallest = s.minFaceFraction * std::min(frame_.width, frame_.height);
    std::vector<FaceBox> near, seen;
    for (int i = 0; i < maxFaces_; ++i) {
        const FaceSlot& slot = slots_.slot(i);
        if (slot.tracked && !full) near.push_back(slot.face.box);
        if (slot.tracked && slot.missedFrames == 0 && !full) seen.push_back(slot.face.box);
    }
    const int minSide = static_cast<int>(full ? smallest : smallest * kLargerFaces);
    slots_.Update(detector_->Detect(frame_, maxFaces_, static_cast<int>(smallest), minSide, near, seen), maxFaces_,
                  s.maxMissedFrames);
    // Focal length of the assumed camera in pixels, from the frame's shorter side: a camera's own, the
    // same whichever way the frame was turned. A slot that missed this frame keeps the pose of the
    // frame it was last seen in.
    const double focal = frame_.empty() ? 0.0
                                        : 0.5 * std::min(frame_.width, frame_.height) /
                                              std::tan(0.5 * s.horizontalFovDegrees * kPi / 180.0);
    for (int i = 0; i < facetracker::kMaxFaces; ++i) {
        const FaceSlot& slot = slots_.slot(i);
        SlotResult& r = results_[i];
        if (!slot.tracked) {
            r = {};
            continue;
        }
        r.status = facetracker::kStatusTracked;
        if (focal > 0.0 && slot.missedFrames == 0) {
            const FaceBox& b = slot.face.box;
            const double z = focal * s.faceWidthMetres / b.width + facemodel::kOutlineDepth;
            r.translation = {static_cast<float>(-(b.centreX() - 0.5 * frame_.width) * z / focal),
                             static_cast<float>((0.5 * frame_.height - b.centreY()) * z / focal),
                             static_cast<float>(z)};
            r.rotation = {0.0f, 0.0f, slot.face.roll};
            r.actionUnits = {};
            r.actionUnits[facetracker::kJawDrop] = slot.face.mouthOpen;
        }
    }
}

const SlotResult* Tracker::slot(int index) const {
    if (index < 0 || index >= facetracker::kMaxFaces) return nullptr;
    return &results_[index];
}

}  // namespace platform::native_tracker
