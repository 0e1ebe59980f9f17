// The export's ffmpeg command: exact argument lists per case, each also run through the real ffmpeg
// (via the bridge and runner) on small generated clips and checked with ffprobe; result paths;
// corner order; number texts under a decimal-comma locale.

#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "capture/export/ffmpeg_bridge.h"
#include "capture/export/ffmpeg_command_builder.h"
#include "engine/core/game_object.h"
#include "engine/data/files.h"
#include "engine/data/paths.h"
#include "engine/gui/canvas.h"
#include "engine/gui/rect_transform.h"
#include "support/engine_fixture.h"
#include "support/probe_media.h"
#include "support/run_program.h"
#include "support/step_until.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;
using engine::Vector2Int;
using engine::Vector3;
using FFPostprocess::CommandCreator;
using FFPostprocess::Corners;
using FFPostprocess::OverlayData;

// What ffprobe says of a file: "streams" lists the stream kinds in order; "width" and "height" are the
// first stream's, "duration" the container's.
std::map<std::string, std::string> Probe(const fs::path& file, const fs::path& scratch) {
    // A file ffprobe can't describe gives an empty map, and the caller's probe["..."] then reads
    // as empty text, so the stream check fails instead of crashing on a missing key.
    std::map<std::string, std::string> out;
    auto probe = testing_support::ProbeMedia(file, scratch);
    if (!probe.is_object()) return out;
    for (const auto& stream : probe.value("streams", nlohmann::json::array())) {
        std::string type = stream.value("codec_type", "");
        // The comma goes in front of each kind except the first, so a clip with picture and sound
        // gives "video,audio" and a silent one "video".
        out["streams"] += (out["streams"].empty() ? "" : ",") + type;
        // The first stream that carries a size wins; later streams can't overwrite it, and an
        // audio stream has no such keys.
        for (const char* key : {"width", "height"})
            if (stream.contains(key) && !out.count(key)) out[key] = std::to_string(stream[key].get<int>());
    }
    // ffprobe writes the duration as a JSON string, so it is taken as text and turned into a
    // number only where a test compares it. A still picture may have none, which leaves the key
    // out.
    if (probe.contains("format") && probe["format"].contains("duration"))
        out["duration"] = probe["format"]["duration"].get<std::string>();
    return out;
}

// A frame from (10, 20) to (330, 260), and overlays placed in it.
const Corners kFrame({10, 20, 0}, {10, 260, 0}, {330, 260, 0}, {330, 20, 0});

// A 32 x 24 overlay at (32, 48) inside the frame.
OverlayData Flat(std::string path, Vector2Int res, double duration = 0) {
    // The points run from the lower left through the upper left and upper right to the lower
    // right, with y pointing up. Less the frame's first corner, 42 - 10 = 32 and 68 - 20 = 48. The
    // commands place an overlay by its top left with y down: x = 32 / 320 = 0.1 and y = 1 - (48 +
    // 24) / 240 = 0.7.
    Corners c({42, 68, 5}, {42, 92, 5}, {74, 92, 5}, {74, 68, 5});
    return OverlayData(std::move(path), c, kFrame, res, 0, duration, 0);
}

// A 40 x 20 overlay turned 90 degrees counter-clockwise about (100, 100).
OverlayData Turned(std::string path, Vector2Int res) {
    // The first corner is the overlay's own lower left, which the turn has carried to the lower
    // right. The first edge is therefore its height (110 - 90 = 20) and the second its width (120
    // - 80 = 40), while the box around it is 20 wide and 40 high. That box's top left gives x =
    // (90 - 10) / 320 = 0.25 and y = 1 - (120 - 20) / 240 = 0.5833334.
    Corners c({110, 80, 0}, {90, 80, 0}, {90, 120, 0}, {110, 120, 0});
    return OverlayData(std::move(path), c, kFrame, res, 90, 0, 0);
}

