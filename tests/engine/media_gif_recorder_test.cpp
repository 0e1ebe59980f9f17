/*
 * Follows a camera picture into a GIF file: a ring holds the latest frames, the encoder turns
 * frames into bytes, and the recorder ties capture to the engine's clock. Results are checked by
 * decoding the written file again. The recorder tests share an order of calls: set up, record,
 * step the engine, then save and keep stepping until a callback reports the end. Decoded frames
 * are textures, which the tests destroy once the pixels are compared.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/main_thread_queue.h"
#include "engine/data/files.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/texture2d.h"
#include "engine/media/gif_decoder.h"
#include "engine/media/gif_encoder.h"
#include "engine/media/gif_frame_ring.h"
#include "engine/media/gif_recorder.h"
#include "support/engine_fixture.h"
#include "support/step_until.h"

namespace {

using namespace engine;
namespace fs = std::filesystem;

TEST(GifFrameRingTest, KeepsTheLastFramesOldestFirst) {
    GifFrameRing ring;
    // Three slots take five pushes, so 4 and 5 push out 1 and 2. The frames must come out from 3
    // on, and taking them empties the ring.
    ring.Reset(3, 1);
    for (uint8_t i = 1; i <= 5; ++i) ring.Push()[0] = i;
    EXPECT_TRUE(ring.full());
    auto frames = ring.TakeInOrder();
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0][0], 3);
    EXPECT_EQ(frames[1][0], 4);
    EXPECT_EQ(frames[2][0], 5);
    EXPECT_EQ(ring.size(), 0u);
}

// A solid frame of w x h, bottom row first.
std::vector<uint8_t> Solid(int w, int h, Color32 c) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = c.r, px[i + 1] = c.g, px[i + 2] = c.b, px[i + 3] = c.a;
    }
    return px;
}

// x must be below gif.width and y below gif.height, for y * width + x goes straight into the pixel
// array. In a picture 16 wide, (3, 3) is element 51.
Color32 PixelOf(const GifAnimation& gif, size_t frame, int x, int y) {
    return gif.frames[frame]->GetPixels32()[static_cast<size_t>(y) * gif.width + x];
}

// Encodes frames into a file and decodes it back.
GifAnimation RoundTrip(const fs::path& file, int w, int h, const std::vector<std::vector<uint8_t>>& frames,
                       const GifEncodeOptions& options) {
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(EncodeGif(w, h, frames, options, bytes, &error)) << error;
    EXPECT_TRUE(files::WriteFileAtomic(file, bytes, &error)) << error;
    return DecodeGif(file);
}

class GifEncoderTest : public testing_support::EngineTest {};

// Which pixels come back transparent, for each way of asking for transparency.
TEST_F(GifEncoderTest, TransparencyBySetting) {
    struct Case {
        const char* name;
        Color32 key;
        bool autoTransparent;
        bool redClear, seeThroughClear;
    };
    // Source alpha counts only with autoTransparent: in the first two rows the green half comes
    // back opaque although its alpha is 0.
    const Case cases[] = {
        {"none", {0, 0, 0, 0}, false, false, false},
        {"keyed red", {255, 0, 0, 255}, false, true, false},
        {"auto", {0, 0, 0, 0}, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Left half opaque red, right half see-through green.
        std::vector<uint8_t> frame = Solid(4, 2, {255, 0, 0, 255});
        for (int y = 0; y < 2; ++y)
            for (int x = 2; x < 4; ++x) {
                uint8_t* p = &frame[(static_cast<size_t>(y) * 4 + x) * 4];
                p[0] = 0, p[1] = 255, p[2] = 0, p[3] = 0;
            }
        GifEncodeOptions options;
        options.transparentColor = c.key;
        options.autoTransparent = c.autoTransparent;
        auto gif = RoundTrip(root() / "t.gif", 4, 2, {frame}, options);
        ASSERT_TRUE(gif.ok) << gif.error;
        EXPECT_EQ(PixelOf(gif, 0, 0, 0).a == 0, c.redClear);
        EXPECT_EQ(PixelOf(gif, 0, 3, 1).a == 0, c.seeThroughClear);
        // giflib's quantiser keeps 5 bits a channel.
        if (!c.redClear) EXPECT_GE(PixelOf(gif, 0, 0, 0).r, 248);
        gif.DestroyFrames();
    }
}

TEST_F(GifEncoderTest, RefusesBadInputWithoutOutput) {
    // The three bytes put in beforehand show that a refused call also empties the output.
    std::vector<uint8_t> bytes{1, 2, 3};
    std::string error;
    EXPECT_FALSE(EncodeGif(4, 4, {}, {}, bytes, &error));
    EXPECT_TRUE(bytes.empty());
    std::vector<std::vector<uint8_t>> wrongSize{std::vector<uint8_t>(10)};
    EXPECT_FALSE(EncodeGif(4, 4, wrongSize, {}, bytes, &error));
    EXPECT_NE(error.find("size"), std::string::npos);
    std::vector<std::vector<uint8_t>> frames{Solid(4, 4, {1, 2, 3, 255}), Solid(4, 4, {1, 2, 3, 255})};
    // The callback's answer decides whether encoding goes on. It is true only while done is below
    // 1, so the first report of a finished frame cancels the two-frame run.
    EXPECT_FALSE(EncodeGif(4, 4, frames, {}, bytes, &error, [](int done, int) { return done < 1; }));
    EXPECT_TRUE(bytes.empty()) << "a cancelled GIF leaves nothing";
}

// A recorder over a camera whose picture is a solid colour that the test changes per frame.
class GifRecorderTest : public testing_support::EngineTest {
protected:
    GifRecorderTest() {
        camera_ = &GameObject::Create("GifCam").AddComponent<Camera>();
        camera_->clearFlags = CameraClearFlags::SolidColor;
        camera_->backgroundColor = Color{1, 0, 0, 1};
    }
    GifRecorderSetup Small(int fps, float duration) {
        GifRecorderSetup s;
        s.width = 16;
        s.height = 8;
        s.fps = fps;
        s.duration = duration;
        return s;
    }
    // Saves and steps until a callback came; the path, or empty with `failure` set.
    fs::path SaveAndWait(GifRecorder& recorder, const std::string& name, std::string* failure = nullptr) {
        // The callbacks write to these locals while StepUntil runs the engine, so the function has
        // to stay here until one of them sets done.
        bool done = false;
        fs::path saved;
        GifSaveCallbacks callbacks;
        callbacks.onPreProcessingDone = [this] { ++preprocessed_; };
        callbacks.onProgress = [this](int, float f) { progress_.push_back(f); };
        callbacks.onSaved = [&](int, const fs::path& p) { saved = p, done = true; };
        callbacks.onFailed = [&](int, const std::string& e) {
            if (failure) *failure = e;
            done = true;
        };
        // There are two ways to fail: a refusal comes at once as a false return with a message, a
        // failed write comes later through onFailed.
        std::string error;
        EXPECT_TRUE(recorder.Save(name, callbacks, &error)) << error;
        EXPECT_TRUE(testing_support::StepUntil(eng(), [&] { return done; }));
        return saved;
    }
    Camera* camera_;
    int preprocessed_ = 0;
    std::vector<float> progress_;
};

// 10 fps for 0.5 s keeps 5 frames; a second of recording wraps the ring, so the file holds the last
// five pictures in order; duration-reached comes once and progress once per frame.
TEST_F(GifRecorderTest, RingKeepsTheLastStretchAndRoundTrips) {
    GifRecorder recorder(camera_);
    recorder.Setup(Small(10, 0.5f));
    recorder.SetSaveFolder(root() / "gifs");
    int reached = 0, frames = 0;
    ASSERT_TRUE(recorder.Record([&] { ++reached; }, [&](float) { ++frames; }));
    // The division i / 6 drops the remainder, so frames 30 to 35 all show red 0.5 and the capture
    // in frame 35 gets that value.
    for (int i = 0; i < 60; ++i) {
        // The picture's red channel tells the time in tenths of a second.
        camera_->backgroundColor = Color{(i / 6) / 10.0f, 0, 1, 1};
        Frames(1);
    }
    // One count takes in each capture, the other only what the ring still has: 10 taken, 5 kept.
    // Recording goes on past the set duration, and the callback for reaching it must not come
    // again.
    EXPECT_EQ(recorder.framesCaptured(), 10);
    EXPECT_EQ(recorder.framesHeld(), 5u);
    EXPECT_EQ(reached, 1);
    EXPECT_EQ(frames, 10);

    fs::path path = SaveAndWait(recorder, "ring.gif");
    ASSERT_EQ(path, root() / "gifs" / "ring.gif");
    EXPECT_EQ(preprocessed_, 1);
    ASSERT_EQ(progress_.size(), 5u);
    EXPECT_FLOAT_EQ(progress_.back(), 1.0f);
    auto gif = DecodeGif(path);
    ASSERT_TRUE(gif.ok) << gif.error;
    EXPECT_EQ(gif.width, 16);
    EXPECT_EQ(gif.height, 8);
    ASSERT_EQ(gif.frames.size(), 5u);
    // At 10 fps each frame lasts 0.1 s. The reds checked next run from 5 * 25.5 = 127.5 to 9 *
    // 25.5 = 229.5; a tolerance of 8 covers the 5-bit quantiser yet stays far below the 25.5
    // between neighbours, so swapped frames fail.
    for (double delay : gif.delays) EXPECT_DOUBLE_EQ(delay, 0.1);
    // Captured at the end of frames 6k+5 (k = 5..9): reds 0.5 .. 0.9.
    for (size_t k = 0; k < 5; ++k) EXPECT_NEAR(PixelOf(gif, k, 3, 3).r, (5 + k) * 25.5, 8) << k;
    // The NETSCAPE2.0 application extension is what makes viewers repeat a GIF, so it is looked
    // for in the raw bytes of the file.
    auto bytes = files::ReadFile(path);
    ASSERT_TRUE(bytes);
    EXPECT_NE(std::string(bytes->begin(), bytes->end()).find("NETSCAPE2.0"), std::string::npos);
    gif.DestroyFrames();
}

TEST_F(GifRecorderTest, PausedTimeRecordsNothing) {
    GifRecorder recorder(camera_);
    recorder.Setup(Small(10, 10));
    ASSERT_TRUE(recorder.Record(nullptr, nullptr));
    Seconds(0.5);
    EXPECT_EQ(recorder.framesCaptured(), 5);
    recorder.Pause();
    Seconds(1);
    EXPECT_EQ(recorder.framesCaptured(), 5);
    // A clock that ran on through the pause would add the missed second's 10 captures. Exactly 5
    // more show that paused time is dropped, not caught up.
    recorder.Resume();
    Seconds(0.5);
    EXPECT_EQ(recorder.framesCaptured(), 10);
    recorder.Stop();
    Seconds(0.5);
    EXPECT_EQ(recorder.framesCaptured(), 10);
}

TEST_F(GifRecorderTest, MemoryCapRefusesTheRecording) {
    GifRecorder recorder(camera_);
    recorder.Setup(Small(10, 2));  // 20 frames of 16 x 8 x 4 bytes: 10240
    // One byte below the need, then exactly the need: the limit itself is still allowed. The
    // second Record works without a new Setup, so a refusal leaves the recorder usable.
    recorder.SetMemoryLimit(10239);
    std::string error;
    EXPECT_FALSE(recorder.Record(nullptr, nullptr, &error));
    EXPECT_NE(error.find("limit"), std::string::npos) << error;
    EXPECT_EQ(recorder.state(), GifRecorder::State::Idle);
    recorder.SetMemoryLimit(10240);
    EXPECT_TRUE(recorder.Record(nullptr, nullptr, &error)) << error;
}

// The target name is taken by a folder: the rename fails, the failure is reported and nothing but
// that folder is left.
TEST_F(GifRecorderTest, FailedWriteLeavesNoFile) {
    GifRecorder recorder(camera_);
    recorder.Setup(Small(10, 0.3f));
    const fs::path folder = root() / "gifs";
    fs::create_directories(folder / "taken.gif");
    recorder.SetSaveFolder(folder);
    ASSERT_TRUE(recorder.Record(nullptr, nullptr));
    Seconds(0.5);
    std::string failure;
    EXPECT_TRUE(SaveAndWait(recorder, "taken.gif", &failure).empty());
    EXPECT_FALSE(failure.empty());
    // The listing would also show a half-written or temporary file beside the target, so a single
    // entry means that the failed save cleaned up.
    std::vector<fs::path> left;
    for (const auto& entry : fs::directory_iterator(folder)) left.push_back(entry.path());
    EXPECT_EQ(left, std::vector<fs::path>{folder / "taken.gif"});
    EXPECT_TRUE(fs::is_directory(folder / "taken.gif"));
}

TEST_F(GifRecorderTest, SaveRefusals) {
    GifRecorder recorder(camera_);
    recorder.Setup(Small(10, 1));
    std::string error;
    EXPECT_FALSE(recorder.Save("", {}, &error)) << "nothing recorded";
    ASSERT_TRUE(recorder.Record(nullptr, nullptr));
    Seconds(0.3);
    // The name must be a plain file name: with ../ in it the file would land outside the save
    // folder.
    EXPECT_FALSE(recorder.Save("../out.gif", {}, &error));
    EXPECT_NE(error.find("plain"), std::string::npos) << error;
}

// Sizes from the set-up: an aspect fits inside width x height; a quarter turn swaps the file's sides.
TEST_F(GifRecorderTest, FrameSizeAndRotation) {
    struct Case {
        Vector2 aspect;
        bool autoAspect;
        int w, h;
        float cameraAspect;
        GifFrameSize expected;
    };
    // An aspect is fitted to the tighter side: 1:1 in 512 x 288 gives 288 x 288, and autoAspect
    // with a camera aspect of 2 in 400 x 400 gives 400 x 200. Without either, 300 x 100 stays as
    // set, and a side of 0 gives {0, 0}.
    const Case cases[] = {
        {{1080, 1920}, false, 288, 512, 2, {288, 512}},
        {{1920, 1080}, false, 512, 288, 0.5f, {512, 288}},
        {{1, 1}, false, 512, 288, 1, {288, 288}},
        {{0, 0}, true, 400, 400, 2, {400, 200}},
        {{0, 0}, false, 300, 100, 2, {300, 100}},
        {{0, 0}, false, 0, 100, 1, {0, 0}},
    };
    for (const Case& c : cases) {
        GifRecorderSetup s;
        s.aspectRatio = c.aspect;
        s.autoAspect = c.autoAspect;
        s.width = c.w;
        s.height = c.h;
        EXPECT_EQ(GifFrameSizeFor(s, c.cameraAspect), c.expected) << c.w << "x" << c.h;
    }

    GifRecorder recorder(camera_);
    recorder.Setup(Small(10, 0.2f));  // 16 x 8
    recorder.SetRotation(GifRotation::CW90);
    recorder.SetSaveFolder(root());
    ASSERT_TRUE(recorder.Record(nullptr, nullptr));
    Seconds(0.3);
    auto gif = DecodeGif(SaveAndWait(recorder, "turned.gif"));
    ASSERT_TRUE(gif.ok) << gif.error;
    EXPECT_EQ(gif.width, 8);
    EXPECT_EQ(gif.height, 16);
    gif.DestroyFrames();
}

}  // namespace
