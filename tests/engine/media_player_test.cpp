/*
 * Plays a short video that SetUp records itself, so each frame's colour is known beforehand.
 * Preparing and errors show up while engine frames are stepped, and the player's events fill
 * shown_, errors_ and prepared_, which the tests compare afterwards. The picture is checked
 * through the red level in the middle of the target texture. Each test starts with a new player
 * and a newly recorded video.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/game_object.h"
#include "engine/gfx/render_texture.h"
#include "engine/gfx/texture2d.h"
#include "engine/media/mp4_recorder.h"
#include "engine/media/video_clip.h"
#include "engine/media/video_player.h"
#include "support/engine_fixture.h"
#include "support/step_until.h"

namespace {

using namespace engine;
namespace fs = std::filesystem;

// Ten frames give red levels from 20 to 200 in steps of 20. The tests allow 8 either way for the
// lossy video, so neighbouring frames stay apart, and a black target does not pass for frame 0.
constexpr int kFrames = 10;
constexpr int kRate = 10;

// The red level of frame i of the test video.
int Level(int64_t i) { return 20 + static_cast<int>(i) * 20; }

class VideoPlayerTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        // A 1 s video at 10 frames per second; frame i is a flat colour of red level Level(i).
        clip_ = root() / "clip.mp4";
        MP4RecorderSettings settings;
        settings.width = 64;
        settings.height = 48;
        settings.frameRate = kRate;
        settings.channelCount = 0;
        std::string error;
        auto recorder = MP4Recorder::Create(settings, clip_, &error);
        ASSERT_TRUE(recorder) << error;
        Texture2D& frame = AssetStore::Create<Texture2D>(64, 48);
        for (int i = 0; i < kFrames; ++i) {
            for (int y = 0; y < 48; ++y)
                for (int x = 0; x < 64; ++x) frame.SetPixel32(x, y, Color32{uint8_t(Level(i)), 0, 0, 255});
            // Timestamps are in nanoseconds, so frame 9 gets 900'000'000. The product needs 64
            // bits, as 3 * 1'000'000'000 already exceeds a 32-bit int.
            ASSERT_TRUE(recorder->CommitFrame(frame, int64_t{i} * 1'000'000'000 / kRate, &error)) << error;
        }
        // The result comes through a callback while the engine is stepped, and the file is used
        // only after that. A failed assertion here keeps the test body from running.
        std::optional<RecordingResult> result;
        recorder->FinishWriting([&](const RecordingResult& r) { result = r; });
        ASSERT_TRUE(testing_support::StepUntil(eng(), [&] { return result.has_value(); }));
        ASSERT_TRUE(result->ok) << result->error;

        player_ = &GameObject::Create("player").AddComponent<VideoPlayer>();
        player_->sendFrameReadyEvents = true;
        player_->frameReady.Add([this](VideoPlayer*, int64_t index) { shown_.push_back(index); });
        player_->prepareCompleted.Add([this](VideoPlayer*) { ++prepared_; });
        player_->errorReceived.Add([this](const std::string& e) { errors_.push_back(e); });
        // Half the video's size each way, so the picture has to be scaled. With flat frames the
        // middle pixel still has the frame's level.
        target_ = &AssetStore::Create<RenderTexture>(32, 24, 0);
        player_->targetTexture = target_;
    }

    int TargetLevel() const { return Color32(target_->GetPixel(16, 12)).r; }

    fs::path clip_;
    VideoPlayer* player_ = nullptr;
    RenderTexture* target_ = nullptr;
    std::vector<int64_t> shown_;
    std::vector<std::string> errors_;
    int prepared_ = 0;
};

TEST_F(VideoPlayerTest, PreparesInALaterFrameWithTheVideosProperties) {
    player_->url = clip_.string();
    player_->Prepare();
    EXPECT_EQ(prepared_, 0) << "never inside Prepare";
    EXPECT_FALSE(player_->isPrepared());
    Frames(1);
    EXPECT_EQ(prepared_, 1);
    EXPECT_TRUE(player_->isPrepared());
    EXPECT_EQ(player_->width(), 64);
    EXPECT_EQ(player_->height(), 48);
    EXPECT_EQ(player_->frameCount(), kFrames);
    EXPECT_NEAR(player_->frameRate(), kRate, 0.01);
    EXPECT_NEAR(player_->length(), 1.0, 0.01);
    // Prepared but not started: frame stays at -1, and stepping on reports no frame.
    EXPECT_EQ(player_->frame(), -1);
    EXPECT_FALSE(player_->isPlaying());
    Frames(5);
    EXPECT_EQ(prepared_, 1);
    EXPECT_TRUE(shown_.empty());
    EXPECT_TRUE(errors_.empty());
}

TEST_F(VideoPlayerTest, PlaysEveryFrameIntoTheTargetOnceOrInALoop) {
    struct Case {
        bool looping;
        double seconds;
        std::vector<int64_t> shown;
        bool playingAfter;
    };
    std::vector<int64_t> once{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    std::vector<int64_t> looped = once;
    for (int64_t i : {0, 1, 2, 3, 4}) looped.push_back(i);
    // Looping for 1.45 s passes the end at 1 s and stops 0.45 s into the second round, inside
    // frame 4, hence 0 to 9 and then 0 to 4. The plain case runs on to 2 s and must stay on frame
    // 9.
    const Case cases[] = {{false, 2.0, once, false}, {true, 1.45, looped, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.looping ? "looping" : "once");
        shown_.clear();
        player_->isLooping = c.looping;
        player_->url = clip_.string();
        // Goes back to the start without dropping the preparation: the second pass finds the
        // player in use, yet prepared_ is still 1 after both.
        player_->Stop();
        player_->Play();  // prepares first, then plays
        Frames(1);
        ASSERT_TRUE(player_->isPlaying());
        EXPECT_EQ(shown_, std::vector<int64_t>{0});
        EXPECT_NEAR(TargetLevel(), Level(0), 8);
        Seconds(c.seconds);
        EXPECT_EQ(shown_, c.shown);
        EXPECT_EQ(player_->isPlaying(), c.playingAfter);
        EXPECT_EQ(player_->frame(), c.shown.back());
        EXPECT_NEAR(TargetLevel(), Level(c.shown.back()), 8) << "the target shows the current frame";
    }
    EXPECT_EQ(prepared_, 1);
    EXPECT_TRUE(errors_.empty());
}

TEST_F(VideoPlayerTest, PauseHoldsAndStopGoesBackToTheStart) {
    player_->url = clip_.string();
    player_->Play();
    Frames(1);
    // The time 0.35 s lies in the middle of frame 3, which shows from 0.3 to 0.4 s. After the
    // pause, 0.1 s more reaches 0.45 s and frame 4; counting the paused 0.5 s would run to the
    // end.
    Seconds(0.35);
    int64_t at = player_->frame();
    EXPECT_EQ(at, 3);
    player_->Pause();
    Seconds(0.5);
    EXPECT_EQ(player_->frame(), at);
    EXPECT_FALSE(player_->isPlaying());
    player_->Play();
    Seconds(0.1);
    EXPECT_EQ(player_->frame(), at + 1);

    player_->Stop();
    EXPECT_EQ(player_->frame(), -1);
    EXPECT_TRUE(player_->isPrepared());
    shown_.clear();
    player_->Play();
    EXPECT_EQ(shown_, std::vector<int64_t>{0}) << "a prepared player shows its first frame at once";
    EXPECT_NEAR(TargetLevel(), Level(0), 8);

    // Running to the end and playing again starts over.
    Seconds(1.5);
    EXPECT_FALSE(player_->isPlaying());
    shown_.clear();
    player_->Play();
    EXPECT_EQ(shown_, std::vector<int64_t>{0});
}

TEST_F(VideoPlayerTest, PlaysAClipAssetAsItsSource) {
    std::string error;
    EXPECT_EQ(VideoClip::Load(root() / "missing.mp4", &error), nullptr);
    EXPECT_NE(error.find("not found"), std::string::npos) << error;
    Ref<VideoClip> clip = VideoClip::Load(clip_, &error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->originalPath(), clip_.string());
    EXPECT_EQ(clip->width(), 64);
    EXPECT_EQ(clip->height(), 48);
    EXPECT_NEAR(clip->length(), 1.0, 0.15);

    // The source is chosen before there is a clip, so the first Play has to fail, and its error
    // arrives in the next frame.
    player_->source = VideoSource::VideoClip;
    player_->Play();
    Frames(1);
    ASSERT_EQ(errors_.size(), 1u) << "a clip source without a clip";
    EXPECT_NE(errors_[0].find("has no clip"), std::string::npos) << errors_[0];
    player_->url = (root() / "missing.mp4").string();  // not the source: ignored
    player_->clip = clip;
    player_->Play();
    // Had the missing url been read, a second error would be in errors_ after this step.
    Frames(1);
    EXPECT_TRUE(player_->isPlaying());
    EXPECT_EQ(player_->width(), 64);
    EXPECT_NEAR(TargetLevel(), Level(0), 8) << "the clip's first frame";
    EXPECT_EQ(errors_.size(), 1u);
}

TEST_F(VideoPlayerTest, RefusesAnythingButALocalFile) {
    struct Case {
        std::string url;
        const char* message;
    };
    const Case cases[] = {
        {"https://example.com/clip.mp4", "Only local video files can be played"},
        {"rtmp://example.com/live", "Only local video files can be played"},
        {(fs::path("missing") / "clip.mp4").string(), "Video file not found"},
        {"", "has no url"},
    };
    // One player goes through the cases without Stop, so a refused url must leave nothing behind
    // that keeps the next one from being tried.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        errors_.clear();
        player_->url = c.url;
        player_->Play();
        EXPECT_TRUE(errors_.empty()) << "never inside the call";
        Frames(1);
        ASSERT_EQ(errors_.size(), 1u);
        EXPECT_NE(errors_[0].find(c.message), std::string::npos) << errors_[0];
        EXPECT_FALSE(player_->isPrepared());
        EXPECT_FALSE(player_->isPlaying());
    }
    // A file:// url of a local file plays.
    player_->url = "file://" + clip_.string();
    player_->Play();
    Frames(1);
    EXPECT_TRUE(player_->isPlaying());
    EXPECT_EQ(prepared_, 1);
}

}  // namespace