// The clips are made once for the whole suite because encoding is slow, and the tests only read
// them. Results go under each test's own root instead. The tests that only look at texts and
// geometry need neither the clips nor ffmpeg.
class FFmpegCommandBuilderTest : public testing_support::EngineTest {
protected:
    static void SetUpTestSuite() {
        // Without ffmpeg, made_ stays false and fixtures_ empty; the test that runs commands skips
        // itself on the same lookup, and the teardown has nothing to remove.
        auto ffmpeg = testing_support::FindOnPath("ffmpeg");
        if (!ffmpeg) return;
        fixtures_ = testing_support::MakeTempFolder("ffmpeg-fixtures");
        auto run = [&](Args a) {
            // These go in front of the inputs as global options: -nostdin keeps ffmpeg from
            // reading the terminal of the test run, and -y lets it overwrite without asking.
            a.insert(a.begin(), {"-nostdin", "-y", "-loglevel", "error"});
            return testing_support::RunProgram(*ffmpeg, a) == 0;
        };
        const std::string src = "testsrc=size=320x240:rate=25";
        // The chain stops at the first clip that fails, so made_ is true only when every clip
        // exists. The lengths matter to the cases below: the videos last 2 s, the GIF and the WEBM
        // 1 s, so an overlay has to loop to cover a whole video.
        made_ = run({"-f", "lavfi", "-i", src, "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100", "-t",
                     "2", "-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest",
                     (fixtures_ / "sound.mp4").string()}) &&
                run({"-f", "lavfi", "-i", src, "-t", "2", "-c:v", "libx264", "-pix_fmt", "yuv420p",
                     (fixtures_ / "mute.mp4").string()}) &&
                run({"-f", "lavfi", "-i", "testsrc=size=320x240", "-frames:v", "1", (fixtures_ / "pic.png").string()}) &&
                run({"-f", "lavfi", "-i", "testsrc=size=64x48:rate=10", "-t", "1", (fixtures_ / "anim.gif").string()}) &&
                run({"-f", "lavfi", "-i", "color=c=red@0.5:size=40x30,format=rgba", "-frames:v", "1",
                     (fixtures_ / "overlay.png").string()}) &&
                run({"-f", "lavfi", "-i", "testsrc=size=32x24:rate=10", "-t", "1", "-c:v", "libvpx",
                     (fixtures_ / "overlay.webm").string()});
    }
    static void TearDownTestSuite() {
        // The error code overload keeps a failed removal from throwing out of the teardown.
        std::error_code ec;
        if (!fixtures_.empty()) fs::remove_all(fixtures_, ec);
    }

    static std::string F(const char* name) { return (fixtures_ / name).string(); }
    std::string Out(const std::string& name) const { return (root() / "out" / name).string(); }

    // Static, because gtest makes a new fixture object for each test while the clips outlive them
    // all.
    static inline fs::path fixtures_;
    static inline bool made_ = false;
};

