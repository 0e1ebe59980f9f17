#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "capture/gif/imgae_gif_camera.h"
#include "capture/gif/pro_gif_conroller.h"
#include "engine/core/application.h"
#include "engine/core/asset.h"
#include "engine/core/game_object.h"
#include "engine/data/prefs.h"
#include "engine/gfx/render_texture.h"
#include "engine/gui/canvas.h"
#include "engine/media/gif_decoder.h"
#include "hub/complex_recording_controller.h"
#include "capture/editor/postprocess_controller.h"
#include "support/engine_fixture.h"
#include "support/step_until.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class GifCaptureTest : public testing_support::EngineTest {
protected:
    GifCaptureTest() {
        auto& go = GameObject::Create("Gif");
        camera_ = &GameObject::Create("GifCam").AddComponent<Camera>();
        camera_->clearFlags = CameraClearFlags::SolidColor;
        camera_->backgroundColor = Color{0, 0.5f, 1, 1};
        gif_ = &go.AddComponent<ProGifConroller>();
        gif_->recordingCamera = camera_;
        text_ = &CreateUIObject("Progress").AddComponent<Text>();
        text_->gameObject().SetActive(false);
        blocker_ = &CreateUIObject("Blocker").AddComponent<Image>();
        blocker_->gameObject().SetActive(false);
        gif_->progressText = text_;
        gif_->uiActionsBlockerImage = blocker_;
    }
    // The camera's pixel size is its target's.
    void CameraPixels(int w, int h) { camera_->targetTexture = &AssetStore::Create<RenderTexture>(w, h, 0); }
    bool shown() const { return text_->gameObject().activeSelf() && blocker_->gameObject().activeSelf(); }

    Camera* camera_;
    ProGifConroller* gif_;
    Text* text_;
    Image* blocker_;
};

// Rate and size by length and camera shape, the 5 and 8 s boundaries included.
TEST_F(GifCaptureTest, SetFPSbyLengsPicksRateAndSize) {
    struct Case {
        float seconds;
        int cw, ch;
        int fps, width, height;
    };
    const Case cases[] = {
        {3, 1080, 1920, 25, 288, 512}, {6, 1920, 1080, 20, 512, 288}, {10, 1080, 1920, 15, 288, 512},
        {4.99f, 720, 720, 25, 512, 512}, {5, 1080, 1920, 20, 288, 512}, {7.99f, 1080, 1920, 20, 288, 512},
        {2, 1000, 3000, 25, 170, 512},   {8, 1920, 1080, 15, 512, 288},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.seconds) + " s, " + std::to_string(c.cw) + "x" + std::to_string(c.ch));
        CameraPixels(c.cw, c.ch);
        gif_->SetFPSbyLengs(c.seconds);
        EXPECT_EQ(gif_->m_Fps, c.fps);
        EXPECT_EQ(gif_->m_Width, c.width);
        EXPECT_EQ(gif_->m_Height, c.height);
        EXPECT_FLOAT_EQ(gif_->m_Duration, c.seconds);
        EXPECT_EQ(gif_->m_Quality, 10);
        EXPECT_EQ(gif_->m_Loop, 0);
        EXPECT_FALSE(gif_->m_AutoAspect);
        EXPECT_EQ(gif_->m_AspectRatio.x, static_cast<float>(c.cw));
        EXPECT_EQ(gif_->m_AspectRatio.y, static_cast<float>(c.ch));
    }
    // A camera without a pixel size keeps the size and aspect it had.
    CameraPixels(0, 0);
    gif_->SetFPSbyLengs(6);
    EXPECT_EQ(gif_->m_Fps, 20);
    EXPECT_EQ(gif_->m_Width, 512);
    EXPECT_EQ(gif_->m_Height, 288);
    EXPECT_EQ(gif_->m_AspectRatio.x, 1920.0f);
}

TEST_F(GifCaptureTest, SettingsAndTexts) {
    gif_->SetMaxSideResolution(1000);
    EXPECT_EQ(gif_->MaxSideResolution(), 512);
    gif_->SetMaxSideResolution(50);
    EXPECT_EQ(gif_->MaxSideResolution(), 128);
    EXPECT_EQ(ProGifConroller::GeneratingText(0.4f), " GENERATING ... 40%");
    EXPECT_EQ(ProGifConroller::GeneratingText(1), " GENERATING ... 100%");
}

