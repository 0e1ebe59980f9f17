// The ffmpeg bridge: the ready-made commands' exact arguments (seen by a recording stand-in for the
// ffmpeg executable), handlers kept per command, gallery saves by extension, and the commands run
// through the real ffmpeg.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "capture/export/ffmpeg_bridge.h"
#include "engine/core/log.h"
#include "engine/data/files.h"
#include "engine/data/paths.h"
#include "platform/ffmpeg/ffmpeg_runner.h"
#include "platform/gallery/gallery.h"
#include "support/engine_fixture.h"
#include "support/held_input.h"
#include "support/run_program.h"
#include "support/step_until.h"

namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;
using platform::FFmpegRunner;

// Gives each test a working folder and the bridge, along with handlers that write a command's
// answer into an Outcome. A test sends a command, steps frames with Wait and then reads the
// Outcome. Commands run either through the real ffmpeg or, after UseRecorder, through a script
// that only notes its arguments.
class FFMpegBridgeTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        work_ = root() / "work";
        fs::create_directories(work_);
        bridge_ = FFMpegBridge::Instance();
        ASSERT_NE(bridge_, nullptr);
    }
    // The path is static, so a recorder left set would also serve the tests that follow.
    void TearDown() override { FFmpegRunner::SetExecutablePath({}); }

    // A stand-in executable that writes its arguments, one a line, and then the last one (the
    // result) as a small file.
    void UseRecorder() {
        // The loop in the script ends with the last argument in $last, and writing to it makes the
        // expected result exist, as after a real run. The path of args.txt stands in single quotes
        // inside the script, so the working folder's path must not contain one. The execute bits
        // are added afterwards, since the script is started as a program.
        const fs::path recorder = work_ / "recorder";
        ASSERT_TRUE(engine::files::WriteFileAtomic(
            recorder, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + (work_ / "args.txt").string() +
                          "'\nfor a; do last=$a; done\necho made > \"$last\"\n"));
        ::chmod(recorder.c_str(), 0755);
        FFmpegRunner::SetExecutablePath(recorder);
    }
    // The caller's arguments the stand-in saw, without the runner's own.
    Args Recorded() {
        // Gives an empty list when no command has run. Lines are split again at each newline, so
        // an argument must not contain one.
        std::istringstream in(engine::files::ReadTextFile(work_ / "args.txt").value_or(""));
        Args seen;
        for (std::string line; std::getline(in, line);) seen.push_back(line);
        return seen;
    }
    // The recorder notes everything it is started with, including what the runner adds by itself.
    // The expected arguments therefore go through the same FullArguments before the comparison.
    // The formats are listed in the order of the inputs, one for each.
    static Args Full(const Args& args, std::vector<std::string> formats) {
        platform::FFmpegCommandOptions o;
        o.inputFormats = std::move(formats);
        return FFmpegRunner::FullArguments(args, o);
    }

    // Steps until the handler pair of one command has answered.
    struct Outcome {
        // The handlers hold a reference to this object, so it has to outlive the command it is
        // given to. Either answer sets done; which one came shows in the text that was filled in.
        std::string success, failure;
        int progress = 0;
        bool done = false;
    };
    FFMpegBridge::TextHandler OnSuccess(Outcome& o) {
        return [&o](const std::string& p) {
            o.success = p;
            o.done = true;
        };
    }
    FFMpegBridge::TextHandler OnFailure(Outcome& o) {
        return [&o](const std::string& m) {
            o.failure = m;
            o.done = true;
        };
    }
    FFMpegBridge::TextHandler OnProgress(Outcome& o) {
        // Counts the calls and ignores the text; progress does not finish a command, so done is
        // left alone.
        return [&o](const std::string&) { ++o.progress; };
    }
    // True means answered, not succeeded, so callers still check success or failure.
    bool Wait(const Outcome& o) { return testing_support::StepUntil(eng(), [&] { return o.done; }); }

    // Paths are relative to the gallery's root, so the album folder is part of what is compared.
    // They are sorted because a directory is read in no fixed order, and a gallery not yet created
    // counts as empty.
    std::vector<std::string> GalleryFiles() const {
        std::vector<std::string> out;
        fs::path g = platform::Gallery::root();
        if (!fs::exists(g)) return out;
        for (const auto& e : fs::recursive_directory_iterator(g))
            if (e.is_regular_file()) out.push_back(fs::relative(e.path(), g).string());
        std::sort(out.begin(), out.end());
        return out;
    }

    bool MakeClip(const fs::path& path, bool sound, bool realtime = false) {
        auto ffmpeg = testing_support::FindOnPath("ffmpeg");
        Args a{"-nostdin", "-y", "-loglevel", "error", "-f", "lavfi", "-i", "testsrc=size=96x64:rate=25"};
        // The sound is a second input and so must come before the output options. Both generated
        // sources run without end; the "-t 1" added below cuts the clip to one second.
        if (sound) a.insert(a.end(), {"-f", "lavfi", "-i", "sine=frequency=440", "-shortest", "-c:a", "aac"});
        a.insert(a.end(), {"-t", "1", "-pix_fmt", "yuv420p", path.string()});
        return ffmpeg && testing_support::RunProgram(*ffmpeg, a) == 0;
    }

    fs::path work_;
    FFMpegBridge* bridge_ = nullptr;
};