// Each case is checked twice: the argument list must match word for word, order included, and the
// same list must then give a file with the expected streams, height and length. The first check
// catches a changed command, the second a command that ffmpeg rejects or reads differently.
TEST_F(FFmpegCommandBuilderTest, ArgumentListsPerCaseRunThroughFfmpeg) {
    if (!testing_support::FindOnPath("ffmpeg") || !testing_support::FindOnPath("ffprobe"))
        GTEST_SKIP() << "the ffmpeg tools are not installed";
    ASSERT_TRUE(made_) << "ffmpeg could not make the test clips in " << fixtures_;
    // ffmpeg doesn't create missing folders for its output.
    fs::create_directories(root() / "out");

    const std::string pic = F("pic.png"), sound = F("sound.mp4"), mute = F("mute.mp4"), gif = F("anim.gif"),
                      png = F("overlay.png"), webm = F("overlay.webm");
    // The odd height shows the rounding of video results: the picture is expected at 238, and the
    // overlay at 23, since 24 * 239 / 240 = 23.9 loses its fraction. In the small result the same
    // overlay is 24 * 48 / 240 = 4.8, so 4 pixels high.
    const Vector2Int full{320, 240}, odd{320, 239}, small{64, 48};
    const std::string scale240 = "[0:v]scale=w=-1:h=240[sv0],";  // picture and GIF results
    // Both -1 and -2 derive the width from the aspect ratio, but -2 also makes it a multiple of 2.
    // The yuv420p format halves the colour planes, so H.264 video in it needs even sides. At a
    // height of 238 the width is 317.3 by ratio and becomes 318.
    const std::string evenScale240 = "[0:v]scale=w=-2:h=240[sv0],";  // video results
    // Overlay n is input n, since input 0 is the picture or video underneath. It is scaled to its
    // unturned height first and rotated after; rotw and roth grow the canvas to hold the turned
    // picture, and c=none leaves the added corners unfilled. The position is a share of the
    // result's size, so it holds at any resolution.
    const std::string flat1 = "[1:v]scale=w=-2:h=24[ss1],[ss1]rotate=0:ow=rotw(0):oh=roth(0):c=none[rs1],"
                              "[sv0][rs1]overlay=eval=init:x=W*0.1:y=H*0.7";

    // Input options such as -ignore_loop must stand right before the -i they belong to. An
    // animated overlay is looped, so something else must end the result: over a still picture that
    // is -t with the overlay's length, over a video or GIF it is shortest=1 on that overlay. The
    // question mark in "0:a?" makes the sound optional, which lets the silent clip through the
    // same command.
    struct Case {
        const char* name;
        std::string input;
        std::string output;
        Vector2Int res;
        std::vector<OverlayData> overlays;
        Args expected;
        // What the result holds.
        int height;
        std::string streams;
        double duration;  // 0: a single picture
    } cases[] = {
        {"still picture, three still overlays, PNG result",
         pic, Out("a.png"), full,
         {Flat(png, full), Turned(png, full), Flat(png, full)},
         {"-y", "-i", pic, "-i", png, "-i", png, "-i", png, "-filter_complex",
          scale240 + flat1 + "[sv1],"
                         "[2:v]scale=w=-2:h=20[ss2],[ss2]rotate=-1.570796:ow=rotw(-1.570796):oh=roth(-1.570796):"
                         "c=none[rs2],[sv1][rs2]overlay=eval=init:x=W*0.25:y=H*0.5833334[sv2],"
                         "[3:v]scale=w=-2:h=24[ss3],[ss3]rotate=0:ow=rotw(0):oh=roth(0):c=none[rs3],"
                         "[sv2][rs3]overlay=eval=init:x=W*0.1:y=H*0.7[out]",
          "-map", "[out]", "-preset", "ultrafast", "-threads", "4", "-c:a", "copy", "-crf", "17", Out("a.png")},
         240, "video", 0},
        {"still picture with a GIF overlay, GIF result",
         pic, Out("b.gif"), full,
         {Flat(gif, full, 2.5)},
         {"-y", "-i", pic, "-ignore_loop", "0", "-i", gif, "-filter_complex", scale240 + flat1 + "[out]", "-map",
          "[out]", "-preset", "faster", "-threads", "4", "-t", "2.500", "-r", "12", "-c:a", "copy", "-crf", "17",
          Out("b.gif")},
         240, "video", 2.5},
        {"still picture with a GIF overlay, video result of odd height",
         pic, Out("c.mp4"), odd,
         {Flat(gif, odd, 2.5)},
         {"-y", "-i", pic, "-ignore_loop", "0", "-i", gif, "-filter_complex",
          "[0:v]scale=w=-2:h=238[sv0],[1:v]scale=w=-2:h=23[ss1],[ss1]rotate=0:ow=rotw(0):oh=roth(0):c=none[rs1],"
          "[sv0][rs1]overlay=eval=init:x=W*0.1:y=H*0.7[out]",
          "-map", "[out]", "-preset", "ultrafast", "-threads", "4", "-t", "2.500", "-r", "25", "-pix_fmt", "yuv420p",
          "-c:a", "copy", "-crf", "17", Out("c.mp4")},
         238, "video", 2.5},
        {"video without sound, GIF and turned overlays, video result",
         mute, Out("d.mp4"), full,
         {Flat(gif, full, 1), Turned(png, full)},
         {"-y", "-i", mute, "-ignore_loop", "0", "-i", gif, "-i", png, "-filter_complex",
          evenScale240 + flat1 + ":shortest=1[sv1],"
                         "[2:v]scale=w=-2:h=20[ss2],[ss2]rotate=-1.570796:ow=rotw(-1.570796):oh=roth(-1.570796):"
                         "c=none[rs2],[sv1][rs2]overlay=eval=init:x=W*0.25:y=H*0.5833334[out]",
          "-map", "[out]", "-preset", "ultrafast", "-threads", "4", "-map", "0:a?", "-r", "25", "-pix_fmt", "yuv420p",
          "-c:a", "copy", "-crf", "17", Out("d.mp4")},
         240, "video", 2},
        {"video with sound and a GIF overlay, video result keeps the sound",
         sound, Out("e.mp4"), full,
         {Flat(gif, full, 1)},
         {"-y", "-i", sound, "-ignore_loop", "0", "-i", gif, "-filter_complex", evenScale240 + flat1 + ":shortest=1[out]",
          "-map", "[out]", "-preset", "ultrafast", "-threads", "4", "-map", "0:a?", "-r", "25", "-pix_fmt", "yuv420p",
          "-c:a", "copy", "-crf", "17", Out("e.mp4")},
         240, "video,audio", 2},
        {"video with GIF and WEBM overlays, GIF result",
         sound, Out("f.gif"), full,
         {Flat(gif, full, 1), Flat(webm, full, 1)},
         {"-y", "-i", sound, "-ignore_loop", "0", "-i", gif, "-stream_loop", "-1", "-c:v", "libvpx", "-i", webm,
          "-filter_complex",
          scale240 + flat1 + ":shortest=1[sv1],"
                         "[2:v]scale=w=-2:h=24[ss2],[ss2]rotate=0:ow=rotw(0):oh=roth(0):c=none[rs2],"
                         "[sv1][rs2]overlay=eval=init:x=W*0.1:y=H*0.7:shortest=1[out]",
          "-map", "[out]", "-preset", "faster", "-threads", "4", "-r", "12", "-c:a", "copy", "-crf", "17",
          Out("f.gif")},
         240, "video", 2},
        {"video without overlays, GIF result held to the result size",
         sound, Out("g.gif"), Vector2Int{160, 120},
         {},
         {"-y", "-i", sound, "-vf", "scale=w=-1:h=120", "-preset", "faster", "-threads", "4", "-r", "12", "-c:a",
          "copy", "-crf", "17", Out("g.gif")},
         120, "video", 2},
        {"video without overlays, video result",
         sound, Out("h.mp4"), odd,
         {},
         {"-y", "-i", sound, "-vf", "scale=w=-2:h=238", "-map", "0:v", "-preset", "ultrafast", "-threads", "4",
          "-map", "0:a?", "-r", "25", "-pix_fmt", "yuv420p", "-c:a", "copy", "-crf", "17", Out("h.mp4")},
         238, "video,audio", 2},
        {"GIF with a GIF overlay, video result",
         gif, Out("i.mp4"), small,
         {Flat(gif, small, 1)},
         {"-y", "-i", gif, "-ignore_loop", "0", "-i", gif, "-filter_complex",
          "[0:v]scale=w=-2:h=48[sv0],[1:v]scale=w=-2:h=4[ss1],[ss1]rotate=0:ow=rotw(0):oh=roth(0):c=none[rs1],"
          "[sv0][rs1]overlay=eval=init:x=W*0.1:y=H*0.7:shortest=1[out]",
          "-map", "[out]", "-preset", "ultrafast", "-threads", "4", "-r", "25", "-pix_fmt", "yuv420p", "-c:a", "copy",
          "-crf", "17", Out("i.mp4")},
         48, "video", 1},
        {"GIF without overlays, GIF result",
         gif, Out("j.gif"), small,
         {},
         {"-y", "-i", gif, "-vf", "scale=w=-1:h=48", "-preset", "faster", "-threads", "4", "-r", "12", "-c:a",
          "copy", "-crf", "17", Out("j.gif")},
         48, "video", 1},
        {"GIF without overlays, video result",
         gif, Out("k.mp4"), small,
         {},
         {"-y", "-i", gif, "-vf", "scale=w=-2:h=48", "-preset", "ultrafast", "-threads", "4", "-r", "25",
          "-pix_fmt", "yuv420p", "-c:a", "copy", "-crf", "17", Out("k.mp4")},
         48, "video", 1},
    };

    auto* bridge = FFMpegBridge::Instance();
    ASSERT_NE(bridge, nullptr);
    // The output names differ from case to case, so a file left by an earlier case can't pass for
    // the result of a later one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Args args = CommandCreator::GetCommandsForPostprocess(c.input, c.output, c.res, c.overlays);
        // An EXPECT, so that a differing list is still run and the log also tells whether ffmpeg
        // accepts it.
        EXPECT_EQ(args, c.expected);

        bool done = false;
        std::string finished, failure;
        // The callbacks write to this round's locals by reference, so the round has to wait for
        // one of them before it goes on. Both set done, which ends the wait on a failure too.
        bridge->ExecuteCommands(
            args, c.output,
            [&](const std::string& path) {
                finished = path;
                done = true;
            },
            {},
            [&](const std::string& message) {
                failure = message;
                done = true;
            },
            false);
        ASSERT_TRUE(testing_support::StepUntil(eng(), [&] { return done; }));
        // On failure finished is still empty, so this stops the test with ffmpeg's message before
        // a missing file is probed.
        ASSERT_EQ(finished, c.output) << failure;

        auto probe = Probe(c.output, root());
        EXPECT_EQ(probe["streams"], c.streams);
        EXPECT_EQ(probe["height"], std::to_string(c.height));
        // Only evenness is checked, because the exact width follows from the ratio and the
        // rounding of the scale filter.
        EXPECT_EQ(std::stoi(probe["width"]) % 2, 0) << probe["width"];
        if (c.duration > 0) {
            ASSERT_TRUE(probe.count("duration"));
            // A length can only end on a frame, and at the 12 frames a second of GIF results one
            // frame is about 0.083 s; the tolerance leaves room for that.
            EXPECT_NEAR(std::stod(probe["duration"]), c.duration, 0.15);
        }
    }
    EXPECT_FALSE(fs::exists(engine::Paths::persistentDataPath().parent_path() / "gallery"))
        << "nothing was asked to go into the gallery";
}

