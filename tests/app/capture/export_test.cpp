/*
 * Runs whole exports through the editor's save button and checks what each one produces and what
 * it leaves on disk. A test opens a picture or video, may add text or stickers, presses save and
 * then reads the outcome from the sharing page, the album and the recorded errors and loading
 * changes. Media without elements is finished within the click, while edits with text or an
 * animated sticker go through the external ffmpeg program and need frames to be stepped. Loops
 * over cases reuse one editor, so they clear the page's path and the errors before each save and
 * remove results between rounds.
 */
#include <gtest/gtest.h>

#include <array>
#include <regex>

#include "backend/sticker_loading_tool.h"
#include "capture/export/export_files.h"
#include "capture/export/ffmpeg_bridge.h"
#include "editor_fixture.h"
#include "engine/core/log.h"
#include "engine/data/file_listing.h"
#include "engine/data/files.h"
#include "engine/data/paths.h"
#include "engine/gfx/image_codec.h"
#include "engine/media/video_clip.h"
#include "engine/media/video_decoder.h"
#include "platform/ffmpeg/ffmpeg_runner.h"

using namespace engine;
using editor_testing::EditorTest;
namespace fs = std::filesystem;

namespace {

class ExportTest : public EditorTest {
protected:
    // The executable path is static and outlives the test. Resetting it here, not at the end of a
    // test body, also covers tests that a failed ASSERT ends early.
    ~ExportTest() override { platform::FFmpegRunner::SetExecutablePath({}); }

    // Presses save (and, for a menu, the given choice and save again).
    void PressSave(std::optional<bool> gif = std::nullopt) {
        // Without a choice there is a single press, which is enough for still results. With one,
        // the first press only opens the menu, the choice sets exactly one of the two mode flags,
        // and the second press starts the save.
        save->OnClickSaveButton();
        if (gif) {
            ASSERT_TRUE(save->saveButtonOpened) << "the menu opens first";
            save->SetSavingMode(*gif, !*gif);
            save->OnClickSaveButton();
        }
    }
    bool WaitForPage() {
        // Returns true for a failure as well as for a result, so callers look at the errors
        // afterwards. Both the path and the errors must be empty before the save, or the wait ends
        // at once on an earlier outcome.
        return testing_support::StepUntil(eng(),
                                          [&] { return !Page().pathToResult.empty() || !errors.empty(); });
    }
    // An animated sticker whose full-size GIF is already in the sticker cache.
    VideoStickerPostprocess& AnimatedSticker() {
        // The record's id is fixed at 1, so every sticker made here shares one cache folder;
        // overwrite_existing lets the helper run again on it. The GIF is put in place before
        // SetVideoClip, so the full-size file is there from the moment the sticker has its record.
        auto* sticker = editor->AddVideoSticker();
        EXPECT_NE(sticker, nullptr);
        Backend::Sticker record;
        record.id = 1;
        record.image.animated = true;
        const fs::path gif = MakeGif("sticker.gif", 32, 32, 0.5);
        fs::copy_file(gif, StickerLoadingTool::Instance()->GetStickerDirectoryBySticker(record) / "fullSize.gif",
                      fs::copy_options::overwrite_existing);
        sticker->SetVideoClip(gif.string(), record);
        return *sticker;
    }
    // The trailing backslash in the pattern escapes the dot that ext begins with: ".png" ends the
    // pattern in "\.png". An ext without its dot would change the meaning of its first letter. The
    // whole name has to match: the prefix, four digits, five groups of two digits and the
    // extension, with nothing after it.
    static bool IsResultName(const fs::path& p, const std::string& ext) {
        return std::regex_match(
            p.filename().string(),
            std::regex("VelmorantOstrel_\\d{4}_\\d{2}_\\d{2}_\\d{2}_\\d{2}_\\d{2}\\" + ext));
    }
    // What the export may have left: files at the top of the cache and of the data folder (besides
    // the given results), folders in the cache but the sticker cache and the recorder's, and the
    // work folder.
    std::vector<fs::path> Leftovers(const std::vector<fs::path>& results = {}) const {
        // Returns the paths and not a count, so a failed comparison with an empty list prints what
        // was left. Results are matched by the full path, not by file name.
        std::vector<fs::path> out;
        for (const fs::path& folder : {Paths::temporaryCachePath(), Paths::persistentDataPath()})
            for (const auto& f : files::ListFiles(folder))
                if (std::find(results.begin(), results.end(), f) == results.end() &&
                    f.filename() != "prefs.json" && f.filename() != "android_calls.log")  // the sharing page's rating keys
                    out.push_back(f);
        // The "tempdata" folder is not among the exceptions, so this check suits encoded exports
        // and plain video copies, but not photo saves, which put their result there.
        for (const auto& f : files::ListFolders(Paths::temporaryCachePath()))
            if (f.filename() != "Stickers" && f != ExportFiles::RecordingsFolder()) out.push_back(f);
        // The work folder counts as a leftover by merely existing, even when it is empty.
        if (fs::exists(ExportFiles::WorkFolder())) out.push_back(ExportFiles::WorkFolder());
        return out;
    }
    // A video the recorder made, as the hand-off gives it to the editor.
    fs::path Recording(const std::string& name) {
        // The place of the file matters: a clip in the recordings folder is removed with its edit,
        // while clips opened from elsewhere stay. Overwriting allows the same name to be used
        // again when a loop asks for a new recording.
        auto path = ExportFiles::RecordingsFolder() / name;
        fs::create_directories(path.parent_path());
        fs::copy_file(MakeVideo("made.mp4", 160, 120), path, fs::copy_options::overwrite_existing);
        return path;
    }
    // Compares only the last part of the path, so the album's subfolder plays no role.
    bool InAlbum(const std::string& name) const {
        for (auto& f : AlbumFiles())
            if (f.filename() == name) return true;
        return false;
    }
};

}  // namespace

