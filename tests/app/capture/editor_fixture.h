/*
 * Builds the editor's object tree in code, so that a test can drive the real components without a
 * scene file. The constructor sets the screen size and gallery root first, then Build creates and
 * wires the objects and runs a frame, and Record subscribes to the events last. A test then makes
 * media with the helpers, opens a picture, and reads the result through the component pointers and
 * the recorded vectors. The screen and the gallery root are static state shared by the tests of a
 * process, so the destructor sets them again.
 */
#pragma once
// The post-process editor's scene for tests: a screen-sized canvas with the panels, previews,
// element templates, save button and crop owner the editor drives, the gallery under the test's
// folder, and recorders of the shell events the editor raises.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "capture/editor/cancel_button_script.h"
#include "capture/editor/elements/sticker_postprocess.h"
#include "capture/editor/elements/text_postprocess.h"
#include "capture/editor/elements/video_sticker_postprocess.h"
#include "capture/editor/postprocess_controller.h"
#include "capture/editor/postprocess_croppimg_manager.h"
#include "capture/editor/stickers_panel_controller.h"
#include "capture/editor/test_img_cropping.h"
#include "ui/input/custom_input_field.h"
#include "capture/export/save_button.h"
#include "engine/core/application.h"
#include "engine/core/asset.h"
#include "engine/core/game_object.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/render_texture.h"
#include "engine/gfx/texture2d.h"
#include "engine/gui/canvas.h"
#include "engine/gui/image.h"
#include "engine/gui/rect_transform.h"
#include "engine/gui/selectable.h"
#include "engine/gui/text.h"
#include "engine/media/video_player.h"
#include "platform/gallery/gallery.h"
#include "hub/complex_recording_controller.h"
#include "shell/modes/mode_controller.h"
#include "shell/sharing/sharing_page_controller.h"
#include "support/engine_fixture.h"
#include "support/run_program.h"
#include "support/step_until.h"

namespace editor_testing {

using namespace engine;

// GoogleTest constructs a new fixture for each test, so the scene is built afresh and the recorded
// vectors start empty.
class EditorTest : public testing_support::EngineTest {
protected:
    // Tests state positions from the screen's middle, so x runs from -500 to 500 and y from -1000
    // to 1000. Changing either size shifts the numbers they expect.
    static constexpr int kScreenW = 1000;
    static constexpr int kScreenH = 2000;

    // The old screen values are read in the initialiser list, before Configure in the body
    // overwrites them.
    EditorTest() : savedW_(Screen::width()), savedH_(Screen::height()), savedDpi_(Screen::dpi()) {
        Screen::Configure(kScreenW, kScreenH, 400);
        platform::Gallery::SetRoot(root() / "gallery");
        Build();
        Record();
    }
    // Without this the next test in the process would inherit the 1000 by 2000 screen and this
    // test's folder.
    ~EditorTest() override {
        platform::Gallery::SetRoot({});
        Screen::Configure(savedW_, savedH_, savedDpi_);
    }

    // A null parent means the canvas, so Build has to set `canvas` before the first call that
    // relies on this.
    GameObject& Ui(const std::string& name, Transform* parent = nullptr) {
        return CreateUIObject(name, parent ? parent : &canvas->transform());
    }
    // Anchors in the parent's corners with zero offsets make the rect as large as its parent and
    // keep it so when the parent is resized.
    static void Fill(RectTransform& rect) {
        rect.SetAnchorMin({0, 0});
        rect.SetAnchorMax({1, 1});
        rect.SetOffsetMin({0, 0});
        rect.SetOffsetMax({0, 0});
    }