TEST_F(FFmpegCommandBuilderTest, OutputPathByInputOverlaysAndChoice) {
    std::tm t{};
    // std::tm counts years from 1900 and months from 0, so month 2 is March and appears as "03" in
    // the name.
    t.tm_year = 2024 - 1900;
    t.tm_mon = 2;
    t.tm_mday = 5;
    t.tm_hour = 17;
    t.tm_min = 8;
    t.tm_sec = 9;
    const Vector2Int res{320, 240};
    // The GIF choice alone doesn't decide: a still picture with no moving overlay becomes a PNG,
    // as there is nothing to animate. One GIF overlay is enough to make it a GIF. Without the GIF
    // choice, even a still picture gives an MP4. The upper-case "JPG" checks that the input's
    // extension is matched regardless of case.
    struct Case {
        std::string input;
        std::vector<OverlayData> overlays;
        bool isGif;
        const char* extension;
    } cases[] = {
        {"in.png", {}, true, ".png"},
        {"in.JPG", {Flat("o.png", res)}, true, ".png"},
        {"in.png", {Flat("o.png", res), Flat("a.gif", res, 2.5)}, true, ".gif"},
        {"in.png", {Flat("a.gif", res, 2.5)}, false, ".mp4"},
        {"in.jpeg", {}, false, ".mp4"},
        {"in.mp4", {}, false, ".mp4"},
        {"in.mp4", {}, true, ".gif"},
        {"in.gif", {Flat("o.png", res)}, false, ".mp4"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CommandCreator::CreateOutputPath(c.input, c.overlays, c.isGif, t),
                  (persistent() / (std::string("VelmorantOstrel_2024_03_05_17_08_09") + c.extension)).string())
            << c.input << " " << c.overlays.size() << " " << c.isGif;
    }
    // Now, to the second.
    std::string now = CommandCreator::CreateOutputPath("in.mp4", {}, false);
    // The clock moves on between the call and the check, so only the folder and the length of the
    // name are compared. The length is fixed because each date part is padded with zeros.
    EXPECT_EQ(fs::path(now).parent_path(), persistent());
    EXPECT_EQ(fs::path(now).filename().string().size(), std::string("VelmorantOstrel_2024_03_05_17_08_09.mp4").size());
}

