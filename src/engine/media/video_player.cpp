/*
 * Plays a video in step with engine time. Open creates a decoder but only records the outcome; a
 * later Update reports it, as an error or as prepareCompleted. While playing, Update adds the
 * elapsed time to time_, and ShowDueFrame reads from the decoder until frame_ reaches the index
 * that time calls for, then blits the last picture. time_, frame_ and the decoder's position
 * belong together, so Stop and looping reset all three.
 */
#include "engine/media/video_player.h"

#include <cmath>

#include "engine/core/asset.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/gfx/graphics.h"
#include "engine/gfx/render_texture.h"
#include "engine/gfx/texture2d.h"
#include "engine/media/video_clip.h"
#include "engine/media/video_decoder.h"

namespace engine {
namespace {

// The local path a url names, or an error for anything but a local file.
bool LocalPath(const std::string& url, std::string& path, std::string& error) {
    if (url.empty()) {
        error = "The video player has no url";
        return false;
    }
    constexpr std::string_view kFile = "file://";
    if (url.rfind(kFile, 0) == 0) {
        path = url.substr(kFile.size());
        return true;
    }
    if (url.find("://") != std::string::npos) {
        error = "Only local video files can be played, not " + url;
        return false;
    }
    path = url;
    return true;
}

}  // namespace

VideoPlayer::VideoPlayer() = default;

VideoPlayer::~VideoPlayer() {
    // The picture is created by this player in ShowDueFrame and outlives OnDestroy, so it is given
    // back here.
    if (picture_) Object::DestroyImmediate(picture_.get());
}

// Copies settings only: the copy has no decoder, position or event listeners and must be prepared
// itself.
std::unique_ptr<Component> VideoPlayer::Clone() const {
    auto copy = std::make_unique<VideoPlayer>();
    copy->source = source;
    copy->clip = clip;
    copy->url = url;
    copy->isLooping = isLooping;
    copy->sendFrameReadyEvents = sendFrameReadyEvents;
    copy->targetTexture = targetTexture;
    copy->audioOutputMode = audioOutputMode;
    copy->SetName(name());
    return copy;
}

std::string VideoPlayer::SourceAddress() const {
    if (source == VideoSource::Url) return url;
    return clip ? clip->originalPath() : std::string();
}

void VideoPlayer::Prepare() {
    if (preparePending_ || (prepared_ && preparedUrl_ == SourceAddress())) return;
    Open();
}

bool VideoPlayer::Open() {
    // playWhenPrepared_ is deliberately absent from this reset: Play sets it just before coming
    // here, and Update needs it to start playback.
    prepared_ = false;
    preparePending_ = false;
    playing_ = false;
    frame_ = -1;
    time_ = 0;
    atEnd_ = false;
    width_ = height_ = 0;
    frameCount_ = 0;
    frameRate_ = length_ = 0;
    preparedUrl_ = SourceAddress();
    std::string path, error;
    if (source == VideoSource::VideoClip && !clip) {
        pendingError_ = "The video player has no clip";
        return false;
    }
    if (!LocalPath(preparedUrl_, path, error)) {
        pendingError_ = error;
        return false;
    }
    auto decoder = std::make_shared<VideoDecoder>();
    if (!decoder->Open(path, &error)) {
        pendingError_ = error;
        return false;
    }
    decoder_ = std::move(decoder);
    width_ = decoder_->width();
    height_ = decoder_->height();
    frameCount_ = decoder_->frameCount();
    frameRate_ = decoder_->frameRate();
    length_ = decoder_->duration();
    // Covers a file that records its frame count but no duration: 250 frames at 25 fps give 10 s.
    if (length_ <= 0 && frameRate_ > 0) length_ = frameCount_ / frameRate_;
    preparePending_ = true;
    return true;
}

void VideoPlayer::Play() {
    if (!prepared_ || preparedUrl_ != SourceAddress()) {
        playWhenPrepared_ = true;
        Prepare();
        return;
    }
    if (playing_) return;
    // A player that ran to its end starts again from the beginning.
    if (atEnd_) Stop();
    playing_ = true;
    // From the start, frame 0 is shown at once; after a pause the next Update carries on from
    // time_.
    if (frame_ < 0) ShowDueFrame();
}

void VideoPlayer::Pause() {
    playWhenPrepared_ = false;
    playing_ = false;
}

void VideoPlayer::Stop() {
    playWhenPrepared_ = false;
    playing_ = false;
    time_ = 0;
    frame_ = -1;
    atEnd_ = false;
    if (decoder_ && decoder_->isOpen()) {
        std::string error;
        if (!decoder_->Rewind(&error)) Fail(error);
    }
}

void VideoPlayer::Fail(const std::string& message) {
    // State is settled before the event is raised, so a listener that calls Play again is not
    // overruled afterwards.
    playing_ = false;
    playWhenPrepared_ = false;
    Log::Error("Video player: " + message);
    errorReceived.Raise(message);
}

void VideoPlayer::Update() {
    if (!pendingError_.empty()) {
        // Moved out and cleared first, because a listener may call Prepare and record a new error
        // that must survive.
        std::string message = std::move(pendingError_);
        pendingError_.clear();
        Fail(message);
        return;
    }
    if (preparePending_) {
        preparePending_ = false;
        prepared_ = true;
        prepareCompleted.Raise(this);
        // Checked after the event, since a listener may have started, paused or reopened the
        // player meanwhile.
        if (playWhenPrepared_ && prepared_ && !playing_) {
            playWhenPrepared_ = false;
            playing_ = true;
            ShowDueFrame();
        }
        return;
    }
    if (!playing_) return;
    time_ += Time::deltaTime();
    ShowDueFrame();
}

// Decodes up to the frame due at time_, draws it and reports it.
void VideoPlayer::ShowDueFrame() {
    if (!decoder_ || frameRate_ <= 0) return;
    // The small addend absorbs rounding in the summed time: at 25 fps, 0.2799999999 s gives
    // 6.9999999975 and would otherwise floor to 6 instead of 7.
    int64_t due = static_cast<int64_t>(std::floor(time_ * frameRate_ + 1e-6));
    if (due <= frame_) return;
    std::string error;
    if (!picture_) {
        Texture2D& picture = AssetStore::Create<Texture2D>(width_, height_);
        picture.SetName("VideoPlayer picture");
        picture_ = picture;
    }
    bool drew = false;
    // With frame_ at 3 and 6 due, this reads 4, 5 and 6 into the same picture, and only 6 is
    // drawn.
    for (;;) {
        VideoReadResult r = decoder_->ReadNextFrame(*picture_, &error);
        if (r == VideoReadResult::Error) {
            Fail(error);
            return;
        }
        if (r == VideoReadResult::EndOfStream) {
            if (!isLooping) {
                // Stays on the last frame drawn.
                playing_ = false;
                atEnd_ = true;
                if (drew) break;
                return;
            }
            // Read before Rewind, which resets the index to -1. The loop length follows from the
            // last frame actually decoded: index 249 at 25 fps gives 10 s.
            int64_t last = decoder_->currentFrameIndex();
            double length = last >= 0 ? (last + 1) / frameRate_ : length_;
            if (!decoder_->Rewind(&error)) {
                Fail(error);
                return;
            }
            // Carries the overshoot into the next round: 10.04 s of a 10 s video becomes 0.04 s,
            // so frame 1 is due.
            time_ = length > 0 ? std::fmod(time_, length) : 0;
            due = static_cast<int64_t>(std::floor(time_ * frameRate_ + 1e-6));
            frame_ = -1;
            continue;
        }
        drew = true;
        frame_ = decoder_->currentFrameIndex();
        if (frame_ >= due) break;
    }
    Draw();
    if (sendFrameReadyEvents) frameReady.Raise(this, frame_);
}

void VideoPlayer::Draw() {
    RenderTexture* target = targetTexture.get();
    // Without a target the frame still counts as shown, and frameReady is raised all the same.
    if (!target || !picture_) return;
    Graphics::Blit(*picture_, *target);
}

void VideoPlayer::OnDestroy() {
    playing_ = false;
    decoder_.reset();
}

}  // namespace engine