    // The canvas comes first because Ui falls back on it, and the single frame comes last, when
    // the references are in place.
    void Build() {
        auto& canvasGo = CreateUIObject("Canvas");
        canvas = &canvasGo.AddComponent<Canvas>();
        canvas->renderMode = Canvas::RenderMode::WorldSpace;  // the editor's camera draws it
        auto& editorGo = GameObject::Create("PostprocessController");
        editor = &editorGo.AddComponent<PostprocessController>();
        auto& e = *editor;
        e.postprocessPanel = &Ui("postprocessPanel");
        Fill(*AsRectTransform(e.postprocessPanel->transform()));
        e.postprocessControllPanel = &Ui("controlPanel");
        e.postprocessUI = &Ui("postprocessUI");
        e.waitingPanel = &Ui("waitingPanel");
        e.hidablePanel = &Ui("hidablePanel");
        e.bg1 = &Ui("bg1");
        e.bg2 = &Ui("bg2");
        e.gifPlayer = &Ui("gifPlayer");
        auto& bg = Ui("background", &e.postprocessPanel->transform());
        Fill(*AsRectTransform(bg.transform()));
        e.backgound = &bg.AddComponent<RawImage>();
        e.previewImage = &Ui("preview", &e.postprocessPanel->transform()).AddComponent<Image>();
        e.gifImage = &Ui("gifPreview", &e.postprocessPanel->transform()).AddComponent<Image>();
        auto& playerGo = Ui("videoPreview", &e.postprocessPanel->transform());
        playerGo.AddComponent<RawImage>();
        e.previewPlayer = &playerGo.AddComponent<VideoPlayer>();
        auto& elements = Ui("elements", &e.postprocessPanel->transform());
        Fill(*AsRectTransform(elements.transform()));
        e.parentForPostprocessElements = AsRectTransform(elements.transform());
        e.progressText = &Ui("progress").AddComponent<Text>();

        // `tag` serves only to deduce the component type T; its value is never read. Each call
        // yields an inactive template with a hidden outline, which the element switches through
        // `outlineActiveElement`.
        auto templ = [&](const std::string& name, auto tag) -> GameObject& {
            using T = decltype(tag);
            auto& go = Ui(name);
            AsRectTransform(go.transform())->SetSizeDelta({200, 100});
            auto& element = go.AddComponent<T>();
            auto& outline = Ui("outline", &go.transform());
            outline.SetActive(false);
            element.outlineActiveElement = &outline;
            // Only the still sticker gets an Image here; the branches are chosen at compile time,
            // so the members used for text need not exist in the other types.
            if constexpr (std::is_same_v<T, StickerPostprocess>) go.AddComponent<Image>();
            if constexpr (std::is_same_v<T, TextPostprocess>) {
                auto& field = go.AddComponent<CustomInputField>();
                auto& label = Ui("text", &go.transform());
                Fill(*AsRectTransform(label.transform()));
                // The label is attached before SetText, so the field has somewhere to show
                // "hello".
                field.textComponent = &label.AddComponent<Text>();
                field.SetText("hello");
                element.inputPostProc = &field;
                // Keeps a new text from opening the keyboard by itself; tests about typing set it
                // to true on the template before they call AddText.
                element.activateOnCreate = false;
            }
            // Hidden only after it is complete.
            go.SetActive(false);
            return go;
        };
        e.stickerTemplate = &templ("stickerTemplate", StickerPostprocess{});
        e.videoStickerTemplate = &templ("animatedTemplate", VideoStickerPostprocess{});
        // GIF and video stickers share one component type and differ only in their template
        // object.
        e.gifStickerTemplate = &templ("gifTemplate", VideoStickerPostprocess{});
        e.textTemplate = &templ("textTemplate", TextPostprocess{});

        auto button = [&](const std::string& name, Transform* parent = nullptr) -> Button& {
            auto& go = Ui(name, parent);
            go.AddComponent<Image>();
            return go.AddComponent<Button>();
        };
        // The editor's controls, hidden while its camera renders the picture.
        Transform* controls = &e.postprocessUI->transform();
        // Both top buttons are placed at 2000 / 2 - 100 = 900 above the middle. The long text
        // tests count on this when they expect text to stay below 850.
        e.deleteActivePostProcElButton = &button("delete", controls);
        e.deactivatePostProcElButton = &button("deselect", controls);
        // Over the picture at the screen's top, as the scene places them.
        for (Button* top : {e.deleteActivePostProcElButton.get(), e.deactivatePostProcElButton.get()})
            AsRectTransform(top->transform())->SetAnchoredPosition({0, kScreenH / 2.0f - 100});
        e.addTextButton = &button("addText", controls);
        e.addStickerButton = &button("addSticker", controls);

        auto& saveGo = Ui("saveButton", &e.postprocessUI->transform());
        save = &saveGo.AddComponent<SaveButton>();
        save->saveButton = &button("save", &saveGo.transform());
        save->saveButtonPanel = &Ui("saveMenu", &saveGo.transform());
        save->cancelButton = &button("menuCancel", &saveGo.transform());
        save->gifButton = &button("gif", &save->saveButtonPanel->transform());
        save->videoButton = &button("video", &save->saveButtonPanel->transform());
        save->gifSeletor = &Ui("gifMark", &save->saveButtonPanel->transform());
        save->videoSeletor = &Ui("videoMark", &save->saveButtonPanel->transform());
        // The menu with the GIF and video choices starts closed.
        save->saveButtonPanel->SetActive(false);
        e.saveButton = save;

        auto& cropGo = GameObject::Create("PostprocessCroppimgManager");
        crop = &cropGo.AddComponent<PostprocessCroppimgManager>();
        // The manager holds the button's game object, not the Button, so tests fetch the component
        // from it before they raise a click.
        crop->croppingButton = &button("cropButton", controls).gameObject();
        crop->imageCropper = &GameObject::Create("cropScreen").AddComponent<TestImgCropping>();
        e.postprocessCroppimgManager = crop;

        auto& pickerGo = Ui("stickerPicker");
        picker = &pickerGo.AddComponent<StickersPanelController>();
        picker->panel = &Ui("pickerPanel", &pickerGo.transform());

        auto& cancelGo = Ui("cancel", &e.postprocessUI->transform());
        cancelGo.AddComponent<Image>();
        cancelGo.AddComponent<Button>();
        cancel = &cancelGo.AddComponent<CancelButtonScript>();
        cancel->saveButton = save;

        auto& camGo = GameObject::Create("recordingCamera");
        auto& cam = camGo.AddComponent<Camera>();
        // The orthographic size is half the visible height: 1000 units up and down cover the 2000
        // of the screen, which gives one unit per pixel.
        cam.orthographic = true;
        cam.orthographicSize = kScreenH / 2.0f;
        // At (500, 1000), the middle of a 1000 by 2000 area whose corner is at the origin.
        camGo.transform().SetPosition({kScreenW / 2.0f, kScreenH / 2.0f, -10});
        // One camera fills both roles, the recording and the overlays.
        e.recordingCamera = &cam;
        e.overlaysCamera = &cam;
        e.canvasRect = AsRectTransform(canvas->transform());
        // Lets the components go through a first frame with their references already set, before
        // Record subscribes.
        Frames(1);
    }