TEST_F(FFmpegCommandBuilderTest, OverlayGeometryInResultPixels) {
    // The result is twice the 320 x 240 frame in each direction. Sizes are given in result pixels
    // (32 x 24 becomes 64 x 48), while the corners stay in frame units, counted from the frame's
    // first corner.
    const Vector2Int res{640, 480};
    OverlayData flat = Flat("o.png", res);
    EXPECT_EQ(flat.corners.First().x, 32);
    EXPECT_EQ(flat.corners.First().y, 48);
    EXPECT_EQ(flat.corners.First().z, 0) << "z is dropped";
    EXPECT_EQ(flat.recordingCorners.MinX(), 0);
    EXPECT_EQ(flat.Width(), 64);
    EXPECT_EQ(flat.Height(), 48);
    OverlayData turned = Turned("o.png", res);
    // The sizes come from the edges, not from the box around the overlay: 40 x 20 doubled is 80 x
    // 40, although the turned overlay covers a box 20 wide and 40 high.
    EXPECT_EQ(turned.Width(), 80) << "the unturned size";
    EXPECT_EQ(turned.Height(), 40);
    // The sign flips because ffmpeg's rotate filter turns clockwise for positive angles, while the
    // overlay's angle counts counter-clockwise.
    EXPECT_FLOAT_EQ(turned.RadAngle(), -1.5707963f);
    EXPECT_FLOAT_EQ(turned.RotatedLeftViewportPos().x, 0.25f);
    EXPECT_FLOAT_EQ(turned.RotatedLeftViewportPos().y, 1 - 100.0f / 240);
    engine::Rect b = turned.corners.BoundingRect();
    EXPECT_EQ(b.x, 80);
    EXPECT_EQ(b.y, 60);
    EXPECT_EQ(b.width, 20);
    EXPECT_EQ(b.height, 40);
    // The extension is compared without regard to case, and only the last one counts, so
    // "x.gif.png" is a still picture.
    EXPECT_TRUE(OverlayData("x.GIF", {}, {}, res, 0, 0, 0).IsGif());
    EXPECT_TRUE(OverlayData("x.webm", {}, {}, res, 0, 0, 0).IsWebmOrGif());
    EXPECT_FALSE(OverlayData("x.gif.png", {}, {}, res, 0, 0, 0).IsWebmOrGif());
}