// The longer side is brought down to the limit and the other follows in proportion, rounded down:
// 1000 x 3000 at 2048 gives 1000 * 2048 / 3000 = 682.67, so 682. A size already within the limit,
// such as 500 x 400 at 1024, is not enlarged.
TEST(ExportFilesTest, ResultSizeLimits) {
    struct Case {
        int w, h, limit, outW, outH;
    };
    for (auto c : {Case{4000, 3000, 2048, 2048, 1536}, Case{2048, 1536, 1024, 1024, 768},
                   Case{1000, 3000, 2048, 682, 2048}, Case{500, 400, 1024, 500, 400},
                   Case{3000, 5000, 2048, 1228, 2048}}) {
        // LimitSize changes its arguments in place; working on copies keeps the case's own numbers
        // for the failure message.
        int w = c.w, h = c.h;
        ExportFiles::LimitSize(w, h, c.limit);
        EXPECT_EQ(w, c.outW) << c.w << "x" << c.h;
        EXPECT_EQ(h, c.outH) << c.w << "x" << c.h;
    }
}

TEST_F(ExportTest, InputCopyKeepsTheInputsNameInItsOwnFolderWhenTaken) {
    // The name has spaces, an apostrophe and an upper-case extension, so it also shows that the
    // copy keeps the name unescaped and that the type check ignores case.
    auto src = root() / "Some Other App's Name.MP4";
    ASSERT_TRUE(files::WriteFileAtomic(src, std::string_view("video bytes")));
    const fs::path cache = Paths::temporaryCachePath();
    std::regex guid("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}");
    auto first = ExportFiles::CopyInputToCache(src.string());
    ASSERT_TRUE(first);
    EXPECT_EQ(fs::path(*first), cache / src.filename());
    // The name is taken now: by the earlier copy, and for a copy of that copy by its input itself.
    for (std::string input : {"file://" + src.string(), *first}) {
        auto copy = ExportFiles::CopyInputToCache(input);
        ASSERT_TRUE(copy) << input;
        fs::path path = *copy;
        EXPECT_EQ(path.filename(), src.filename()) << input;
        EXPECT_EQ(path.parent_path().parent_path(), cache) << input;
        EXPECT_TRUE(std::regex_match(path.parent_path().filename().string(), guid)) << *copy;
        EXPECT_EQ(*files::ReadTextFile(path), "video bytes");
        ExportFiles::RemoveCacheCopy(*copy);
        EXPECT_FALSE(fs::exists(path.parent_path())) << "the copy goes with its folder";
    }
    EXPECT_EQ(*files::ReadTextFile(*first), "video bytes") << "the earlier copy is untouched";
    // Removal depends on where the copy lies: one in a folder of its own takes the folder along,
    // while one at the top of the cache must take only itself, or the whole cache would go.
    ExportFiles::RemoveCacheCopy(*first);
    EXPECT_FALSE(fs::exists(*first));
    EXPECT_TRUE(fs::exists(cache)) << "a copy at the top leaves the cache folder";
    // This file exists and can be read, so its refusal can only come from its type.
    auto odd = root() / "x.txt";
    ASSERT_TRUE(files::WriteFileAtomic(odd, std::string_view("x")));
    struct Bad {
        std::string input, why;
    };
    for (const auto& bad : {Bad{odd.string(), "not a supported media file"},
                            Bad{(root() / "missing.png").string(), "could not be read"},
                            Bad{"http://example.com/a.png", "could not be read"},
                            Bad{"/tmp/file://" + src.string(), "could not be read"}}) {
        std::string error;
        EXPECT_FALSE(ExportFiles::CopyInputToCache(bad.input, &error)) << bad.input;
        EXPECT_NE(error.find(bad.why), std::string::npos) << bad.input << ": " << error;
    }
}