    void Record() {
        ComplexRecordingController::ShowLoadingPanel->Add([this](bool on) { loading.push_back(on); });
        // An error raised without a text is kept as an empty string, so the size of `errors` still
        // counts it. The second argument is not recorded.
        ComplexRecordingController::ShowError->Add(
            [this](std::optional<std::string> text, bool) { errors.push_back(text.value_or("")); });
        // These handlers and the ones below push into one vector, so a test can check the order
        // across different events.
        ModeController::RemoveFilters.Create().Add([this] { events.push_back("RemoveFilters"); });
        ModeController::DestroyAllMasks.Create().Add([this] { events.push_back("DestroyAllMasks"); });
        ModeController::ExternalOpenPecordingPanelPrevirosState.Create().Add(
            [this] { events.push_back("PrevState"); });
        ModeController::ExternalOpenRecordingPanel.Create().Add(
            [this](bool front, bool ar, bool clear, bool force) {
                // The four flags become digits in the order front, ar, clear, force: true, false,
                // true, false gives "OpenRecordingPanel 1010".
                events.push_back(std::string("OpenRecordingPanel ") + (front ? "1" : "0") + (ar ? "1" : "0") +
                                 (clear ? "1" : "0") + (force ? "1" : "0"));
            });
    }

    // A new w x h RGBA picture with a colour gradient.
    static Texture2D& Picture(int w, int h) {
        auto& t = AssetStore::Create<Texture2D>(w, h);
        auto px = t.GetRawTextureData();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Rows follow each other at four bytes a pixel: in a picture 120 wide, pixel (30,
                // 10) starts at (10 * 120 + 30) * 4 = 4920. The cast comes first so that the
                // product is computed in size_t, not int.
                size_t o = (static_cast<size_t>(y) * w + x) * 4;
                // Red grows from 0 in the first column to 255 in the last; at x = 30 of 120 it is
                // 7650 / 119 = 64. The max keeps a picture one pixel wide from dividing by zero.
                px[o] = static_cast<uint8_t>(x * 255 / std::max(1, w - 1));
                // Green does the same by row, so a pixel's colour tells where it came from, which
                // the crop test uses to check the cut's corner.
                px[o + 1] = static_cast<uint8_t>(y * 255 / std::max(1, h - 1));
                px[o + 2] = 128;
                px[o + 3] = 255;
            }
        // Has to follow the loop, which writes straight into the raw pixel data.
        t.Apply();
        return t;
    }

    // Opens a still picture and lets the 1 s opening pass.
    Texture2D& OpenStill(int w, int h) {
        auto& tex = Picture(w, h);
        editor->StartPostprocess(tex);
        // A tenth of a second over the pass, so that it has ended when the test goes on.
        Seconds(1.1);
        // The very texture given to the editor, so tests can compare it by address or by pixel.
        return tex;
    }