TEST_F(FFmpegCommandBuilderTest, CornersOfARectangleTurnedBySteps) {
    auto& canvas = engine::CreateUIObject("Canvas");
    canvas.AddComponent<engine::Canvas>();
    auto* rect = engine::AsRectTransform(engine::CreateUIObject("frame", &canvas.transform()).transform());
    std::array<Vector3, 4> world;
    rect->GetWorldCorners(world);
    // The shift says which world corner ends up as point 0: after 90 degrees it is corner 3, and
    // the others follow in a circle. Negative angles must agree with their positive twins, such as
    // -270 with 90. An angle between the steps, such as 45, leaves the order alone.
    struct Case {
        int rotation;
        int shift;
    } cases[] = {{0, 0}, {90, 3}, {-270, 3}, {180, 2}, {-180, 2}, {270, 1}, {-90, 1}, {45, 0}, {360, 0}};
    for (const auto& c : cases)
        for (int i = 0; i < 4; ++i) {
            Corners turned(*rect, c.rotation);
            EXPECT_EQ(turned.corners[i].x, world[(i + c.shift) % 4].x) << c.rotation << " point " << i;
            EXPECT_EQ(turned.corners[i].y, world[(i + c.shift) % 4].y) << c.rotation << " point " << i;
        }
    Corners plain(*rect);
    EXPECT_EQ(plain.corners[1].y, world[1].y);
    EXPECT_EQ(Corners({0, 0, 0}, {0, 2, 0}, {3, 2, 0}, {3, 0, 0}).ToString(), "(0, 0, 0); (0, 2, 0); (3, 2, 0); (3, 0, 0)");
}

