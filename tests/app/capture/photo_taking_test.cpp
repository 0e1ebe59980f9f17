/*
 * Takes photos by raising the shutter event and inspects the pixels that reach the editor
 * callback. The scene has one bright square off centre, so a turned picture is recognised by the
 * quarter in which the square ends up. A press makes the controller render its camera list, crop
 * to the frame and hand over a texture, which the callback stores in received. The tests clear
 * that pointer before a press and destroy the texture after checking it, because the fixture keeps
 * just the latest one.
 */
#include <gtest/gtest.h>

#include <optional>

#include "capture/photo/photo_taking_controller.h"
#include "capture/shutter/recording_button.h"
#include "capture/video/recording_panel_activator.h"
#include "engine/core/application.h"
#include "engine/core/asset.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/material.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/mesh_filter.h"
#include "engine/gfx/render_texture.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/texture2d.h"
#include "engine/gui/canvas.h"
#include "engine/gui/rect_transform.h"
#include "backend/analytics/facebook_initializer.h"
#include "shell/modes/mode_controller.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

constexpr Color32 kWhite{255, 255, 255, 255};

// A photo of a scene whose only bright spot is a square in the upper left of the view.
class PhotoTakingTest : public testing_support::EngineTest {
protected:
    PhotoTakingTest() : savedW_(Screen::width()), savedH_(Screen::height()), savedDpi_(Screen::dpi()) {
        // Screen settings are global, so the initialisers save them before this call and the
        // destructor puts them back. The 1080 x 2340 shape decides the proportions of the picture
        // before it is cropped.
        Screen::Configure(1080, 2340, 400);
    }
    ~PhotoTakingTest() override {
        Screen::Configure(savedW_, savedH_, savedDpi_);
        Input::SetDeviceOrientation(DeviceOrientation::Portrait);
    }

    void Build() {
        GameObject& camGo = GameObject::Create("camera");
        Camera& camera = camGo.AddComponent<Camera>();
        camera.orthographic = true;
        camera.orthographicSize = 10;
        // 0.1 is about 26 of 255, far below the 200 that BrightQuarter counts as bright, so the
        // background cannot shift the measured centre.
        camera.backgroundColor = Color{0.1f, 0.1f, 0.1f, 1};
        camera.clearFlags = CameraClearFlags::SolidColor;
        // The photo does not take its size from this target: the picture is expected to be about
        // 110 x 195, not 4 x 4.
        camera.targetTexture = &AssetStore::Create<RenderTexture>(4, 4);
        camGo.transform().SetPosition({0, 0, -10});

        // Upper left of the centred capture band (the view is 20 high, about 9.2 wide).
        Mesh& mesh = AssetStore::Create<Mesh>("square");
        mesh.SetVertices({{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}});
        mesh.SetTriangles({0, 1, 2, 0, 2, 3});
        Material& material = AssetStore::Create<Material>("Unlit/Color");
        material.SetColor(Color(kWhite));
        GameObject& square = GameObject::Create("square");
        square.AddComponent<MeshFilter>().sharedMesh = &mesh;
        square.AddComponent<MeshRenderer>().SetSharedMaterial(&material);
        // The square covers x from -4 to -2 and y from 5 to 7. The band is about 9.2 wide and 9.2
        // * 16 / 9 = 16.4 high, so it reaches 4.6 sideways and 8.2 upwards, and the crop leaves
        // the square whole.
        square.transform().SetPosition({-3, 6, 0});

        auto* rect = AsRectTransform(CreateUIObject("frame").transform());
        rect->SetSizeDelta({1080, 1920});

        RecordingPanelActivator::Instance()->CurrentRecordingPanelType = RecordingPanelType::Masks;
        auto& go = GameObject::Create("PhotoTaking");
        photo = &go.AddComponent<PhotoTakingController>();
        photo->renderingCameras = {&camera};
        photo->photoRect = rect;
        photo->photoWiderSideSize = 240;
        photo->cameraSound = &go.AddComponent<AudioSource>();
        // Takes the editor's place at the end of the hand-over. The tests destroy the picture
        // themselves, so received must be reset before it is looked at again.
        photo->editorEntry = [this](Texture2D& picture, RecordingPanelType kind) {
            received = &picture;
            receivedKind = kind;
        };
        photo->OnPhotoTaken.Add([this] {
            ++taken;
            EXPECT_TRUE(received) << "raised after the hand-over";
        });
        ModeController::ExternalCloseRecordingPanel.Create().Add([this] { ++closed; });
        FacebookInitializer::FB_PhotoCreatedEvent.Create().Add([this] { ++analytics; });
        Frames(1);
    }