TEST_F(ExportTest, PhotoWithoutElementsIsAJpegInTempdataWithAnAlbumCopy) {
    OpenStill(64, 48);
    // There is no wait after the press: the result is already on the page when the click returns,
    // because a photo without elements does not go through the encoder.
    PressSave();
    EXPECT_FALSE(save->saveButtonOpened) << "no menu for a still result";
    ASSERT_FALSE(Page().pathToResult.empty());
    fs::path result = Page().pathToResult;
    EXPECT_EQ(result.parent_path(), Paths::temporaryCachePath() / "tempdata");
    EXPECT_EQ(result.extension(), ".jpg");
    EXPECT_EQ(Page()._type, FacebookInitializer::CreatedFileTypes::photo);
    auto bytes = files::ReadFile(result);
    ASSERT_TRUE(bytes);
    auto decoded = DecodeImage(*bytes);
    EXPECT_EQ(decoded.width, 64);
    EXPECT_EQ(decoded.height, 48);
    auto album = AlbumFiles();
    ASSERT_EQ(album.size(), 1u);
    EXPECT_EQ(album[0].extension(), ".jpg");
    EXPECT_NE(album[0].filename(), result.filename()) << "the album copy has its own GUID";
    // The whole sequence is compared, so a panel shown twice or left open fails as well.
    EXPECT_EQ(loading, (std::vector<bool>{true, false}));
    EXPECT_EQ(editor->previewTexture(), nullptr) << "the picture is released after the save";
    EXPECT_TRUE(std::find(events.begin(), events.end(), "OpenRecordingPanel 0101") != events.end());
}