TEST_F(FFMpegBridgeTest, ReadyMadeCommandsSendTheirExactArguments) {
    UseRecorder();
    const std::string clip = (work_ / "clip.mp4").string();
    const std::string rotated = (work_ / "clip_rotated.mp4").string();
    const std::string gif = (engine::Paths::temporaryCachePath() / "clip.gif").string();
    const std::string mixed = (work_ / "mixed.mp4").string();
    // One letter is enough as a clip, because the recorder does not decode its input; the file
    // only has to exist.
    ASSERT_TRUE(engine::files::WriteFileAtomic(clip, std::string("x")));
    struct Case {
        // Each case gives the call, the arguments expected from it and the result's path. The tag
        // is written as a positive angle, so -90 becomes -90 + 360 = 270. A frame rate of 0 leaves
        // out the quality and rate options altogether.
        const char* name;
        std::function<void(Outcome&)> send;
        Args expected;
        std::vector<std::string> formats;
        std::string result;
    } cases[] = {
        {"rotation -90 is tagged 270",
         [&](Outcome& o) { bridge_->SetVideoRotation(clip, -90, OnSuccess(o), {}, OnFailure(o)); },
         {"-y", "-i", clip, "-metadata:s:v", "rotate=270", "-codec", "copy", rotated}, {"mov"}, rotated},
        {"rotation 90",
         [&](Outcome& o) { bridge_->SetVideoRotation(clip, 90, OnSuccess(o), {}, OnFailure(o)); },
         {"-y", "-i", clip, "-metadata:s:v", "rotate=90", "-codec", "copy", rotated}, {"mov"}, rotated},
        {"GIF at 12 frames a second",
         [&](Outcome& o) { bridge_->ConvertToGif(clip, 12, OnSuccess(o), {}, OnFailure(o)); },
         {"-y", "-i", clip, "-preset", "faster", "-threads", "4", "-crf", "18", "-r", "12", gif}, {"mov"}, gif},
        {"GIF at the clip's rate",
         [&](Outcome& o) { bridge_->ConvertToGif(clip, 0, OnSuccess(o), {}, OnFailure(o)); },
         {"-y", "-i", clip, gif}, {"mov"}, gif},
        {"sound from another video, without -y",
         [&](Outcome& o) {
             // The sound's source is the first parameter but the second input: "0:v:0" takes the
             // picture from clip and "1:a:0" the sound from the song. The upper-case extension
             // still gives the format "mov".
             bridge_->SetSoundFromAnotherVideo("/music/song.MOV", clip, mixed, OnSuccess(o), {}, OnFailure(o));
         },
         {"-i", clip, "-i", "/music/song.MOV", "-c", "copy", "-map", "0:v:0", "-map", "1:a:0", "-shortest", mixed},
         {"mov", "mov"}, mixed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome o;
        c.send(o);
        // The path is set when the command is sent, before there is an answer.
        EXPECT_EQ(bridge_->resultPath, c.result);
        ASSERT_TRUE(Wait(o));
        EXPECT_EQ(o.success, c.result) << o.failure;
        // The script writes args.txt anew on each run, so this is the current case's command
        // alone.
        EXPECT_EQ(Recorded(), Full(c.expected, c.formats));
    }
    // Only the GIF went into the album; the rotated copy and the mixed video are working files.
    EXPECT_EQ(GalleryFiles(), std::vector<std::string>{"Velmorant/clip.gif"});
}

TEST_F(FFMpegBridgeTest, MissingPathSendsNothing) {
    // A marker that shows whether the refused calls touch the field.
    bridge_->resultPath = "earlier";
    Outcome o;
    bridge_->SetVideoRotation("", 90, OnSuccess(o), OnProgress(o), OnFailure(o));
    bridge_->ConvertToGif("", 12, OnSuccess(o), OnProgress(o), OnFailure(o));
    // Answers arrive while frames are stepped, so a wrong one gets the chance to appear before the
    // checks.
    Frames(3);
    EXPECT_EQ(bridge_->ffmpeg(), nullptr) << "no runner was needed";
    EXPECT_EQ(bridge_->resultPath, "earlier");
    EXPECT_FALSE(o.done);
}

TEST_F(FFMpegBridgeTest, GallerySaveTellsImagesFromVideosByExtension) {
    // A folder whose name ends in ".png" holds one of the videos. Looking for the extension
    // anywhere in the path would take that video for an image; "e.gif.mp4" checks the same within
    // a file name, where only the last extension counts.
    fs::create_directories(work_ / "shots.png");
    struct Case {
        fs::path file;
        std::string given;  // what the bridge is handed
        const char* kind;
    } cases[] = {
        {work_ / "a.png", "", "image"},
        {work_ / "b.GIF", "", "image"},
        {work_ / "c.mp4", "file://", "video"},
        {work_ / "shots.png" / "d.mp4", "", "video"},
        {work_ / "e.gif.mp4", "", "video"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(engine::files::WriteFileAtomic(c.file, std::string("media")));
        // Made anew for each file, so a line logged for an earlier one cannot satisfy the checks.
        engine::LogCapture log;
        bridge_->SaveToGalleryByPath(c.given + c.file.string());
        EXPECT_TRUE(log.Contains("SaveToGalleryByPath - " + c.given + c.file.string()));
        const fs::path saved = platform::Gallery::root() / "Velmorant" / c.file.filename();
        EXPECT_TRUE(log.Contains(std::string("[Gallery] ") + c.kind + " saved: " + saved.string())) << c.file;
    }
    engine::LogCapture log;
    bridge_->SaveToGalleryByPath("");
    bridge_->SaveToGalleryByPath((work_ / "missing.png").string());
    EXPECT_FALSE(log.Contains("[Gallery]"));
    // The five files from the cases; the empty path and the missing file added nothing.
    EXPECT_EQ(GalleryFiles().size(), 5u);
}

// Three commands overlap, each with its own Outcome, and finish in a different order from the one
// they were sent in. Handlers shared between commands would put an answer into the wrong Outcome.
TEST_F(FFMpegBridgeTest, EachCommandAnswersItsOwnHandlers) {
    if (!testing_support::FindOnPath("ffmpeg")) GTEST_SKIP() << "the ffmpeg tool is not installed";
    const fs::path clip = work_ / "clip.mp4";
    ASSERT_TRUE(MakeClip(clip, false));
    // An export held until the test releases its input, with a rotation run while it is encoding,
    // and a failing command.
    const std::string exportOut = (persistent() / "export.mp4").string();
    Outcome exported, rotated, failed;
    // Keeps the export waiting for its input, so the order of events does not depend on how fast
    // the machine encodes.
    testing_support::HeldInput held(work_ / "held");
    ASSERT_TRUE(held.ok());
    std::vector<std::string> exportArgs{"-y"};
    for (const auto& a : held.Args()) exportArgs.push_back(a);
    exportArgs.insert(exportArgs.end(), {"-pix_fmt", "yuv420p", exportOut});
    bridge_->ExecuteCommands(exportArgs, exportOut, OnSuccess(exported), OnProgress(exported), OnFailure(exported),
                             true);
    bridge_->SetVideoRotation(clip.string(), 90, OnSuccess(rotated), OnProgress(rotated), OnFailure(rotated));
    bridge_->SendAndroidFFMpegCommand({"-y", "-i", (work_ / "missing.mp4").string(), exportOut + ".x.mp4"},
                                      exportOut + ".x.mp4", OnSuccess(failed), OnProgress(failed), OnFailure(failed));
    // Has to come before the release: the rotation must finish while the export, sent earlier, is
    // still open.
    ASSERT_TRUE(Wait(rotated));
    EXPECT_FALSE(exported.done) << "the held export is still running";
    ASSERT_TRUE(held.Release(25));
    ASSERT_TRUE(Wait(exported) && Wait(failed));
    EXPECT_EQ(rotated.success, (work_ / "clip_rotated.mp4").string()) << rotated.failure;
    EXPECT_EQ(exported.success, exportOut) << exported.failure;
    EXPECT_GT(exported.progress, 0);
    EXPECT_TRUE(failed.success.empty());
    EXPECT_NE(failed.failure.find("No such file or directory"), std::string::npos) << failed.failure;
    EXPECT_TRUE(exported.failure.empty());
    EXPECT_TRUE(rotated.failure.empty());
    // Of the two commands that succeed, only the export reaches the album; the rotated copy stays
    // a working file.
    EXPECT_EQ(GalleryFiles(), std::vector<std::string>{"Velmorant/export.mp4"});
    auto props = platform::Gallery::GetVideoProperties(rotated.success);
    ASSERT_TRUE(props);
    // Both 90 and 270 pass, so this checks for a quarter turn and leaves its direction open.
    EXPECT_EQ(props->rotation % 180, 90);
}

TEST_F(FFMpegBridgeTest, RealCommandsGifAndSound) {
    if (!testing_support::FindOnPath("ffmpeg")) GTEST_SKIP() << "the ffmpeg tool is not installed";
    const fs::path mute = work_ / "mute.mp4", sound = work_ / "sound.mp4";
    ASSERT_TRUE(MakeClip(mute, false) && MakeClip(sound, true));

    Outcome gif;
    bridge_->ConvertToGif(mute.string(), 12, OnSuccess(gif), {}, OnFailure(gif));
    ASSERT_TRUE(Wait(gif));
    EXPECT_EQ(gif.success, (engine::Paths::temporaryCachePath() / "mute.gif").string()) << gif.failure;
    EXPECT_TRUE(fs::exists(platform::Gallery::root() / "Velmorant" / "mute.gif"));

    // The silent clip supplies the picture and the other one the sound. The result does not exist
    // yet, which matters because this command is sent without "-y".
    const std::string mixed = (work_ / "mixed.mp4").string();
    Outcome added;
    bridge_->SetSoundFromAnotherVideo(sound.string(), mute.string(), mixed, OnSuccess(added), {}, OnFailure(added));
    ASSERT_TRUE(Wait(added));
    EXPECT_EQ(added.success, mixed) << added.failure;
    EXPECT_FALSE(fs::exists(platform::Gallery::root() / "Velmorant" / "mixed.mp4"));

    // Without "-y" an existing result is not overwritten: the command fails and the file stays.
    ASSERT_TRUE(engine::files::WriteFileAtomic(mixed, std::string("keep")));
    Outcome again;
    bridge_->SetSoundFromAnotherVideo(sound.string(), mute.string(), mixed, OnSuccess(again), {}, OnFailure(again));
    ASSERT_TRUE(Wait(again));
    EXPECT_TRUE(again.success.empty());
    EXPECT_FALSE(again.failure.empty());
    // The text is not a video, so finding it unchanged proves that the failed command did not
    // write to the file.
    EXPECT_EQ(*engine::files::ReadTextFile(mixed), "keep");
}

TEST_F(FFMpegBridgeTest, DestroyedBridgeEndsItsCommands) {
    if (!testing_support::FindOnPath("ffmpeg")) GTEST_SKIP() << "the ffmpeg tool is not installed";
    Outcome o;
    const std::string out = (work_ / "long.mp4").string();
    // With "-re" the source is read at its natural speed, so 60 seconds of video keep the command
    // running far beyond the end of the test.
    bridge_->SendAndroidFFMpegCommand({"-y", "-re", "-f", "lavfi", "-i", "testsrc", "-t", "60", out}, out,
                                      OnSuccess(o), {}, OnFailure(o));
    // Makes sure that there is a running command to end; without it the test could pass with
    // nothing started.
    ASSERT_TRUE(bridge_->ffmpeg()->IsRunning(1));
    // From here on bridge_ points to a destroyed object and must not be used. The handlers still
    // refer to o, so a late answer would show in the check after the frames below.
    engine::Object::DestroyImmediate(&bridge_->gameObject());
    Frames(3);
    EXPECT_FALSE(o.done);
}

}  // namespace