    // Where the bright square lies: which quarter of the picture holds its centre.
    static std::pair<bool, bool> BrightQuarter(const Texture2D& t) {
        // Averages the positions of the bright pixels. Row 0 is the bottom of the texture, so a
        // larger y means upper. EXPECT_GT reports a picture without bright pixels but does not
        // return, so the tests of n below are what prevent a division by zero.
        long sx = 0, sy = 0, n = 0;
        for (int y = 0; y < t.height(); ++y)
            for (int x = 0; x < t.width(); ++x)
                if (Color32(t.GetPixel(x, y)).r > 200) sx += x, sy += y, ++n;
        EXPECT_GT(n, 0);
        return {n && sx / n < t.width() / 2, n && sy / n >= t.height() / 2};  // left, upper
    }

    PhotoTakingController* photo = nullptr;
    Texture2D* received = nullptr;
    std::optional<RecordingPanelType> receivedKind;
    int taken = 0, closed = 0, analytics = 0;

private:
    int savedW_, savedH_;
    float savedDpi_;
};

TEST_F(PhotoTakingTest, TurnsThePictureUprightForTheWayTheDeviceIsHeld) {
    Build();
    struct Case {
        DeviceOrientation device;
        bool sidesExchanged;
        bool left, upper;  // where the upper-left square ends up
    };
    // 240 high and 1080/2340 of that wide, cut to the 9:16 band: about 110 x 195.
    int w = 0, h = 0;
    // Portrait has to stay first, because its size becomes the reference for the other cases. A
    // clockwise turn makes 110 x 195 into 195 x 110 and moves the square from the upper left to
    // the upper right. Upside down is expected to match the upright shot.
    for (auto c : {Case{DeviceOrientation::Portrait, false, true, true},
                   Case{DeviceOrientation::LandscapeRight, true, false, true},  // clockwise
                   Case{DeviceOrientation::LandscapeLeft, true, true, false},   // counter-clockwise
                   Case{DeviceOrientation::PortraitUpsideDown, false, true, true}}) {
        SCOPED_TRACE(int(c.device));
        Input::SetDeviceOrientation(c.device);
        Frames(1);
        received = nullptr;
        int before = taken;
        RecordingButton::onPhotoButtonPressed.RaiseIfExists();
        ASSERT_TRUE(received);
        if (w == 0) {  // the upright shot
            w = received->width(), h = received->height();
            EXPECT_NEAR(w, 110, 1);
            EXPECT_NEAR(h, 195, 2);
        }
        EXPECT_EQ(receivedKind, RecordingPanelType::Masks);
        EXPECT_EQ(taken, before + 1);
        EXPECT_EQ(received->width(), c.sidesExchanged ? h : w);
        EXPECT_EQ(received->height(), c.sidesExchanged ? w : h);
        EXPECT_EQ(BrightQuarter(*received), std::make_pair(c.left, c.upper));
        Object::DestroyImmediate(received);
    }
    EXPECT_EQ(closed, 4);
    EXPECT_EQ(analytics, 4);
    EXPECT_EQ(photo->cameraSound->calls.size(), 4u);

    // Disabled, it ignores the shutter.
    photo->SetEnabled(false);
    // The pointer still refers to the last picture, already destroyed, so without this reset the
    // check below would fail even when no photo is taken.
    received = nullptr;
    RecordingButton::onPhotoButtonPressed.RaiseIfExists();
    EXPECT_FALSE(received);
}

// The list holds every mode's cameras; one switched off (its object or itself) adds nothing.
TEST_F(PhotoTakingTest, CamerasSwitchedOffAddNothing) {
    Build();
    Camera& over = GameObject::Create("overCamera").AddComponent<Camera>();
    over.clearFlags = CameraClearFlags::SolidColor;
    over.backgroundColor = Color{0, 0, 1, 1};
    // Drawn after the scene camera, this one's solid clear turns the corner pixel blue. The scene
    // alone gives that pixel a blue of about 26, so a single pixel tells whether the camera took
    // part.
    over.depth = 2;
    photo->renderingCameras.emplace_back(&over);
    struct Case {
        bool objectOn, cameraOn, drawn;
    };
    // The last case switches both on and expects blue, which shows that the first two pass because
    // of the switches and not because the camera cannot draw.
    for (auto c : {Case{false, true, false}, Case{true, false, false}, Case{true, true, true}}) {
        SCOPED_TRACE(testing::Message() << c.objectOn << c.cameraOn);
        over.gameObject().SetActive(c.objectOn);
        over.SetEnabled(c.cameraOn);
        received = nullptr;
        RecordingButton::onPhotoButtonPressed.RaiseIfExists();
        ASSERT_TRUE(received);
        const Color32 corner(received->GetPixel(0, 0));
        EXPECT_EQ(corner.b > 200, c.drawn);
        if (!c.drawn) EXPECT_EQ(BrightQuarter(*received), std::make_pair(true, true));
        Object::DestroyImmediate(received);
    }
}

}  // namespace