TEST_F(ExportTest, PhotoWithStillStickersIsRenderedAtFullFrameNotEncoded) {
    editor->upperBorder = editor->downBorder = editor->leftBorder = editor->rightBorder = 0;
    OpenStill(100, 200);
    auto& green = AssetStore::Create<Texture2D>(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) green.SetPixel32(x, y, {0, 255, 0, 255});
    green.Apply();
    editor->AddSticker(green);
    editor->DeselectActive();
    PressSave();
    ASSERT_FALSE(Page().pathToResult.empty());
    EXPECT_EQ(fs::path(Page().pathToResult).parent_path(), Paths::temporaryCachePath() / "tempdata");
    auto decoded = DecodeImage(*files::ReadFile(Page().pathToResult));
    // The photo's longer side is only 200, so 4096 shows that the scene was rendered anew at
    // export size and not saved at the size of the input.
    EXPECT_EQ(std::max(decoded.width, decoded.height), 4096);
    // The sticker sits in the middle of the picture, over the photo's gradient.
    const size_t channels = decoded.pixels.size() / (static_cast<size_t>(decoded.width) * decoded.height);
    // The channel count comes from the buffer's size, so this works with or without alpha. With 3
    // channels and a width of 2048, pixel (10, 1) starts at (1 * 2048 + 10) * 3 = 6174.
    auto at = [&](int x, int y) {
        size_t i = (static_cast<size_t>(y) * decoded.width + x) * channels;
        return std::array<int, 3>{decoded.pixels[i], decoded.pixels[i + 1], decoded.pixels[i + 2]};
    };
    auto middle = at(decoded.width / 2, decoded.height / 2);
    // Limits in place of exact colours leave room for what scaling and encoding do to pure green.
    EXPECT_LT(middle[0], 30);
    EXPECT_GT(middle[1], 225) << "the sticker is in the picture";
    EXPECT_LT(middle[2], 30);
    // A twentieth in from each edge, pixel 204 on a side of 4096, is well away from the sticker in
    // the middle.
    auto corner = at(decoded.width / 20, decoded.height / 20);
    EXPECT_NEAR(corner[2], 128, 20) << "the photo around it";
    EXPECT_TRUE(editor->postprocessElementsInScene.empty());
}