    static std::filesystem::path Ffmpeg() {
        auto p = testing_support::FindOnPath("ffmpeg");
        // The fallback is not checked for existence; if nothing is there, the run fails and the
        // caller reports it.
        return p ? *p : std::filesystem::path("/usr/bin/ffmpeg");
    }
    // Media fixtures made with ffmpeg itself.
    std::filesystem::path MakeVideo(const std::string& name, int w, int h, double seconds = 1,
                                    const std::vector<std::string>& extra = {}) {
        auto out = root() / name;
        std::vector<std::string> args{
            "-y",
            "-v",
            "error",
            "-f",
            "lavfi",
            "-i",
            "testsrc=size=" + std::to_string(w) + "x" + std::to_string(h) + ":rate=10",
            "-t",
            std::to_string(seconds),
            "-pix_fmt",
            "yuv420p"};
        // Added after the input and before the output path, where ffmpeg reads them as options for
        // the output file.
        args.insert(args.end(), extra.begin(), extra.end());
        args.push_back(out.string());
        // A failed run is reported but does not stop the test, and the path is returned all the
        // same.
        EXPECT_EQ(testing_support::RunProgram(Ffmpeg(), args), 0) << "making " << name;
        return out;
    }
    // A copy of `plain` whose video stream carries the tag `rotate=N`; the tag's clockwise turn, as
    // the gallery reads it back, brought into 0 to 359 (-1 when it cannot be made or read).
    int TagRotation(const std::filesystem::path& plain, const std::string& tag, std::filesystem::path& out) {
        // Named by the value after the equals sign: "rotate=-90" gives "turned_-90.mp4". A tag
        // without one is used whole, since npos + 1 wraps to 0. `out` is set even when -1 is
        // returned.
        out = root() / ("turned_" + tag.substr(tag.find('=') + 1) + ".mp4");
        // The streams are copied, not encoded again, so the frames stay as they were and only the
        // metadata tells of the turn.
        if (testing_support::RunProgram(Ffmpeg(), {"-y", "-v", "error", "-i", plain.string(), "-c", "copy",
                                                   "-metadata:s:v", tag, out.string()}) != 0)
            return -1;
        auto props = platform::Gallery::GetVideoProperties(out);
        // The remainder keeps its sign in C++, hence the added 360: -90 becomes 270, and 360
        // becomes 0.
        return props ? ((props->rotation % 360) + 360) % 360 : -1;
    }
    // The default half second at 10 frames a second gives about five frames, enough for an
    // animation.
    std::filesystem::path MakeGif(const std::string& name, int w, int h, double seconds = 0.5) {
        auto out = root() / name;
        EXPECT_EQ(testing_support::RunProgram(
                      Ffmpeg(), {"-y", "-v", "error", "-f", "lavfi", "-i",
                                 "testsrc=size=" + std::to_string(w) + "x" + std::to_string(h) + ":rate=10",
                                 "-t", std::to_string(seconds), out.string()}),
                  0)
            << "making " << name;
        return out;
    }

    std::vector<std::filesystem::path> AlbumFiles() const {
        std::vector<std::filesystem::path> out;
        std::error_code ec;
        // With the error code, an album folder that does not exist yet gives an empty list instead
        // of an exception. Directory order is unspecified, so tests should not rely on which file
        // comes first.
        for (auto& entry : std::filesystem::directory_iterator(root() / "gallery" / "Velmorant", ec))
            out.push_back(entry.path());
        return out;
    }
    // Instance() must not be null when this is called.
    SharingPageController& Page() { return *SharingPageController::Instance(); }

    bool ElementsIntact(size_t count) const {
        // The count must match exactly, and then each entry must still refer to an element; a list
        // of the right length with a dead entry fails.
        if (editor->postprocessElementsInScene.size() != count) return false;
        for (auto& e : editor->postprocessElementsInScene)
            if (!e) return false;
        return true;
    }

    // Filled by Build and not owned here: the components belong to their game objects.
    Canvas* canvas = nullptr;
    PostprocessController* editor = nullptr;
    SaveButton* save = nullptr;
    PostprocessCroppimgManager* crop = nullptr;
    StickersPanelController* picker = nullptr;
    CancelButtonScript* cancel = nullptr;
    // One entry for each raise, in order, so a test can see the loading panel go on and off again.
    std::vector<bool> loading;
    std::vector<std::string> errors;
    std::vector<std::string> events;

private:
    int savedW_, savedH_;
    float savedDpi_;
};

}  // namespace editor_testing
