#pragma once
// Plays a local video file into a render texture, advancing with the engine's scaled time in its
// Update. Decoding runs on the main thread through VideoDecoder.
//
// Prepare opens the file; prepareCompleted (or errorReceived) follows in the player's next
// Update, never inside the call. Play on an unprepared player prepares first and starts when
// prepared. While playing, the frame due at the current playback time is drawn into
// targetTexture (scaled when the sizes differ) and, with sendFrameReadyEvents, frameReady reports
// its index; frames skipped over in one Update are not drawn or reported. At the end a looping
// player starts again from frame 0; any other stops on its last frame.
//
// The source is `url` or, with source VideoClip, the clip's file. Only local files are played:
// `url` is a path or a "file://" URL; any other scheme is refused with an error. Sound is not
// played; audioOutputMode is only recorded.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"

namespace engine {

class RenderTexture;
class Texture2D;
class VideoClip;
class VideoDecoder;

enum class VideoAudioOutputMode { None, Direct };
enum class VideoSource { VideoClip = 0, Url = 1 };

class VideoPlayer : public Component {
public:
    VideoPlayer();
    ~VideoPlayer() override;

    VideoSource source = VideoSource::Url;
    Ref<VideoClip> clip;
    std::string url;
    bool isLooping = false;
    bool sendFrameReadyEvents = false;
    Ref<RenderTexture> targetTexture;
    VideoAudioOutputMode audioOutputMode = VideoAudioOutputMode::Direct;

    Event<VideoPlayer*> prepareCompleted;
    Event<VideoPlayer*, int64_t> frameReady;  // (player, frame index)
    Event<const std::string&> errorReceived;

    // Opens the source (again when it changed since the last preparation).
    void Prepare();
    bool isPrepared() const { return prepared_; }
    void Play();
    void Pause();
    // Stops playback and goes back to the start; the player stays prepared.
    void Stop();
    bool isPlaying() const { return playing_; }

    // Of the prepared video; 0 before.
    int width() const { return width_; }
    int height() const { return height_; }
    int64_t frameCount() const { return frameCount_; }
    double frameRate() const { return frameRate_; }
    double length() const { return length_; }  // seconds
    // Index of the frame last drawn; -1 before the first.
    int64_t frame() const { return frame_; }
    // Playback time in seconds.
    double time() const { return time_; }

    void Update() override;
    void OnDestroy() override;
    std::unique_ptr<Component> Clone() const override;
    std::string typeName() const override { return "VideoPlayer"; }

private:
    // The file address of the current source; empty when it has none.
    std::string SourceAddress() const;
    void Fail(const std::string& message);
    bool Open();
    void ShowDueFrame();
    void Draw();

    std::shared_ptr<VideoDecoder> decoder_;
    Ref<Texture2D> picture_;  // the last decoded frame
    std::string preparedUrl_;
    bool prepared_ = false;
    bool preparePending_ = false;  // opened; prepareCompleted not yet raised
    std::string pendingError_;
    bool playWhenPrepared_ = false;
    bool playing_ = false;
    bool atEnd_ = false;  // a player that does not loop ran out of frames
    int width_ = 0;
    int height_ = 0;
    int64_t frameCount_ = 0;
    double frameRate_ = 0;
    double length_ = 0;
    int64_t frame_ = -1;
    double time_ = 0;
};

}  // namespace engine
