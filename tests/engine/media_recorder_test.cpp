/*
 * Records short clips with an MP4 recorder and checks them by decoding them again, probing their
 * streams and listing what is left on disk. The usual path is to create a recorder, commit frames
 * and perhaps samples with nanosecond stamps, call `Finish`, then open the path in the result. The
 * completion arrives while engine frames are stepped, so `Finish` steps until it has run. Other
 * tests cover refused settings and frames, failed writes, and a camera input that hands its
 * pictures to a recorder.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/game_object.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/material.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/mesh_filter.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/render_texture.h"
#include "engine/gfx/texture2d.h"
#include "engine/media/camera_input.h"
#include "engine/media/mp4_recorder.h"
#include "engine/media/realtime_clock.h"
#include "engine/media/video_decoder.h"
#include "support/engine_fixture.h"
#include "support/probe_media.h"
#include "support/run_program.h"
#include "support/step_until.h"

namespace {

using namespace engine;
namespace fs = std::filesystem;
using testing_support::FindOnPath;
using testing_support::RunProgram;
using testing_support::StepUntil;

// Timestamps are nanoseconds in int64_t. Integer division truncates, so `kSecond / 30` is 33333333
// and a stamp can lie a fraction of a nanosecond before the exact time.
constexpr int64_t kSecond = 1'000'000'000;

// Red on the bottom half, blue on the top half (rows counted from the bottom).
Texture2D& Pattern(int w, int h) {
    Texture2D& t = AssetStore::Create<Texture2D>(w, h);
    // With h = 240, rows 0 to 119 are red and rows 120 to 239 blue, so a picture written upside
    // down swaps the colours that the decoding test samples at rows 30 and 210.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            t.SetPixel32(x, y, y < h / 2 ? Color32{255, 0, 0, 255} : Color32{0, 0, 255, 255});
    t.Apply();
    return t;
}

// A sine tone in buffers of 1024 frames covering `seconds`, committed from another thread.
void CommitToneFromThread(MP4Recorder& recorder, double seconds, int rate, int channels) {
    // The lambda holds the recorder and the arguments by reference; they stay valid because the
    // thread is joined before the function returns. The tone is therefore fully committed by then.
    std::thread producer([&] {
        const int frames = 1024;
        int64_t total = static_cast<int64_t>(seconds * rate);
        std::vector<float> buffer(static_cast<size_t>(frames) * channels);
        // The length is rounded up to whole buffers. One second at 44100 Hz takes 44 of them,
        // 45056 samples or about 1.02 s, so the tone runs slightly past the picture.
        for (int64_t start = 0; start < total; start += frames) {
            for (int i = 0; i < frames; ++i)
                for (int c = 0; c < channels; ++c)
                    buffer[static_cast<size_t>(i) * channels + c] =
                        0.5f * static_cast<float>(std::sin(2 * M_PI * 440 * (start + i) / rate));
            // Stamped from the sample position, so rounding does not add up from buffer to buffer:
            // the second one starts at 1024 * 10^9 / 44100 = 23219954 ns.
            recorder.CommitSamples(buffer, start * kSecond / rate);
        }
    });
    producer.join();
}

// Directory iteration has no fixed order; sorted names let two listings be compared directly.
// Folders are listed too, but not their contents.
std::vector<std::string> FilesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class RecorderTest : public testing_support::EngineTest {
protected:
    // Finishes the recording and steps frames until the completion has run.
    RecordingResult Finish(MP4Recorder& recorder) {
        // Filled by the callback through a reference. If the wait gives up, the test is marked
        // failed and a default result is returned, so callers can read its fields without checking
        // an optional.
        std::optional<RecordingResult> result;
        recorder.FinishWriting([&](const RecordingResult& r) { result = r; });
        EXPECT_TRUE(StepUntil(eng(), [&] { return result.has_value(); })) << "the recording never finished";
        return result.value_or(RecordingResult{});
    }

    // Records `seconds` of the pattern at 60 engine frames per second, stamped by the engine's clock.
    RecordingResult RecordPattern(const MP4RecorderSettings& settings, const fs::path& out, double seconds,
                                  bool withSound) {
        std::string error;
        auto recorder = MP4Recorder::Create(settings, out, &error);
        EXPECT_TRUE(recorder) << error;
        if (!recorder) return {};
        RealtimeClock clock(ClockSource::EngineTime);
        Texture2D& pattern = Pattern(settings.width, settings.height);
        // The whole sound goes in before the first picture frame. Its stamps count from zero and
        // do not come from the clock.
        if (withSound) CommitToneFromThread(*recorder, seconds, settings.sampleRate, settings.channelCount);
        // 1.0 s gives 60 commits and 0.2 s gives 12. Rounding keeps a product that lands just
        // under a whole number from losing a frame.
        int frames = static_cast<int>(std::lround(seconds * 60));
        for (int i = 0; i < frames; ++i) {
            // Committed before the engine steps, so the first picture carries the clock's starting
            // time. The step then moves the next stamp on by 1/60 s; without it the frames would
            // share one slot and be dropped after the first.
            EXPECT_TRUE(recorder->CommitFrame(pattern, clock.timestamp(), &error)) << error;
            Frames(1);
        }
        return Finish(*recorder);
    }

    // A null probe is already reported as a failure here; callers still have to test for null
    // before looking into it.
    nlohmann::json Probe(const fs::path& file) {
        auto probe = testing_support::ProbeMedia(file, root());
        EXPECT_FALSE(probe.is_null()) << "ffprobe failed on " << file;
        return probe;
    }
};

TEST_F(RecorderTest, RecordsPictureAndSoundThatDecodeBack) {
    // `expectAudio` is separate from `withSound`: a recording set up with channels gets a sound
    // stream even when no samples arrive, and a channel count of zero leaves it out.
    struct Case {
        const char* name;
        int channels;
        bool withSound;
        bool expectAudio;
    };
    const Case cases[] = {
        {"stereo with samples from another thread", 2, true, true},
        {"mono without any samples still has a sound stream", 1, false, true},
        {"no sound channels", 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MP4RecorderSettings settings;
        settings.width = 320;
        settings.height = 240;
        settings.channelCount = c.channels;
        fs::path out = root() / (std::string("clip") + std::to_string(c.channels) + ".mp4");
        RecordingResult result = RecordPattern(settings, out, 1.0, c.withSound);
        ASSERT_TRUE(result.ok) << result.error;
        EXPECT_EQ(result.path, out);
        for (const auto& name : FilesIn(root()))
            EXPECT_EQ(name.find(".part"), std::string::npos) << "temporary file left behind: " << name;

        VideoDecoder decoder;
        std::string error;
        ASSERT_TRUE(decoder.Open(out, &error)) << error;
        EXPECT_EQ(decoder.width(), 320);
        EXPECT_EQ(decoder.height(), 240);
        // Frame rate and sample rate were left at their defaults, so this check and the probe
        // below also pin 30 fps and 44100 Hz.
        EXPECT_NEAR(decoder.frameRate(), 30, 0.01);
        EXPECT_NEAR(decoder.duration(), 1.0, 0.02);
        Texture2D& frame = AssetStore::Create<Texture2D>(1, 1);
        int count = 0;
        while (decoder.ReadNextFrame(frame, &error) == VideoReadResult::Frame) {
            if (count++ == 0) {
                // Upright: red stays at the bottom, blue at the top.
                Color32 bottom(frame.GetPixel(160, 30)), top(frame.GetPixel(160, 210));
                // Wide margins, because lossy H.264 in yuv420p does not give back exact values of
                // 255 and 0.
                EXPECT_GT(bottom.r, 200);
                EXPECT_LT(bottom.b, 60);
                EXPECT_GT(top.b, 200);
                EXPECT_LT(top.r, 60);
            }
        }
        // 60 commits at 60 per second fall two to a slot at 30 fps, so half of them are kept.
        EXPECT_EQ(count, 30);

        nlohmann::json probe = Probe(out);
        if (probe.is_null()) continue;
        ASSERT_TRUE(probe.contains("streams")) << probe.dump();
        const auto& streams = probe["streams"];
        ASSERT_EQ(streams.size(), c.expectAudio ? 2u : 1u) << streams.dump();
        bool sawVideo = false, sawAudio = false;
        for (const auto& s : streams) {
            if (s["codec_type"] == "video") {
                sawVideo = true;
                EXPECT_EQ(s["codec_name"], "h264");
                EXPECT_EQ(s["pix_fmt"], "yuv420p");
                EXPECT_EQ(s["width"], 320);
                EXPECT_EQ(s["height"], 240);
            } else if (s["codec_type"] == "audio") {
                sawAudio = true;
                EXPECT_EQ(s["codec_name"], "aac");
                // ffprobe writes sample rate and duration as strings but width, height and
                // channels as numbers, hence the quoted rate here and the `stod` below.
                EXPECT_EQ(s["sample_rate"], "44100");
                EXPECT_EQ(s["channels"], c.channels);
                // The sound lasts as long as the picture, also when nothing was committed.
                EXPECT_NEAR(std::stod(s["duration"].get<std::string>()), 1.0, 0.1);
            }
        }
        EXPECT_TRUE(sawVideo);
        EXPECT_EQ(sawAudio, c.expectAudio);
    }
}

TEST_F(RecorderTest, RefusesBadSettings) {
    struct Case {
        const char* name;
        MP4RecorderSettings settings;
        const char* message;
    };
    // Starts from a valid 320x240 setup and lets each case spoil one value, so the message found
    // must come from that value and not from whichever check runs first.
    auto with = [](auto change) {
        MP4RecorderSettings s;
        s.width = 320;
        s.height = 240;
        change(s);
        return s;
    };
    // A width of 0 is even, so it has to be caught by the range check and not by the odd-size one.
    const Case cases[] = {
        {"odd width", with([](auto& s) { s.width = 321; }), "321x240 is odd"},
        {"odd height", with([](auto& s) { s.height = 241; }), "320x241 is odd"},
        {"no size", with([](auto& s) { s.width = 0; }), "out of range"},
        {"three channels", with([](auto& s) { s.channelCount = 3; }), "channel count 3"},
        {"no frame rate", with([](auto& s) { s.frameRate = 0; }), "frame rate 0"},
        {"no key frames", with([](auto& s) { s.keyframeInterval = 0; }), "key-frame interval"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(MP4Recorder::Create(c.settings, root() / "refused.mp4", &error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    EXPECT_FALSE(fs::exists(root() / "refused.mp4"));
}

TEST_F(RecorderTest, ReportsFailedWritesAndLeavesNothingBehind) {
    MP4RecorderSettings settings;
    settings.width = 64;
    settings.height = 64;

    // A folder that does not exist: refused at once.
    std::string error;
    EXPECT_FALSE(MP4Recorder::Create(settings, root() / "missing" / "clip.mp4", &error));
    EXPECT_NE(error.find("Cannot write the video file"), std::string::npos) << error;

    // The output path is taken by a folder: the finished file cannot be moved into place.
    fs::path blocked = root() / "blocked.mp4";
    fs::create_directories(blocked);
    // Taken after the blocking folder is made, so that name is in both listings and a difference
    // means the recorder left something.
    auto before = FilesIn(root());
    // `RecordPattern` expects its 12 commits to succeed, so the blocked path may show up no
    // earlier than the final result, when the temporary file is moved.
    RecordingResult result = RecordPattern(settings, blocked, 0.2, true);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find("Cannot move the video into place"), std::string::npos) << result.error;
    EXPECT_TRUE(fs::is_directory(blocked));
    EXPECT_EQ(FilesIn(root()), before) << "the temporary file is removed";

    // A recorder dropped before it was finished throws its file away.
    {
        // The inner scope destroys the recorder without `FinishWriting`. The listing afterwards
        // must show neither dropped.mp4 nor a temporary file.
        auto recorder = MP4Recorder::Create(settings, root() / "dropped.mp4", &error);
        ASSERT_TRUE(recorder) << error;
        Texture2D& pattern = Pattern(64, 64);
        for (int i = 0; i < 5; ++i) recorder->CommitFrame(pattern, i * kSecond / 30);
    }
    EXPECT_EQ(FilesIn(root()), before);
}

TEST_F(RecorderTest, CommitsOnlyFittingFramesAndOnlyBeforeFinishing) {
    MP4RecorderSettings settings;
    settings.width = 64;
    settings.height = 32;
    std::string error;
    auto recorder = MP4Recorder::Create(settings, root() / "clip.mp4", &error);
    ASSERT_TRUE(recorder) << error;
    // 32x64 has as many pixels as 64x32, so the recorder must compare both sides and not just the
    // amount of data.
    EXPECT_FALSE(recorder->CommitFrame(Pattern(32, 64), 0, &error));
    EXPECT_NE(error.find("does not fit the 64x32 recording"), std::string::npos) << error;
    EXPECT_FALSE(
        recorder->CommitFrame(AssetStore::Create<Texture2D>(64, 32, TextureFormat::RGB24), 0, &error));
    EXPECT_NE(error.find("Only RGBA32"), std::string::npos) << error;

    // Frames on the same slot of the 30 fps grid are dropped: 0 .. 11/120 s covers slots 0, 1, 2.
    Texture2D& pattern = Pattern(64, 32);
    // Twelve commits share three slots, yet the dropped ones return true as well: a drop is not an
    // error.
    for (int i = 0; i < 12; ++i) EXPECT_TRUE(recorder->CommitFrame(pattern, i * kSecond / 120));
    // 100 ms opens slot 3, which is still free. 90 ms lies in slot 2 (66.7 to 100 ms), already
    // taken by the commits above.
    EXPECT_TRUE(recorder->WantsFrame(3 * kSecond / 30));
    EXPECT_FALSE(recorder->WantsFrame(3 * kSecond / 30 - kSecond / 100));
    RecordingResult result = Finish(*recorder);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(recorder->framesWritten(), 3);
    // Slot 30 is free, so this refusal comes from the finished state alone.
    EXPECT_FALSE(recorder->CommitFrame(pattern, kSecond, &error));
    EXPECT_NE(error.find("has been finished"), std::string::npos) << error;
    EXPECT_FALSE(recorder->WantsFrame(2 * kSecond));

    // A second finish reports an error and leaves the file alone.
    std::optional<RecordingResult> second;
    // The completion runs for a refused finish too, so a caller waiting for it is not left
    // hanging; two engine frames are enough.
    recorder->FinishWriting([&](const RecordingResult& r) { second = r; });
    Frames(2);
    ASSERT_TRUE(second.has_value());
    EXPECT_FALSE(second->ok);
    EXPECT_TRUE(fs::exists(root() / "clip.mp4"));
}

TEST_F(RecorderTest, CameraInputRecordsTheCamerasUntilDisposed) {
    MP4RecorderSettings settings;
    settings.width = 96;
    settings.height = 64;
    std::string error;
    auto recorder = MP4Recorder::Create(settings, root() / "cameras.mp4", &error);
    ASSERT_TRUE(recorder) << error;

    // The second camera clears only depth, so the first camera's colour shows; a disabled camera
    // is skipped. Each camera keeps its own target afterwards.
    auto makeCamera = [](const char* name, Color background, CameraClearFlags flags) -> Camera& {
        Camera& camera = GameObject::Create(name).AddComponent<Camera>();
        camera.backgroundColor = background;
        camera.clearFlags = flags;
        return camera;
    };
    // Wrong colours in the recording point to the mistake: red means the overlay cleared the
    // colour, white that the disabled camera was drawn.
    Camera& green = makeCamera("green", Color{0, 1, 0, 1}, CameraClearFlags::SolidColor);
    Camera& overlay = makeCamera("overlay", Color{1, 0, 0, 1}, CameraClearFlags::Depth);
    Camera& off = makeCamera("off", Color{1, 1, 1, 1}, CameraClearFlags::SolidColor);
    off.SetEnabled(false);
    RenderTexture& own = AssetStore::Create<RenderTexture>(8, 8);
    // A target of its own, 8x8 and unlike the 96x64 recording, shows whether the input puts a
    // camera's target back after drawing.
    green.targetTexture = own;

    auto clock = std::make_shared<RealtimeClock>(ClockSource::EngineTime);
    auto input =
        std::make_unique<CameraInput>(recorder, clock, std::vector<Ref<Camera>>{green, overlay, off});
    Frames(30);  // half a second at 60 frames per second: 15 frames at 30
    EXPECT_EQ(input->framesCommitted(), 15);
    EXPECT_EQ(green.targetTexture.get(), &own);
    EXPECT_EQ(overlay.targetTexture.get(), nullptr);
    // Ten more engine frames pass five new slots, so an input that still captured would raise the
    // count above 15.
    input->Dispose();
    Frames(10);
    EXPECT_EQ(input->framesCommitted(), 15);

    RecordingResult result = Finish(*recorder);
    ASSERT_TRUE(result.ok) << result.error;
    VideoDecoder decoder;
    ASSERT_TRUE(decoder.Open(result.path, &error)) << error;
    EXPECT_EQ(decoder.width(), 96);
    EXPECT_EQ(decoder.height(), 64);
    Texture2D& frame = AssetStore::Create<Texture2D>(1, 1);
    ASSERT_EQ(decoder.ReadNextFrame(frame, &error), VideoReadResult::Frame) << error;
    Color32 c(frame.GetPixel(48, 32));
    EXPECT_LT(c.r, 40);
    EXPECT_GT(c.g, 200);
    EXPECT_LT(c.b, 40);
}

// The camera input hands its target's pixels to the recorder and takes a used frame buffer back:
// the recording is frame for frame the one copied frames give, also once buffers come round again.
// The camera clears depth only, so anything left in a reused buffer would show.
TEST_F(RecorderTest, CameraInputRecordsWhatCopiedFramesRecord) {
    MP4RecorderSettings settings;
    settings.width = 96;
    settings.height = 64;
    settings.channelCount = 0;
    std::string error;
    auto handed = MP4Recorder::Create(settings, root() / "handed.mp4", &error);
    ASSERT_TRUE(handed) << error;
    auto copied = MP4Recorder::Create(settings, root() / "copied.mp4", &error);
    ASSERT_TRUE(copied) << error;

    Camera& camera = GameObject::Create("camera").AddComponent<Camera>();
    camera.clearFlags = CameraClearFlags::Depth;
    Mesh& quad = AssetStore::Create<Mesh>("quad");
    quad.SetVertices({{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}});
    quad.SetTriangles({0, 1, 2, 0, 2, 3});
    Material& paint = AssetStore::Create<Material>("Unlit/Color");
    GameObject& box = GameObject::Create("box");
    box.AddComponent<MeshFilter>().sharedMesh = &quad;
    box.AddComponent<MeshRenderer>().SetSharedMaterial(&paint);

    // The clock reads `now` through a reference, so both recordings get the same stamps and time
    // moves on at the end of a loop pass.
    int64_t now = 0;
    auto clock = std::make_shared<RealtimeClock>([&now] { return now; });
    CameraInput input(handed, clock, {camera});
    RenderTexture& own = AssetStore::Create<RenderTexture>(settings.width, settings.height);
    ASSERT_TRUE(own.Create());
    const int frames = 24;  // three times the frames the recorder queues
    // The step is truncated, so at i = 23 the stamp is 766666659 ns, about 8 ns short of 23/30 s.
    // The count of 24 below holds only if such stamps still get a slot of their own.
    for (int i = 0; i < frames; ++i, now += kSecond / 30) {
        // The box moves from x = -3 to 2.75 and never stands in the same place twice, so old
        // pixels left in a reused buffer would differ from the copied picture.
        box.transform().SetPosition({-3.0f + 0.25f * static_cast<float>(i), 0.1f * static_cast<float>(i % 5), 8});
        paint.SetColor(Color{static_cast<float>(i % 3) / 2, static_cast<float>(i % 4) / 3, 1, 1});
        input.CaptureFrame();
        // What the input draws, drawn again and copied.
        own.Clear(true, true, Color{0, 0, 0, 1});
        // The target was cleared by hand because the camera clears depth alone; otherwise the last
        // pass's box would remain. Setting the target back to null lets the next capture find the
        // camera as before.
        camera.targetTexture = own;
        camera.Render();
        camera.targetTexture = nullptr;
        ASSERT_TRUE(copied->CommitFrame(own, now, &error)) << error;
    }
    EXPECT_EQ(input.framesCommitted(), frames);
    // Disposed before `Finish` steps engine frames, during which a live input would go on
    // capturing.
    input.Dispose();

    RecordingResult handedResult = Finish(*handed), copiedResult = Finish(*copied);
    ASSERT_TRUE(handedResult.ok) << handedResult.error;
    ASSERT_TRUE(copiedResult.ok) << copiedResult.error;
    VideoDecoder a, b;
    ASSERT_TRUE(a.Open(handedResult.path, &error)) << error;
    ASSERT_TRUE(b.Open(copiedResult.path, &error)) << error;
    Texture2D& frameA = AssetStore::Create<Texture2D>(1, 1);
    Texture2D& frameB = AssetStore::Create<Texture2D>(1, 1);
    int decoded = 0;
    // Both files are read in step, and the break skips the increment, so `decoded` ends as the
    // number of frames read from each. The check after the loop matters: two decoders failing
    // together would agree with each other.
    for (;; ++decoded) {
        VideoReadResult ra = a.ReadNextFrame(frameA, &error), rb = b.ReadNextFrame(frameB, &error);
        ASSERT_EQ(ra, rb) << "frame " << decoded;
        if (ra != VideoReadResult::Frame) break;
        auto pa = frameA.GetRawTextureData(), pb = frameB.GetRawTextureData();
        // Both clips pass through the same lossy encoding, so equal input can be compared byte by
        // byte without a margin.
        ASSERT_TRUE(std::equal(pa.begin(), pa.end(), pb.begin(), pb.end())) << "frame " << decoded;
    }
    EXPECT_EQ(decoded, frames);
}

// A frame handed over without a copy: the target keeps its size and storage, refused or dropped
// frames leave its pixels alone.
TEST_F(RecorderTest, ExchangedFramesLeaveRefusedAndDroppedTargetsAlone) {
    MP4RecorderSettings settings;
    settings.width = 32;
    settings.height = 16;
    std::string error;
    auto recorder = MP4Recorder::Create(settings, root() / "exchange.mp4", &error);
    ASSERT_TRUE(recorder) << error;
    // Copies the bytes, so a saved picture stays as it was when the target is drawn to or
    // exchanged later.
    auto pixels = [](RenderTexture& t) { return std::vector<uint8_t>(t.colorBuffer().begin(), t.colorBuffer().end()); };

    RenderTexture& notCreated = AssetStore::Create<RenderTexture>(32, 16);
    EXPECT_FALSE(recorder->CommitFrameExchanging(notCreated, 0, &error));
    EXPECT_NE(error.find("not created"), std::string::npos) << error;
    RenderTexture& wrongSize = AssetStore::Create<RenderTexture>(30, 16);
    ASSERT_TRUE(wrongSize.Create());
    wrongSize.Clear(false, true, Color{1, 0, 0, 1});
    const auto red = pixels(wrongSize);
    EXPECT_FALSE(recorder->CommitFrameExchanging(wrongSize, 0, &error));
    EXPECT_EQ(pixels(wrongSize), red);

    RenderTexture& target = AssetStore::Create<RenderTexture>(32, 16);
    ASSERT_TRUE(target.Create());
    target.Clear(false, true, Color{0, 1, 0, 1});
    // After an accepted exchange the test relies on the buffer's size, 32 * 16 * 4 = 2048 bytes,
    // and not on its contents, so the target is filled again before the next comparison.
    ASSERT_TRUE(recorder->CommitFrameExchanging(target, 0, &error)) << error;
    EXPECT_EQ(target.colorBuffer().size(), 32u * 16 * 4);
    target.Clear(false, true, Color{0, 0, 1, 1});
    const auto blue = pixels(target);
    // 10 ms is still within slot 0, which ends at 33.3 ms. The call returns true as a plain commit
    // does, but the target's buffer must not be taken.
    EXPECT_TRUE(recorder->CommitFrameExchanging(target, kSecond / 100, &error)) << "the same slot: dropped";
    EXPECT_EQ(pixels(target), blue);
    // The frame may not have been written yet, so the count is just bounded here; the exact value
    // is checked after finishing.
    EXPECT_EQ(recorder->framesWritten() <= 1, true);

    RecordingResult result = Finish(*recorder);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_FALSE(recorder->CommitFrameExchanging(target, kSecond, &error));
    EXPECT_EQ(pixels(target), blue);
    EXPECT_EQ(recorder->framesWritten(), 1);
}

}  // namespace