TEST_F(ExportTest, VideoWithoutElementsSavedAsVideoIsTheCacheCopy) {
    auto video = MakeVideo("Holiday clip.mp4", 160, 120);
    std::string error;
    Ref<VideoClip> clip = VideoClip::Load(MakeVideo("Clip asset.mp4", 160, 120), &error);
    ASSERT_TRUE(clip) << error;
    struct Case {
        const char* name;
        std::function<void()> open;
        fs::path input;
    };
    // The lambdas only run inside the loop, one after the other, so a single edit is open at a
    // time. Both ways of opening must come down to an input file, which is what the result is
    // compared with.
    const Case cases[] = {
        {"video file", [&] { editor->StartPostprocess(video.string(), 0); }, video},
        {"video clip: its file is the input", [&] { editor->StartPostprocess(*clip); }, clip->originalPath()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the second case could pass on the path left by the first.
        Page().pathToResult.clear();
        c.open();
        Seconds(1.1);
        PressSave(false);
        ASSERT_FALSE(Page().pathToResult.empty());
        fs::path result = Page().pathToResult;
        EXPECT_EQ(result, Paths::temporaryCachePath() / c.input.filename()) << "the copy keeps the input's name";
        EXPECT_EQ(Page()._type, FacebookInitializer::CreatedFileTypes::video);
        // Equal bytes show that the video was copied and not encoded again.
        EXPECT_EQ(*files::ReadFile(result), *files::ReadFile(c.input));
        EXPECT_TRUE(InAlbum(c.input.filename().string())) << "saved into the album under its name";
        EXPECT_TRUE(fs::exists(c.input)) << "media handed in stay where they are";
    }
    EXPECT_TRUE(clip) << "the clip stays its owner's";
}

TEST_F(ExportTest, EncodedResultsReachTheSharingPageAndTheAlbum) {
    // Each case sets up its own edit. An empty gif means that the result is still and no menu
    // opens; otherwise it is the choice handed to PressSave.
    struct Case {
        const char* name;
        std::function<void()> setUp;
        std::optional<bool> gif;  // the menu's choice, when it opens
        std::string ext;
        FacebookInitializer::CreatedFileTypes kind;
    };
    const Case cases[] = {
        {"still picture + text -> PNG",
         [&] {
             OpenStill(64, 48);
             editor->AddText();
         },
         std::nullopt, ".png", FacebookInitializer::CreatedFileTypes::photo},
        {"still picture (odd height, passed on as it is) + sticker + animated sticker -> MP4",
         [&] {
             OpenStill(64, 47);
             editor->AddSticker(Picture(8, 8));
             AnimatedSticker();
         },
         false, ".mp4", FacebookInitializer::CreatedFileTypes::video},
        {"video -> GIF",
         [&] {
             editor->StartPostprocess(MakeVideo("clip.mp4", 160, 120).string(), 0);
             Seconds(1.1);
         },
         true, ".gif", FacebookInitializer::CreatedFileTypes::gif},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Page().pathToResult.clear();
        errors.clear();
        c.setUp();
        editor->DeselectActive();
        PressSave(c.gif);
        // No frame has been stepped since the press, so the save is still under way when cancel is
        // called. The count is taken first because a finished save empties the list.
        const size_t elements = editor->postprocessElementsInScene.size();
        cancel->Cancel();
        EXPECT_EQ(editor->postprocessElementsInScene.size(), elements) << "back during a save does nothing";
        ASSERT_TRUE(WaitForPage());
        ASSERT_TRUE(errors.empty()) << errors.front();
        fs::path result = Page().pathToResult;
        // Encoded results go to the data folder, unlike untouched media, whose result lies in the
        // cache.
        EXPECT_EQ(result.parent_path(), Paths::persistentDataPath());
        EXPECT_TRUE(IsResultName(result, c.ext)) << result;
        EXPECT_EQ(Page()._type, c.kind);
        EXPECT_TRUE(fs::file_size(result) > 0);
        EXPECT_TRUE(InAlbum(result.filename().string())) << "album copy of " << result.filename();
        EXPECT_TRUE(editor->postprocessElementsInScene.empty()) << "the edit ends with the result";
        EXPECT_EQ(loading.back(), false);
        EXPECT_EQ(Leftovers({result}), std::vector<fs::path>{}) << "only the result stays";
        // The next round names only its own result, so this one would show up there as a leftover.
        fs::remove(result);
    }
    EXPECT_TRUE(fs::exists(root() / "clip.mp4")) << "media handed in stay";
}

// The encoder turns a tagged input upright: the result has the upright size and no tag, so a
// player does not turn it again.
TEST_F(ExportTest, EncodedVideoWithARotationTagHasTheUprightSize) {
    auto plain = MakeVideo("plain.mp4", 160, 120);
    for (const char* tag : {"rotate=90", "rotate=180", "rotate=270"}) {
        SCOPED_TRACE(tag);
        fs::path turned;
        const int r = TagRotation(plain, tag, turned);
        ASSERT_GE(r, 0);
        // A quarter turn swaps the sides, so 160 x 120 becomes 120 x 160 at 90 or 270 degrees; at
        // 180 the size stays and only the missing tag shows the change.
        const bool quarter = r % 180 != 0;
        Page().pathToResult.clear();
        errors.clear();
        editor->StartPostprocess(turned.string(), 0);
        Seconds(1.1);
        ASSERT_TRUE(testing_support::StepUntil(eng(), [&] { return editor->previewPlayer->isPlaying(); }));
        // The text forces the video through the encoder. Without any element the save would be a
        // plain copy, with the tag still in it.
        editor->AddText();
        editor->DeselectActive();
        PressSave(false);
        ASSERT_TRUE(WaitForPage());
        ASSERT_TRUE(errors.empty()) << errors.front();
        VideoDecoder result;
        std::string error;
        ASSERT_TRUE(result.Open(Page().pathToResult, &error)) << error;
        EXPECT_EQ(result.width(), quarter ? 120 : 160);
        EXPECT_EQ(result.height(), quarter ? 160 : 120);
        EXPECT_EQ(result.rotation(), 0);
        fs::remove(Page().pathToResult);
    }
}

// A recording is deleted once its edit ends in a result or a cancel, but a failed save must keep
// it, since it is the only input for another try.
TEST_F(ExportTest, OwnRecordingGoesWithItsEditAndStaysForAnotherTry) {
    struct Case {
        const char* name;
        std::function<void()> end;
        bool recordingStays;
    };
    const Case cases[] = {
        {"saved as it is", [&] { PressSave(false); }, false},
        {"saved with a sticker",
         [&] {
             editor->AddSticker(Picture(8, 8));
             editor->DeselectActive();
             PressSave(true);
         },
         false},
        {"cancelled", [&] { cancel->Cancel(); }, false},
        {"save failed",
         [&] {
             // The program /bin/false exits with an error at once, so the encoding fails without
             // writing anything.
             platform::FFmpegRunner::SetExecutablePath("/bin/false");
             editor->AddSticker(Picture(8, 8));
             editor->DeselectActive();
             PressSave(false);
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Page().pathToResult.clear();
        errors.clear();
        // A new recording is needed in each round, because the earlier ends of the edit delete it.
        auto recording = Recording("recording_1_0.mp4");
        editor->StartPostprocess(recording.string(), 0);
        Seconds(1.1);
        c.end();
        // Cancelling gives neither a result nor an error, so the closed panel is the third way for
        // the wait to end.
        ASSERT_TRUE(testing_support::StepUntil(eng(), [&] {
            return !Page().pathToResult.empty() || !errors.empty() || !editor->postprocessPanel->activeSelf();
        }));
        EXPECT_EQ(fs::exists(recording), c.recordingStays);
        // Stays empty after a cancel or a failure, where nothing at all may be left.
        std::vector<fs::path> results;
        if (!Page().pathToResult.empty()) results.push_back(Page().pathToResult);
        EXPECT_EQ(Leftovers(results), std::vector<fs::path>{});
        for (auto& r : results) fs::remove(r);
        if (c.recordingStays) {
            // Another try still has its input.
            platform::FFmpegRunner::SetExecutablePath({});
            errors.clear();
            // The edit is not opened again: the sticker and the input from the failed save are
            // still there, and the menu opens as it did the first time.
            PressSave(false);
            ASSERT_TRUE(testing_support::StepUntil(eng(), [&] { return !Page().pathToResult.empty(); }));
            EXPECT_FALSE(fs::exists(recording));
            EXPECT_EQ(Leftovers({Page().pathToResult}), std::vector<fs::path>{});
            fs::remove(Page().pathToResult);
        }
    }
}

// Pictures of odd width keep their exact shape through the encoder.
TEST_F(ExportTest, EncodedPictureOfOddWidthKeepsItsSize) {
    // Video encoding commonly wants even sides, and a still picture must not be rounded for that.
    // Rounding down would turn 7 x 3 into 6 x 2 and leave nothing of 1 x 1.
    for (auto [w, h] : {std::pair{7, 3}, std::pair{1, 1}, std::pair{321, 241}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        Page().pathToResult.clear();
        errors.clear();
        OpenStill(w, h);
        // With text the picture takes the encoder's path; without it the photo would be saved
        // directly.
        editor->AddText();
        editor->DeselectActive();
        PressSave();
        ASSERT_TRUE(WaitForPage());
        ASSERT_TRUE(errors.empty()) << errors.front();
        auto bytes = files::ReadFile(Page().pathToResult);
        ASSERT_TRUE(bytes);
        auto image = DecodeImage(*bytes);
        ASSERT_TRUE(image.ok) << image.error;
        EXPECT_EQ(image.width, w);
        EXPECT_EQ(image.height, h);
        fs::remove(Page().pathToResult);
    }
}

TEST_F(ExportTest, ResultSizeOfAGifFromALargePictureIsHeldTo1024) {
    // Must exist before the save, because the command is read from the log. The export then fails
    // on purpose, and the wait ends on that error.
    LogCapture log;
    OpenStill(4000, 3000);
    AnimatedSticker();
    editor->DeselectActive();
    platform::FFmpegRunner::SetExecutablePath("/bin/false");  // only the command matters here
    PressSave(true);
    ASSERT_TRUE(WaitForPage());
    EXPECT_TRUE(log.Contains("[0:v]scale=w=-1:h=768[sv0]")) << "2048 x 1536, then 1024 x 768";
}

TEST_F(ExportTest, FailuresHideTheLoadingPanelShowAnErrorAndKeepTheEdit) {
    struct Case {
        const char* name;
        // Run only after the edit is complete, so the fault hits the save and not the opening of
        // the video.
        std::function<void()> breakIt;
    };
    auto video = MakeVideo("clip.mp4", 160, 120);
    const Case cases[] = {
        {"input copy fails", [&] { fs::remove(video); }},
        {"encoder fails", [&] { platform::FFmpegRunner::SetExecutablePath("/bin/false"); }},
        {"encoder times out", [&] { FFMpegBridge::Instance()->commandTimeLimitSeconds = 0.001; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case deletes the input. It is made again under the same name, so the path in
        // video stays valid for the later cases.
        if (!fs::exists(video)) MakeVideo("clip.mp4", 160, 120);
        // Undoes what the previous case broke; both settings outlast a round of the loop.
        platform::FFmpegRunner::SetExecutablePath({});
        FFMpegBridge::Instance()->commandTimeLimitSeconds = 600;
        Page().pathToResult.clear();
        errors.clear();
        loading.clear();
        editor->StartPostprocess(video.string(), 0);
        Seconds(1.1);
        // The sticker makes an encode necessary, which the last two cases need in order to fail,
        // and it is also the element that has to survive.
        editor->AddSticker(Picture(8, 8));
        editor->DeselectActive();
        c.breakIt();
        PressSave(false);
        ASSERT_TRUE(WaitForPage());
        EXPECT_TRUE(Page().pathToResult.empty());
        // One failure must be reported once, even though several steps of the export are given up
        // because of it.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(loading, (std::vector<bool>{true, false}));
        EXPECT_TRUE(ElementsIntact(1)) << "the edit is kept";
        EXPECT_TRUE(editor->postprocessUI->activeSelf());
        EXPECT_TRUE(editor->postprocessPanel->activeSelf());
        EXPECT_TRUE(editor->postprocessElementsInScene[0]->gameObject().activeSelf());
        EXPECT_TRUE(save->saveButton->interactable());
        EXPECT_FALSE(editor->saving());
        // The events are not cleared between rounds, so this covers the earlier cases too.
        EXPECT_TRUE(std::none_of(events.begin(), events.end(), [](const std::string& e) {
            return e.starts_with("OpenRecordingPanel");
        })) << "the camera screen does not take over";
        EXPECT_EQ(Leftovers(), std::vector<fs::path>{}) << "no copy, overlay or partial result is left";
        // The failed save kept the sticker; left in place, it would make two elements in the next
        // round, where one is expected.
        editor->DeleteAllElements();
    }
}

TEST_F(ExportTest, StillPictureFailuresKeepThePicture) {
    OpenStill(64, 48);
    editor->AddText();
    editor->DeselectActive();
    platform::FFmpegRunner::SetExecutablePath("/bin/false");
    PressSave();
    ASSERT_TRUE(WaitForPage());
    ASSERT_EQ(errors.size(), 1u);
    // A successful save releases the picture, so a failed one has to hold on to it for the second
    // try below, which does not open it again.
    ASSERT_NE(editor->previewTexture(), nullptr);
    EXPECT_TRUE(editor->previewImage->gameObject().activeSelf());
    EXPECT_TRUE(editor->bg1->activeSelf());
    // A second try goes through.
    platform::FFmpegRunner::SetExecutablePath({});
    errors.clear();
    PressSave();
    ASSERT_TRUE(WaitForPage());
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(IsResultName(Page().pathToResult, ".png"));
    EXPECT_EQ(editor->previewTexture(), nullptr);
}