// Start shows the blocker with its text; the save shows the percentage; the file lands in the album
// as a GIF and is announced after the stored key took its path.
TEST_F(GifCaptureTest, RecordsSavesIntoTheAlbumAndAnnounces) {
    CameraPixels(1080, 1920);
    int started = 0;
    gif_->_OnStartRecord.Add([&] { ++started; });
    std::vector<std::string> announced, texts;
    std::string keyWhenAnnounced;
    ProGifConroller::OnVideoWasExported->Add([&](const std::string& path) {
        announced.push_back(path);
        keyWhenAnnounced = Prefs::GetString(ProGifConroller::kLastGifPathKey);
    });
    gif_->SetFPSbyLengs(1);
    gif_->m_Width = 36;  // a small GIF of the same shape
    gif_->m_Height = 64;
    gif_->StartGifRecording();
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(shown());
    EXPECT_EQ(text_->text(), ProGifConroller::kRecordingText);
    Seconds(1.2);
    gif_->StopRecordingGif();
    gif_->StopRecordingGif();  // a second tap while saving leaves the save alone
    ASSERT_TRUE(testing_support::StepUntil(eng(), [&] {
        if (text_->gameObject().activeSelf()) texts.push_back(text_->text());
        return !announced.empty();
    }));
    // Progress arrives from the worker; the last one shown before the save lands depends on timing.
    ASSERT_FALSE(texts.empty());
    for (const auto& t : texts) EXPECT_TRUE(t == ProGifConroller::kRecordingText || t.starts_with(" GENERATING ... ")) << t;
    EXPECT_FALSE(shown());
    EXPECT_EQ(gif_->recorder(), nullptr);
    EXPECT_EQ(announced.front(), gif_->m_CurrentGifPath);
    EXPECT_EQ(keyWhenAnnounced, gif_->m_CurrentGifPath);
    const fs::path saved = gif_->m_CurrentGifPath;
    // Default names go to the millisecond.
    EXPECT_TRUE(std::regex_match(saved.filename().string(), std::regex(R"(gif_\d{4}(_\d{2}){5}_\d{3}\.gif)")))
        << saved;
    const fs::path album = root() / "gallery" / "Velmorant" / saved.filename();
    auto info = ReadGifInfo(album);
    ASSERT_TRUE(info.ok) << info.error;
    EXPECT_EQ(info.frameCount, 25);
    EXPECT_DOUBLE_EQ(info.frameDelay, 0.04);
    EXPECT_EQ(info.width, 36);
    EXPECT_EQ(info.height, 64);
}

TEST_F(GifCaptureTest, StopWithoutRecorderDoesNothing) {
    gif_->StopRecordingGif();
    EXPECT_FALSE(shown());
    EXPECT_EQ(gif_->recorder(), nullptr);
    gif_->PauseGifRecord();
    gif_->ResumeGifRecord();
}

// A recording that cannot be saved hides the blocker and the text and shows the error.
TEST_F(GifCaptureTest, FailedSaveHidesStatusAndShowsTheError) {
    std::vector<std::string> errors;
    ComplexRecordingController::ShowError->Add(
        [&](std::optional<std::string> message, bool) { errors.push_back(message.value_or("")); });
    CameraPixels(100, 100);
    gif_->SetFPSbyLengs(1);
    gif_->StartGifRecording();
    Seconds(0.5);
    // The persistent folder the GIF goes to is a file now.
    fs::remove_all(persistent());
    { std::ofstream(persistent()) << "x"; }
    gif_->StopRecordingGif();
    Frames(2);
    EXPECT_FALSE(shown());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("GIF"), std::string::npos) << errors[0];
    EXPECT_EQ(gif_->recorder(), nullptr);
    EXPECT_TRUE(gif_->m_CurrentGifPath.empty());
}

// The GIF camera is framed on the preview: by its height, or by its width when the preview is
// wider than the screen's shape.
TEST_F(GifCaptureTest, GifCameraFramesThePreview) {
    Screen::Configure(1000, 2000, 400);
    auto& canvasGo = CreateUIObject("EffectCanvas");
    auto& canvas = canvasGo.AddComponent<Canvas>();
    auto& canvasRect = *AsRectTransform(canvasGo.transform());
    canvasRect.SetAnchorMin({0.5f, 0.5f});
    canvasRect.SetAnchorMax({0.5f, 0.5f});
    canvasRect.SetSizeDelta({1000, 2000});
    auto& framing = GameObject::Create("Framing").AddComponent<ImgaeGifCamera>();
    framing.effectCanvas = &canvas;
    framing.imageGifCam = camera_;
    Frames(1);
    EXPECT_EQ(canvas.renderMode, Canvas::RenderMode::WorldSpace);
    auto& preview = *AsRectTransform(CreateUIObject("Preview", &canvasGo.transform()).transform());
    struct Case {
        Vector2 min, max;
        float orthographicSize;
    };
    const Case cases[] = {
        {{0.1f, 0.2f}, {0.9f, 0.7f}, 800},   // 800 x 1000, wider than 1:2: h = 800 * 2
        {{0.25f, 0.1f}, {0.75f, 0.9f}, 800},  // 500 x 1600, narrower: its own height
    };
    for (const Case& c : cases) {
        preview.SetAnchorMin(c.min);
        preview.SetAnchorMax(c.max);
        PostprocessController::OnSetRectToImage.RaiseIfExists(&preview);
        EXPECT_FLOAT_EQ(camera_->orthographicSize, c.orthographicSize);
    }
    framing.gameObject().SetActive(false);
    camera_->orthographicSize = 5;
    PostprocessController::OnSetRectToImage.RaiseIfExists(&preview);
    EXPECT_FLOAT_EQ(camera_->orthographicSize, 5) << "not listening while disabled";
}

}  // namespace
