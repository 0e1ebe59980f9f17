/*
 * Drives the capture editor through whole edits: it opens stills, video files, clips and GIFs,
 * lets simulated time run, then reads back layout, panels, textures, files and recorded events.
 * The opening calls return at once and the editor appears about a second later, so the tests step
 * 1.1 seconds in total before they look at the result. Work that ends at no fixed moment, such as
 * the first decoded frame, is awaited with StepUntil instead. Several tests run a table of cases
 * over one editor, so a case first resets the state that the one before it may have left.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "backend/records/processed_content_type_tool.h"
#include "platform/cropper/image_cropper.h"
#include "capture/editor/postprocess_element.h"
#include "capture/export/export_files.h"
#include "editor_fixture.h"
#include "engine/core/input.h"
#include "engine/data/file_listing.h"
#include "engine/data/files.h"
#include "engine/gui/event_data.h"
#include "engine/media/video_clip.h"
#include "platform/android/received_files.h"
#include "shell/intents/native_bridge_controller.h"

using namespace engine;
using editor_testing::EditorTest;
using ContentType = ProcessedContentTypeTool::ContentType;
namespace fs = std::filesystem;

namespace {

// Axis-aligned extent in world units, which match screen pixels in these tests, with y growing
// upwards: a lower border of 0.2 on a height of 2000 puts minY at 400.
struct Box {
    float minX, minY, maxX, maxY;
};

// The extent is taken over all four corners, because the first corner of a turned rectangle need
// not be its lower left one. Starting from corner 0 instead of zero keeps a rectangle that lies
// away from the origin from being stretched to reach it.
Box WorldBox(const RectTransform& rect) {
    std::array<Vector3, 4> c;
    rect.GetWorldCorners(c);
    Box b{c[0].x, c[0].y, c[0].x, c[0].y};
    for (auto& p : c) {
        b.minX = std::min(b.minX, p.x);
        b.minY = std::min(b.minY, p.y);
        b.maxX = std::max(b.maxX, p.x);
        b.maxY = std::max(b.maxY, p.y);
    }
    return b;
}

}  // namespace

// Screen 1000 x 2000; borders: upper 0.1, down 0.2, left and right 0.05, so the free area is 900 x 1400
// centred at (500, 1100).
TEST_F(EditorTest, PreviewRectFitsTheFreeAreaAndTurnsForRotatedVideo) {
    // Borders are fractions of the screen: 0.05 of 1000 on both sides leaves x from 50 to 950, and
    // 0.2 below with 0.1 above of 2000 leaves y from 400 to 1800.
    editor->upperBorder = 0.1f;
    editor->downBorder = 0.2f;
    editor->leftBorder = 0.05f;
    editor->rightBorder = 0.05f;
    struct Case {
        const char* name;
        int w, h, rotation;
        Box box;             // screen box the turned rectangle covers
        float rectW, rectH;  // the rectangle's own (unturned) size
    };
    // The smaller of the two possible scales decides. 2000 x 1000 gives min(900 / 2000, 1400 /
    // 1000) = 0.45, so 900 x 450. For the 90-degree case the sides swap before fitting: 1080 x
    // 1920 gives min(0.833, 0.729), so the box on screen is 787.5 x 1400 while the rectangle
    // itself stays 1400 x 787.5.
    const Case cases[] = {
        {"wide fills the free width, centred vertically", 2000, 1000, 0, {50, 875, 950, 1325}, 900, 450},
        {"tall fills the free height",
         1000,
         3000,
         0,
         {500 - 700.f / 3, 400, 500 + 700.f / 3, 1800},
         1400.f / 3,
         1400},
        {"90-degree video keeps its unturned shape, turned by -90",
         1920,
         1080,
         90,
         {500 - 393.75f, 400, 500 + 393.75f, 1800},
         1400,
         787.5f},
    };
    auto* rect = AsRectTransform(editor->previewImage->transform());
    // Counts the layouts: the event has to come once per applied rectangle and not at all for the
    // refused one at the end.
    std::vector<RectTransform*> raised;
    PostprocessController::OnSetRectToImage->Add([&](RectTransform* r) { raised.push_back(r); });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        editor->SetPreviewRect(c.w, c.h, rect, c.rotation);
        Box b = WorldBox(*rect);
        EXPECT_NEAR(b.minX, c.box.minX, 0.05f);
        EXPECT_NEAR(b.minY, c.box.minY, 0.05f);
        EXPECT_NEAR(b.maxX, c.box.maxX, 0.05f);
        EXPECT_NEAR(b.maxY, c.box.maxY, 0.05f);
        EXPECT_NEAR(rect->rect().width, c.rectW, 0.05f);
        EXPECT_NEAR(rect->rect().height, c.rectH, 0.05f);
        // Both angles are wrapped into 0 to 360, since -90 and 270 are the same turn. The minus is
        // needed because the video's rotation counts clockwise and the z angle counter-clockwise.
        EXPECT_NEAR(Mathf::Repeat(rect->localEulerAngles().z, 360.0f), Mathf::Repeat(-c.rotation, 360.0f),
                    0.01f);
    }
    EXPECT_EQ(raised.size(), std::size(cases));
    // A zero width gives no shape to fit. The box of the last case, whose top edge is 1800, has to
    // survive the call.
    editor->SetPreviewRect(0, 100, rect, 0);
    Box kept = WorldBox(*rect);
    EXPECT_NEAR(kept.maxY, 1800, 0.05f) << "a zero side keeps the previous layout";
    EXPECT_EQ(raised.size(), std::size(cases));
}

// Filters and masks are dropped inside the opening call, while the type, the saving options and
// the panels change after the wait. Looking at 0.9 s and again at 1.1 s pins that moment between
// the two.
TEST_F(EditorTest, OpeningsWaitOneSecondThenSetKindAndSavingOptions) {
    auto gif = MakeGif("anim.gif", 64, 48);
    auto video = MakeVideo("clip.mp4", 160, 120);
    std::string error;
    Ref<VideoClip> clip = VideoClip::Load(MakeVideo("asset.mp4", 160, 120), &error);
    ASSERT_TRUE(clip) << error;
    struct Case {
        const char* name;
        std::function<void()> start;
        ContentType type;
        bool gifOption, videoOption;
        bool clearsFiltersAndMasks;
        bool menuGif, menuVideo;  // the save menu's choice afterwards
        bool cropButton;
    };
    // The still picture expects menuGif to be true merely because that choice was set before the
    // call; a video has to switch the same choice over to video.
    const Case cases[] = {
        {"still picture", [&] { editor->StartPostprocess(Picture(40, 30)); }, ContentType::Image, false,
         false, true, true, false, true},
        {"video file", [&] { editor->StartPostprocess(video.string(), 0); }, ContentType::Video, false, true,
         true, false, true, false},
        {"video clip", [&] { editor->StartPostprocess(*clip); }, ContentType::Video, false, true, true, false,
         true, false},
        {"GIF", [&] { editor->StartPostprocessGif(gif.string()); }, ContentType::GIF, true, false, false,
         true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        save->SetSavingMode(true, false);  // the still way must leave this choice alone
        // The GIF case starts from the video choice, since starting from the GIF choice would let
        // it pass without any switch.
        if (c.type == ContentType::GIF) save->SetSavingMode(false, true);
        c.start();
        EXPECT_TRUE(editor->waitingPanel->activeSelf());
        // Compared right after the call, before a frame runs, so the list proves that the clearing
        // does not wait for the opening, and also fixes its order.
        const std::vector<std::string> cleared{"RemoveFilters", "DestroyAllMasks"};
        EXPECT_EQ(events, c.clearsFiltersAndMasks ? cleared : std::vector<std::string>{});
        // Wipes the type left by the case before, which can be the same one (video file, then
        // video clip), so that a match after the wait comes from this opening.
        editor->currentType = ContentType::Unknown;
        Seconds(0.9);
        EXPECT_EQ(editor->currentType, ContentType::Unknown) << "not yet open";
        Seconds(0.2);
        EXPECT_EQ(editor->currentType, c.type);
        EXPECT_EQ(editor->savingOptions.saveGif, c.gifOption);
        EXPECT_EQ(editor->savingOptions.saveVideo, c.videoOption);
        EXPECT_FALSE(editor->waitingPanel->activeSelf());
        EXPECT_TRUE(editor->postprocessUI->activeSelf());
        EXPECT_TRUE(editor->postprocessPanel->activeSelf());
        EXPECT_EQ(crop->croppingButton->activeSelf(), c.cropButton);
        if (c.type == ContentType::Image) {
            EXPECT_TRUE(save->isGifMode) << "the still way keeps the menu's choice";
            // Compared by address: the crop tool has to hold the very texture on show, and an
            // equal copy would fail.
            EXPECT_EQ(crop->holdedScreenshot(), editor->previewTexture());
            ASSERT_NE(editor->previewImage->sprite().get(), nullptr);
            ASSERT_NE(editor->backgound->texture.get(), nullptr);
            EXPECT_EQ(editor->backgound->texture->width(), 40);
        } else {
            EXPECT_EQ(save->isGifMode, c.menuGif);
            EXPECT_EQ(save->isVideoMode, c.menuVideo);
        }
        if (c.type == ContentType::Video) {
            // The background texture depends on decoding and may come later than the panel, so
            // frames are stepped until it exists.
            ASSERT_TRUE(testing_support::StepUntil(
                eng(), [&] { return editor->backgound->texture.get() != nullptr; }));
            EXPECT_EQ(editor->backgound->texture->width(), 160)
                << "the background is the first decoded frame";
            EXPECT_TRUE(editor->previewPlayer->isPlaying());
            auto* shown = editor->previewPlayer->gameObject().GetComponent<RawImage>();
            ASSERT_NE(shown->texture.get(), nullptr);
            // The same address again: the RawImage draws the player's own render target, which has
            // the size of the video.
            EXPECT_EQ(shown->texture.get(), editor->previewPlayer->targetTexture.get());
            EXPECT_EQ(shown->texture->width(), 160);
            EXPECT_EQ(shown->texture->height(), 120);
            auto* rect = AsRectTransform(editor->previewPlayer->transform());
            EXPECT_NEAR(rect->rect().width / rect->rect().height, 160.0f / 120, 0.01f);
        }
        if (c.type == ContentType::GIF) {
            ASSERT_TRUE(testing_support::StepUntil(
                eng(), [&] { return editor->backgound->texture.get() != nullptr; }));
            EXPECT_EQ(editor->backgound->texture->width(), 64);
        }
    }
}

// Failures come at two moments. A file that cannot be read is refused before filters and masks are
// touched; one that vanishes during the wait is noticed after they are gone. Both end with one
// error, a PrevState event and a closed editor.
TEST_F(EditorTest, UnreadableVideoOrGifGivesTheCameraScreenBack) {
    auto broken = root() / "broken.mp4";
    ASSERT_TRUE(files::WriteFileAtomic(broken, std::string_view("not a video")));
    auto brokenGif = root() / "broken.gif";
    ASSERT_TRUE(files::WriteFileAtomic(brokenGif, std::string_view("not a GIF")));
    // Lying in the recordings folder is what sets this file apart from the other unreadable ones,
    // and it is why the editor is expected to delete it.
    auto recording = ExportFiles::RecordingsFolder() / "recording_1_0.mp4";
    ASSERT_TRUE(files::CreateFolders(recording.parent_path()));
    struct Case {
        const char* name;
        fs::path path;
        std::function<void()> spoil;  // run after the call, during the wait
        std::vector<std::string> events;
        bool removed;  // an own recording that cannot be read is dropped
        bool gif = false;
    };
    const Case cases[] = {
        {"not a video: refused at once, filters and masks stay", broken, nullptr, {"PrevState"}, false},
        {"own recording, unreadable", recording, nullptr, {"PrevState"}, true},
        {"gone during the wait",
         MakeVideo("clip.mp4", 160, 120),
         [&] { fs::remove(root() / "clip.mp4"); },
         {"RemoveFilters", "DestroyAllMasks", "PrevState"},
         false},
        {"not a GIF: the GIF way keeps filters and masks", brokenGif, nullptr, {"PrevState"}, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.path == recording) ASSERT_TRUE(files::WriteFileAtomic(recording, std::string_view("junk")));
        events.clear();
        errors.clear();
        // Forced off, and the type to Unknown, so that the checks below prove this call opened
        // nothing, whatever an earlier case left.
        editor->postprocessUI->SetActive(false);
        editor->currentType = ContentType::Unknown;
        if (c.gif)
            editor->StartPostprocessGif(c.path.string());
        else
            editor->StartPostprocess(c.path.string(), 0);
        // An empty function tests false, so the cases with nullptr skip this. Where it is set, the
        // file is readable at the call and missing when the wait ends.
        if (c.spoil) c.spoil();
        Seconds(1.1);
        // Comparing the whole list also requires that the error is shown exactly once.
        EXPECT_EQ(errors, std::vector<std::string>{c.gif ? "This GIF cannot be opened" : "This video cannot be opened"});
        EXPECT_EQ(events, c.events);
        EXPECT_EQ(editor->currentType, ContentType::Unknown);
        EXPECT_FALSE(editor->postprocessUI->activeSelf()) << "no editor without its media";
        EXPECT_FALSE(editor->postprocessPanel->activeSelf());
        EXPECT_FALSE(editor->waitingPanel->activeSelf());
        // clip.mp4 is absent because its own case deleted it, and the recording because the editor
        // did; broken.mp4 and broken.gif have to be there still.
        EXPECT_EQ(fs::exists(c.path), !c.removed && c.path != root() / "clip.mp4");
    }
}

// A copy of a received video or GIF goes once its edit ends or the editor refuses it; a file of
// another folder is never removed.
TEST_F(EditorTest, AReceivedCopyGoesWhenItsEditEndsOrIsRefused) {
    using platform::android::ReceivedFiles;
    auto broken = root() / "broken.mp4";
    ASSERT_TRUE(files::WriteFileAtomic(broken, std::string_view("not a video")));
    auto brokenGif = root() / "broken.gif";
    ASSERT_TRUE(files::WriteFileAtomic(brokenGif, std::string_view("not a GIF")));
    struct Case {
        const char* name;
        fs::path source;
        bool received, gif, opens;
    };
    const Case cases[] = {
        {"received video, edit cancelled", MakeVideo("clip.mp4", 160, 120), true, false, true},
        {"received GIF, edit cancelled", MakeGif("anim.gif", 64, 48), true, true, true},
        {"received video that cannot be read", broken, true, false, false},
        {"received GIF that cannot be read", brokenGif, true, true, false},
        {"a video of another folder", MakeVideo("own.mp4", 160, 120), false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = c.source.string();
        // The editor gets the path of the copy, so the source can be checked separately at the
        // end. Without a copy, path and source name the same file.
        if (c.received) {
            auto copy = ReceivedFiles::ReceivePath(c.source);
            ASSERT_TRUE(copy);
            path = *copy;
        }
        editor->currentType = ContentType::Unknown;
        if (c.gif)
            editor->StartPostprocessGif(path);
        else
            editor->StartPostprocess(path, 0);
        Seconds(1.1);
        // An opening is recognised by its type: a refused file leaves Unknown in place, an
        // accepted one sets Video or GIF.
        EXPECT_EQ(editor->currentType != ContentType::Unknown, c.opens);
        if (c.opens) {
            EXPECT_TRUE(fs::exists(path)) << "in use while the edit runs";
            editor->ClosePanel();
            editor->DeleteAllElements();
            editor->DiscardEditMedia();  // as the cancel does
        }
        // By now the edit has either ended or been refused, and a received copy has to be gone
        // both ways.
        EXPECT_EQ(fs::exists(path), !c.received);
        EXPECT_TRUE(fs::exists(c.source));
    }
}

// At most one element is active. Adding or pressing another moves the selection to it and takes
// the outline off the old one; deleting the active one selects nothing, which brings the save
// control back and hides the delete button.
TEST_F(EditorTest, SelectionFollowsTheLastAddedAndOneFingerTouches) {
    OpenStill(40, 30);
    auto* first = editor->AddSticker(Picture(10, 10));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(editor->activePostprocElement(), first);
    EXPECT_TRUE(first->outlineActiveElement->activeSelf());
    EXPECT_FALSE(save->gameObject().activeSelf()) << "no save while an element is selected";
    EXPECT_TRUE(editor->deleteActivePostProcElButton->gameObject().activeSelf());

    auto* text = editor->AddText();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(editor->activePostprocElement(), text);
    EXPECT_FALSE(first->outlineActiveElement->activeSelf()) << "the old one is deselected";
    EXPECT_FALSE(editor->hidablePanel->activeSelf());
    EXPECT_FALSE(save->gameObject().activeSelf());

    PointerEventData pointer;
    struct Touches {
        int fingers;
        bool selects;
    };
    // Two fingers go first, while the text is still active, so a wrong selection would show. The
    // other way round the sticker would already be active and the two-finger press would prove
    // nothing.
    for (auto [fingers, selects] : {Touches{2, false}, Touches{1, true}}) {
        std::vector<Touch> touches(fingers);
        // Distinct ids make these separate touches and not one finger reported twice.
        for (int i = 0; i < fingers; ++i) touches[i].fingerId = i;
        Input::SetTouches(touches);
        Frames(1);
        first->OnPointerDown(pointer);
        EXPECT_EQ(editor->activePostprocElement() == first, selects) << fingers << " finger(s)";
    }
    EXPECT_EQ(first->transform().GetSiblingIndex(), first->transform().parent()->childCount() - 1)
        << "the selected element is drawn on top";

    editor->DeleteActivePostProcEl();
    EXPECT_EQ(editor->activePostprocElement(), nullptr);
    // The sticker was removed; the text stays in the scene, though it is not selected.
    EXPECT_EQ(editor->postprocessElementsInScene.size(), 1u);
    EXPECT_TRUE(save->gameObject().activeSelf());
    EXPECT_FALSE(editor->deleteActivePostProcElButton->gameObject().activeSelf());
}

// The editor owns the pictures it is given, and a Ref held here does not keep them alive: it tests
// false once its texture is destroyed. The opened picture and the crop result have separate
// lifetimes, so a second crop releases the first result but not the opened picture, and closing
// releases both.
TEST_F(EditorTest, EditedPictureIsReleasedOnReplaceCloseAndCrop) {
    Ref<Texture2D> first = &OpenStill(40, 30);
    ASSERT_TRUE(first);
    Ref<Texture2D> second = &OpenStill(20, 20);
    EXPECT_FALSE(first) << "a new opening releases the picture it replaces";
    ASSERT_TRUE(second);
    Ref<Texture2D> background = editor->backgound->texture.As<Texture2D>();
    ASSERT_TRUE(background);

    // A crop result replaces the preview; the opened picture stays for the next crop.
    Ref<Texture2D> cropped = &Picture(10, 10);
    editor->OpenPanel(*cropped);
    EXPECT_TRUE(second);
    EXPECT_FALSE(background) << "the background copy is rebuilt";
    EXPECT_EQ(editor->previewTexture(), cropped.get());
    Ref<Texture2D> croppedAgain = &Picture(8, 8);
    editor->OpenPanel(*croppedAgain);
    EXPECT_FALSE(cropped) << "an earlier crop result is released";

    editor->ClosePanel();
    EXPECT_FALSE(second);
    EXPECT_FALSE(croppedAgain);
    EXPECT_EQ(editor->previewTexture(), nullptr);

    // Handed in but the editor goes before it opens: released with it.
    Ref<Texture2D> pending = &Picture(4, 4);
    // No time is stepped after this call, so the picture is still waiting to be opened when the
    // editor is destroyed. This has to stay the last step, because editor points to a destroyed
    // component afterwards.
    editor->StartPostprocess(*pending);
    Object::DestroyImmediate(&editor->gameObject());
    EXPECT_FALSE(pending);
}

// The first press ends the crop and leaves the edit alone; the second closes the edit. The sticker
// shows the difference: it is still in the scene after the first press and gone after the second.
TEST_F(EditorTest, CancelClosesACropFirstAndTheBackKeyCountsOncePerPress) {
    OpenStill(40, 30);
    editor->AddSticker(Picture(10, 10));
    std::vector<std::string> cropEvents;
    TestImgCropping::OnCroppingCanceled->Add([&] { cropEvents.push_back("canceled"); });
    crop->Crop();
    Frames(1);
    ASSERT_TRUE(platform::ImageCropper::Instance().IsOpen());
    events.clear();

    // A long frame holds several fixed steps; the press is still one cancel.
    Input::PressKey(KeyCode::Escape);
    // One frame of 0.1 s. If the press were handled per fixed step, the second step would find the
    // crop closed and go on to cancel the edit too.
    Frames(1, 0.1);
    EXPECT_FALSE(platform::ImageCropper::Instance().IsOpen()) << "the crop is cancelled";
    // A further frame without a new press shows that the old one does not linger.
    Frames(1);
    EXPECT_EQ(cropEvents, std::vector<std::string>{"canceled"});
    EXPECT_TRUE(editor->postprocessPanel->activeSelf()) << "the editor stays";
    EXPECT_EQ(editor->postprocessElementsInScene.size(), 1u);
    EXPECT_TRUE(events.empty());

    Input::PressKey(KeyCode::Escape);
    Frames(1, 0.1);
    EXPECT_FALSE(editor->postprocessPanel->activeSelf());
    EXPECT_TRUE(editor->postprocessElementsInScene.empty());
    EXPECT_EQ(editor->previewTexture(), nullptr);
    EXPECT_EQ(events, (std::vector<std::string>{"PrevState"}));
    EXPECT_FALSE(Application::quitRequested());
}

// Cancelling media that came from outside asks the application to quit and still raises PrevState.
// It also sets the source back to CreateNew, so the next edit does not count as handed over.
TEST_F(EditorTest, CancelOfHandedOverMediaReturnsAndStillReopensTheCamera) {
    OpenStill(40, 30);
    NativeBridgeController::newMethod = false;  // a shared file: the application ends
    editor->source = FacebookInitializer::CreatedFileSource::UploadFromGallery;
    // Opened first, so that the cancel has a menu to close and the check of saveButtonOpened means
    // something.
    save->OpenSaveButtonMenu();
    events.clear();
    cancel->Cancel();
    EXPECT_EQ(editor->source, FacebookInitializer::CreatedFileSource::CreateNew);
    EXPECT_FALSE(editor->startedFromVelmorant);
    EXPECT_TRUE(Application::quitRequested());
    EXPECT_FALSE(save->saveButtonOpened);
    EXPECT_FALSE(editor->postprocessPanel->activeSelf());
    EXPECT_EQ(events, (std::vector<std::string>{"PrevState"}));
    // The flag is static and would carry over into later tests. The checks above are EXPECTs,
    // which do not return on failure, so they cannot skip this line.
    NativeBridgeController::newMethod = true;
}

// Red over blue, 160 x 120, tagged with each quarter turn: the preview and its background both
// show it turned as a player would.
TEST_F(EditorTest, VideoFileWithARotationTagOpensTurnedOverATurnedBackground) {
    // Two bands of 160 x 60 stacked make a one-second file of 160 x 120. A top that differs from
    // the bottom is what makes a turn visible.
    auto plain = root() / "plain.mp4";
    ASSERT_EQ(testing_support::RunProgram(
                  Ffmpeg(), {"-y", "-v", "error", "-f", "lavfi", "-i", "color=c=red:s=160x60:r=10", "-f", "lavfi",
                             "-i", "color=c=blue:s=160x60:r=10", "-filter_complex", "vstack", "-t", "1", "-pix_fmt",
                             "yuv420p", plain.string()}),
              0);
    for (const char* tag : {"rotate=90", "rotate=180", "rotate=270"}) {
        SCOPED_TRACE(tag);
        fs::path turned;
        // The expected values follow the angle returned by the helper, not the text of the tag.
        // The assert limits it to the three turns that the sample points below can handle.
        const int r = TagRotation(plain, tag, turned);
        ASSERT_TRUE(r == 90 || r == 180 || r == 270) << r;
        editor->StartPostprocess(turned.string(), 0);
        Seconds(1.1);
        ASSERT_TRUE(testing_support::StepUntil(eng(), [&] { return editor->backgound->texture.get() != nullptr; }));
        auto* rect = AsRectTransform(editor->previewPlayer->transform());
        EXPECT_NEAR(Mathf::Repeat(rect->localEulerAngles().z, 360.0f), Mathf::Repeat(-r, 360.0f), 0.01f);
        Box b = WorldBox(*rect);
        // A half turn leaves the box landscape, hence the exception; at 90 or 270 degrees the 160
        // x 120 picture covers a box of shape 120:160.
        if (r != 180) {
            EXPECT_LT(b.maxX - b.minX, b.maxY - b.minY) << "a landscape file turned upright covers a portrait box";
            EXPECT_GT(rect->rect().width, rect->rect().height) << "the rectangle keeps the file's own shape";
        }

        // The background: upright, of the turned shape, red where the turn puts the top.
        const Texture& bg = *editor->backgound->texture;
        const bool quarter = r != 180;
        ASSERT_EQ(bg.width(), quarter ? 120 : 160);
        ASSERT_EQ(bg.height(), quarter ? 160 : 120);
        auto* bgRect = AsRectTransform(editor->backgound->transform());
        EXPECT_NEAR(bgRect->rect().width / bgRect->rect().height, float(bg.width()) / bg.height(), 0.01f);
        // Takes u and v as fractions of the picture. The thresholds are loose because video coding
        // shifts colours a little.
        auto red = [&](float u, float v) {
            Color c = bg.GetPixel(static_cast<int>(u * bg.width()), static_cast<int>(v * bg.height()));
            return c.r > 0.7f && c.b < 0.3f;
        };
        // Rows count from the bottom; a clockwise quarter turn takes the top to the right.
        const float topU = r == 90 ? 0.85f : r == 270 ? 0.15f : 0.5f;
        const float topV = r == 180 ? 0.15f : 0.5f;
        EXPECT_TRUE(red(topU, topV));
        EXPECT_FALSE(red(1 - topU, 1 - topV));
        // Ends this edit, so the next tag starts from a closed panel.
        editor->ClosePanel();
    }
}
