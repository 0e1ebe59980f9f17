/*
 * Checks how command-line arguments become RunOptions and how a DeviceProfile is then applied to
 * the AR world and the cameras. The fixture fills a temporary folder with good and broken input
 * files, and the tests point options or profile keys at them. Parsing fills a struct that the
 * caller owns, while applying changes state reached through static accessors, so the tests read
 * that state back from there.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "app/device/device_profile.h"
#include "app/run_options.h"
#include "platform/ar/ar_world.h"
#include "platform/camera/camera_system.h"
#include "engine/data/files.h"
#include "support/engine_fixture.h"

namespace {
namespace fs = std::filesystem;

// A mono 16-bit PCM WAV of a few samples.
std::string TinyWav() {
    // Writes the lowest byte first, as WAV requires, whatever the byte order of the machine. For
    // example, 8000 is 0x1F40 and becomes the bytes 40 1F 00 00.
    auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    auto u16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    // 64 zero bytes are 32 silent 16-bit samples, which is 4 ms at 8000 samples a second.
    std::string samples(64, '\0');
    // The numbers must agree with each other: the RIFF size is 36 header bytes plus 64 data bytes,
    // so 100; the byte rate 16000 is 8000 samples of 2 bytes; the block size is 2 bytes for one
    // channel of 16 bits.
    return "RIFF" + u32(36 + samples.size()) + "WAVEfmt " + u32(16) + u16(1) + u16(1) + u32(8000) + u32(16000) +
           u16(2) + u16(16) + "data" + u32(samples.size()) + samples;
}

// Holds the input files for the tests. The broken ones have one thing wrong each, so that a
// refusal can be traced to a single cause.
class RunOptionsTest : public ::testing::Test {
protected:
    // The folder is made first because each Write needs it, and the profiles that name another
    // file embed that file's path through Path.
    RunOptionsTest() : folder_(testing_support::MakeTempFolder("options")) {
        Write("garbage.png", "not a picture");
        Write("garbage.mp4", "not a video");
        Write("garbage.wav", "not a sound");
        Write("voice.wav", TinyWav());
        Write("mic.json", R"({"microphoneSource": ")" + Path("voice.wav") + R"("})");
        Write("badmic.json", R"({"microphoneSource": ")" + Path("garbage.wav") + R"("})");
        Write("gonemic.json", R"({"microphoneSource": ")" + Path("gone.wav") + R"("})");
        // Just the width is set. The expected refusal speaks of 100000x1920, so the height keeps
        // the profile's own default.
        Write("huge.json", R"({"screenWidth": 100000})");
        Write("arframes.json", R"({"arCheckFrames": -3})");
        Write("broken.json", "{");
        // The boundary has two points where at least three are needed to enclose an area.
        Write("badroom.json", R"({"planes": [{"id": "floor", "pose": {}, "boundary": [[0, 0], [1, 0]]}]})");
        Write("badworld.json", R"({"arWorld": ")" + Path("badroom.json") + R"("})");
        Write("goneworld.json", R"({"arWorld": ")" + Path("goneroom.json") + R"("})");
        Write("gyro.json", R"({"gyroscope": "wobbly"})");
        Write("cameras.json", R"({"cameraWidth": 1280, "cameraHeight": 720,)"
                              R"( "cameraFrameSizes": [{"width": 1920, "height": 1080}, {"width": 640, "height": 480}]})");
        // Without a height the size reads as 1280x0, which is refused because the two must be
        // given together or both be 0.
        Write("halfsize.json", R"({"cameraWidth": 1280})");
        Write("badsizes.json", R"({"cameraFrameSizes": [{"width": 1920, "height": 1080}, {"width": 99999, "height": 480}]})");
        Write("steps.txt", "wait-frames 2\nquit\n");
        Write("badsteps.txt", "wait-frames 2\nwait-seconds 1e-320\n");
    }
    ~RunOptionsTest() override { fs::remove_all(folder_); }

    std::string Path(const std::string& name) const { return (folder_ / name).string(); }
    // Returns void because ASSERT_TRUE needs that. A failed write is recorded and ends this call,
    // not the constructor that made it.
    void Write(const std::string& name, const std::string& text) {
        ASSERT_TRUE(engine::files::WriteFileAtomic(folder_ / name, text));
    }

    fs::path folder_;
};
}  // namespace

// Gives many options in one call and checks the field each one ends in, including values that
// arrive through the profile file and the scenario file.
TEST_F(RunOptionsTest, ReadsWhatItIsGiven) {
    app::RunOptions options;
    std::string error;
    std::string face = OSTREL_SHARED_DIR "/testdata/faces/footballer-548x342.jpg";
    ASSERT_TRUE(app::ParseRunOptions({"--screen", "360x640", "--dpi", "320", "--step", "0.5", "--seconds", "86400",
                                      "--camera", face, "--profile", Path("mic.json"), "--scenario",
                                      Path("steps.txt"), "--verbose", "--tracker-config", "Head Tracker.cfg"},
                                     options, &error))
        << error;
    EXPECT_EQ(options.profile.screenWidth, 360);
    EXPECT_EQ(options.profile.screenHeight, 640);
    EXPECT_EQ(options.profile.screenDpi, 320);
    // 0.5 has an exact binary form, so comparing for equality is sound.
    EXPECT_EQ(options.fixedStep, 0.5);
    EXPECT_EQ(options.seconds, 86400);
    EXPECT_EQ(options.profile.cameraSource, face);
    EXPECT_EQ(options.profile.microphoneSource, Path("voice.wav"));
    ASSERT_TRUE(options.scenario);
    EXPECT_EQ(options.scenario->steps.size(), 2u);
    EXPECT_TRUE(options.verbose);
    EXPECT_FALSE(options.help);
    // Arguments are taken from left to right. An unknown option before --help is an error, while
    // --help in front ends the reading, so the same unknown option behind it does no harm.
    EXPECT_FALSE(app::ParseRunOptions({"--bogus", "--help"}, options, &error));
    // A fresh struct, so that the help flag can't come from an earlier call.
    app::RunOptions help;
    EXPECT_TRUE(app::ParseRunOptions({"--help", "--bogus"}, help, &error));
    EXPECT_TRUE(help.help);
}

// The bundled room stands in for an unnamed world; a bad world file fails the profile naming the key.
TEST_F(RunOptionsTest, AppliesTheARWorld) {
    app::DeviceProfile profile;
    profile.runFolder = Path("run");
    profile.gyroscope = "camera";
    std::string error;
    ASSERT_TRUE(app::ApplyDeviceProfile(profile, &error)) << error;
    const auto& room = platform::ar::ARWorldSource::Current();
    EXPECT_NE(room.FindPlane("floor"), nullptr);
    EXPECT_NE(room.FindPlane("table"), nullptr);
    EXPECT_NE(room.FindPlane("wall"), nullptr);
    ASSERT_NE(room.FindPlane("shelf"), nullptr);
    EXPECT_EQ(room.gyro.kind, platform::ar::GyroSpec::Kind::Camera);
    profile.arWorld = Path("badroom.json");
    EXPECT_FALSE(app::ApplyDeviceProfile(profile, &error));
    // rfind with position 0 can match just at the start, so this tests that the message begins
    // with the key.
    EXPECT_EQ(error.rfind("arWorld: ", 0), 0u) << error;
    // The shelf is the telltale: the bad file describes a floor alone, so finding the shelf shows
    // that the bundled room is still in force after the refusal.
    EXPECT_NE(platform::ar::ARWorldSource::Current().FindPlane("shelf"), nullptr) << "the world in use stays";
}

// The profile names the cameras' native size and the sizes they offer.
TEST_F(RunOptionsTest, AppliesTheCamerasSizes) {
    app::RunOptions options;
    std::string error;
    ASSERT_TRUE(app::ParseRunOptions({"--run-dir", Path("run"), "--profile", Path("cameras.json")}, options, &error))
        << error;
    ASSERT_TRUE(app::ApplyDeviceProfile(options.profile, &error)) << error;
    using platform::camera::FrameSize;
    for (const char* name : {"front", "rear"}) {
        SCOPED_TRACE(name);
        auto device = platform::camera::CameraSystem::FindDevice(name);
        ASSERT_TRUE(device);
        // The native size stays 1280x720 although it is not among the offered sizes; the two
        // settings are kept apart.
        EXPECT_EQ((FrameSize{device->source.width, device->source.height}), (FrameSize{1280, 720}));
        EXPECT_EQ(device->source.frameSizes, (std::vector<FrameSize>{{1920, 1080}, {640, 480}}));
        // A portrait request gets the nearest offered size turned upright.
        EXPECT_EQ(platform::camera::ChooseFrameSize(*device, 1080, 1920), (FrameSize{1080, 1920}));
    }
    // The camera set-up is static and would otherwise reach into later tests.
    platform::camera::CameraSystem::Reset();
}

// Everything out of range or unusable is refused before anything starts, with one line naming the
// option or file and the reason.
TEST_F(RunOptionsTest, RefusesUnusableOptionsWithOneLine) {
    // The expected text need only occur somewhere in the message. The first case for an option
    // usually spells out the whole rule, and the later ones just the rejected value.
    struct Case {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--step"}, "--step needs a value"},
        {{"--step", "inf"}, "--step needs 0.001 to 1 seconds per frame, not 'inf'"},
        {{"--step", "1e300"}, "not '1e300'"},
        {{"--step", "nan"}, "not 'nan'"},
        {{"--step", "0"}, "not '0'"},
        {{"--step", "-0.1"}, "not '-0.1'"},
        {{"--step", "2"}, "not '2'"},
        {{"--step", "1/60"}, "not '1/60'"},
        {{"--seconds", "0"}, "--seconds needs more than 0 and at most 86400 seconds, not '0'"},
        {{"--seconds", "1e300"}, "not '1e300'"},
        {{"--seconds", "nan"}, "not 'nan'"},
        {{"--screen", "360"}, "--screen needs WIDTHxHEIGHT, each 64 to 4096 pixels, not '360'"},
        {{"--screen", "10x10"}, "not '10x10'"},
        {{"--screen", "360x99999999999"}, "not '360x99999999999'"},
        {{"--screen", "360x-640"}, "not '360x-640'"},
        {{"--screen", "x640"}, "not 'x640'"},
        {{"--dpi", "1e300"}, "--dpi needs a density from 50 to 1000, not '1e300'"},
        {{"--dpi", "0"}, "not '0'"},
        {{"--run-dir", ""}, "--run-dir needs a folder"},
        {{"--server", "ftp://example.org/"}, "--server: "},
        {{"--ar", "maybe"}, "unknown AR availability 'maybe'"},
        {{"--camera", "nothere.png"}, "camera source: cannot read 'nothere.png': No such file or directory"},
        {{"--camera", "nothere.mp4"}, "camera source: Video file not found: nothere.mp4"},
        {{"--camera", "@garbage.png"}, "camera source: cannot decode the image '@garbage.png'"},
        {{"--camera", "@garbage.mp4"}, "camera source: Cannot open video @garbage.mp4"},
        {{"--profile", "@gone.json"}, "--profile: cannot read '@gone.json'"},
        {{"--profile", "@broken.json"}, "--profile: @broken.json: "},
        {{"--profile", "@huge.json"}, "screen size 100000x1920: each side must be 64 to 4096 pixels"},
        {{"--profile", "@arframes.json"}, "arCheckFrames -3: must be 0 to 600"},
        {{"--profile", "@badworld.json"}, "arWorld: @badroom.json: planes[0].boundary: must be an array of 3 to 64"},
        {{"--profile", "@goneworld.json"}, "arWorld: cannot read '@goneroom.json'"},
        {{"--profile", "@gyro.json"}, "gyroscope 'wobbly': must be"},
        {{"--profile", "@halfsize.json"}, "camera size 1280x0: each side must be 16 to 8192 pixels (or both 0"},
        {{"--profile", "@badsizes.json"}, "cameraFrameSizes: 99999x480: each side must be 16 to 8192 pixels"},
        {{"--profile", "@badmic.json"}, "microphone source: Not a usable WAV file @garbage.wav"},
        {{"--profile", "@gonemic.json"}, "microphone source: Cannot read the microphone's sound file @gone.wav"},
        {{"--scenario", "@gone.txt"}, "--scenario: cannot read '@gone.txt'"},
        {{"--scenario", "@badsteps.txt"}, "--scenario @badsteps.txt: scenario line 2: wait-seconds needs"},
        {{"--tracker-config", "../x.cfg"}, "tracker configuration '../x.cfg': not a configuration file of"},
        {{"--tracker-config", "Missing.cfg"}, "tracker configuration 'Missing.cfg'"},
    };
    // "@name" stands for the file of that name in the test's folder.
    auto expand = [&](std::string text) {
        // Replaces one "@name" per round until none is left, which relies on the folder's path
        // holding no '@'. In "--profile: @broken.json: " the name ends at the colon, so
        // "@broken.json" becomes the full path and the rest stays.
        for (size_t at; (at = text.find('@')) != std::string::npos;) {
            // A quote, a space or a colon ends the name, as these are what follows it in the
            // messages.
            size_t end = text.find_first_of("' :", at);
            // With no such character the name runs to the end of the text, as it does in a plain
            // argument like "@gone.json".
            std::string name = text.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
            text.replace(at, name.size() + 1, Path(name));
        }
        return text;
    };
    for (auto& c : cases) {
        std::string shown;
        // Expands each argument in place, which is why the cases are not const: the parser below
        // gets the expanded form, and the same text is kept for failure messages.
        for (auto& a : c.args) shown += (a = expand(a)) + " ";
        app::RunOptions options;
        std::string error;
        EXPECT_FALSE(app::ParseRunOptions(c.args, options, &error)) << shown;
        EXPECT_NE(error.find(expand(c.error)), std::string::npos) << shown << "\n  " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << shown << "\n  " << error;
    }
}