TEST_F(FFmpegCommandBuilderTest, NumbersAreWrittenWithPointsUnderEveryLocale) {
    const char* comma = nullptr;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8"})
        if (std::setlocale(LC_ALL, name)) {
            comma = name;
            break;
        }
    // Without an installed decimal-comma locale, a stream locale with a decimal comma stands in.
    struct CommaPoint : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
    };
    // The locale takes over the facet and deletes it, so the bare new doesn't leak. The old global
    // locale is kept to be put back below.
    std::locale previous = std::locale::global(comma ? std::locale(comma)
                                                     : std::locale(std::locale::classic(), new CommaPoint));
    const Vector2Int res{320, 240};
    Args args = CommandCreator::GetCommandsForPostprocess("in.png", "out.gif", res, {Turned("a.gif", res)});
    auto gifWith = Flat("a.gif", res, 2.5);
    Args timed = CommandCreator::GetCommandsForPostprocess("in.png", "out.gif", res, {gifWith});
    // Both locales are put back before the first check, so a failing one can't leave the decimal
    // comma to later tests.
    std::setlocale(LC_ALL, "C");
    std::locale::global(previous);

    // The graph is the argument right after its flag.
    std::string graph = args[std::find(args.begin(), args.end(), "-filter_complex") - args.begin() + 1];
    EXPECT_NE(graph.find("rotate=-1.570796:"), std::string::npos) << graph;
    EXPECT_NE(graph.find("x=W*0.25:y=H*0.5833334"), std::string::npos) << graph;
    // "[sv0]" is five characters long, so the first comma in the graph must be the one right after
    // it. A decimal comma written earlier would be found first.
    EXPECT_EQ(graph.find(','), graph.find("[sv0],") + 5) << "only the graph's own separators";
    EXPECT_NE(std::find(timed.begin(), timed.end(), "2.500"), timed.end());
    // Plain seconds with three decimals: 61.25 isn't split into minutes, and 0.0004 rounds down to
    // zero.
    struct Case {
        double seconds;
        const char* text;
    } seconds[] = {{2.5, "2.500"}, {61.25, "61.250"}, {0.0004, "0.000"}, {3600, "3600.000"}};
    for (const auto& c : seconds) EXPECT_EQ(CommandCreator::FormatSeconds(c.seconds), c.text);
    // Floats keep at most seven significant digits, without trailing zeros: 1234567.8 rounds to
    // 1234568. Negative zero loses its sign, and very small values switch to an exponent.
    EXPECT_EQ(CommandCreator::FormatFloat(0.1f), "0.1");
    EXPECT_EQ(CommandCreator::FormatFloat(-0.0f), "0");
    EXPECT_EQ(CommandCreator::FormatFloat(1234567.8f), "1234568");
    EXPECT_EQ(CommandCreator::FormatFloat(0.00001f), "1E-05");
}

}  // namespace
