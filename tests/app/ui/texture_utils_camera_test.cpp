#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/asset.h"
#include "engine/core/game_object.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/material.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/mesh_filter.h"
#include "engine/gfx/render_texture.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/texture2d.h"
#include "engine/gui/canvas.h"
#include "engine/gui/rect_transform.h"
#include "engine/gui/text.h"
#include "support/engine_fixture.h"
#include "ui/utils/texture_utils.h"

using namespace engine;
using UniUtils::TextureUtils;

namespace {
constexpr Color32 kWhite{255, 255, 255, 255}, kBackground{10, 20, 30, 255};

class CameraTextureTest : public testing_support::EngineTest {
protected:
    CameraTextureTest() : savedW_(Screen::width()), savedH_(Screen::height()), savedDpi_(Screen::dpi()) {}
    ~CameraTextureTest() override { Screen::Configure(savedW_, savedH_, savedDpi_); }

    // An orthographic camera at z = -10 looking along +Z with its own (untouched) target.
    Camera& MakeCamera(Vector3 position, float halfHeight, Color background = Color(kBackground)) {
        GameObject& go = GameObject::Create("camera");
        Camera& camera = go.AddComponent<Camera>();
        camera.orthographic = true;
        camera.orthographicSize = halfHeight;
        camera.backgroundColor = background;
        camera.clearFlags = CameraClearFlags::SolidColor;
        camera.targetTexture = &AssetStore::Create<RenderTexture>(4, 4);
        go.transform().SetPosition(position);
        return camera;
    }
    // A white w x h rectangle facing the camera, centred at (x, y, 0).
    void WhiteRect(float x, float y, float w, float h) {
        Mesh& mesh = AssetStore::Create<Mesh>("rect");
        mesh.SetVertices({{-w / 2, -h / 2, 0}, {-w / 2, h / 2, 0}, {w / 2, h / 2, 0}, {w / 2, -h / 2, 0}});
        mesh.SetTriangles({0, 1, 2, 0, 2, 3});
        Material& material = AssetStore::Create<Material>("Unlit/Color");
        material.SetColor(Color(kWhite));
        GameObject& go = GameObject::Create("rect");
        go.AddComponent<MeshFilter>().sharedMesh = &mesh;
        go.AddComponent<MeshRenderer>().SetSharedMaterial(&material);
        go.transform().SetPosition({x, y, 0});
    }
    RectTransform& Rect(Vector2 size, Vector2 anchorMin = {0.5f, 0.5f}, Vector2 anchorMax = {0.5f, 0.5f}) {
        auto* rect = AsRectTransform(CreateUIObject("recording").transform());
        rect->SetAnchorMin(anchorMin);
        rect->SetAnchorMax(anchorMax);
        rect->SetSizeDelta(size);
        return *rect;
    }
    static Color32 Px(const Texture& t, int x, int y) { return Color32(t.GetPixel(x, y)); }

private:
    int savedW_, savedH_;
    float savedDpi_;
};
}  // namespace

TEST_F(CameraTextureTest, ScreenViewIsCutToTheRectAspectAroundTheVerticalCentre) {
    Screen::Configure(1080, 2160, 400);
    Camera& camera = MakeCamera({0, 0, -10}, 1);
    Ref<RenderTexture> own = camera.targetTexture;
    std::vector<Camera*> cameras{&camera};
    Texture2D* full = TextureUtils::RenderTextureFromCamera(cameras, &Rect({1080, 1080}), 1024);
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->width(), 512);
    EXPECT_EQ(full->height(), 512);
    EXPECT_EQ(camera.targetTexture, own) << "the camera gets its own target back";

    // The upper half of the view is white: a square band around the middle shows it in its upper half.
    Screen::Configure(100, 200, 160);
    WhiteRect(0, 0.5f, 10, 1);
    Texture2D* band = TextureUtils::RenderTextureFromCamera(cameras, &Rect({300, 300}), 64, true);
    ASSERT_NE(band, nullptr);
    ASSERT_EQ(band->width(), 32);
    ASSERT_EQ(band->height(), 32);
    EXPECT_EQ(Px(*band, 16, 24), kWhite);
    EXPECT_EQ(Px(*band, 16, 8), kBackground);

    // A wide rect: 32 x 16 rows 24..40 of the 64-row view.
    Texture2D* wide = TextureUtils::RenderTextureFromCamera(cameras, &Rect({400.9f, 200.9f}), 64);
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide->width(), 32);
    EXPECT_EQ(wide->height(), 16);
    EXPECT_EQ(Px(*wide, 16, 12), kWhite);
    EXPECT_EQ(Px(*wide, 16, 4), kBackground);
}

// On a landscape screen the side is the wider one: a photo of a 1920 x 1080 screen at 4096 is
// 4096 x 2304, not 7281 wide.
TEST_F(CameraTextureTest, ALandscapeScreenPutsTheSideOnItsWidth) {
    Screen::Configure(1920, 1080, 400);
    Camera& camera = MakeCamera({0, 0, -10}, 1);
    std::vector<Camera*> cameras{&camera};
    Texture2D* photo = TextureUtils::RenderTextureFromCamera(cameras, &Rect({1920, 1080}), 256);
    ASSERT_NE(photo, nullptr);
    EXPECT_EQ(photo->width(), 256);
    EXPECT_EQ(photo->height(), 144);
}

TEST_F(CameraTextureTest, CamerasRenderInListOrderIntoOneSource) {
    Screen::Configure(100, 100, 160);
    Camera& first = MakeCamera({0, 0, -10}, 1, Color(1, 0, 0, 1));
    Camera& second = MakeCamera({0, 0, -10}, 1, Color(0, 0, 1, 1));
    // The second keeps what the first drew and adds the white rect over the right half.
    second.clearFlags = CameraClearFlags::Depth;
    second.cullingMask = 1 << 3;
    WhiteRect(5, 0, 10, 10);
    GameObject::Find("rect")->layer = 3;
    first.cullingMask = 1 << 0;
    std::vector<Camera*> cameras{&first, nullptr, &second};
    Texture2D* out = TextureUtils::RenderTextureFromCamera(cameras, &Rect({100, 100}), 16);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(Px(*out, 4, 8), Color32(255, 0, 0, 255));
    EXPECT_EQ(Px(*out, 12, 8), kWhite);
    EXPECT_EQ(first.targetTexture->width(), 4);
    EXPECT_EQ(second.targetTexture->width(), 4);
}

TEST_F(CameraTextureTest, AnchoredAreaIsExactlyWhatIsKept) {
    Screen::Configure(200, 100, 160);
    Camera& camera = MakeCamera({0, 0, -10}, 1);
    // The view is 4 x 2 units; white over its left half, top quarter.
    WhiteRect(-5, 0.75f, 10, 0.5f);
    std::vector<Camera*> cameras{&camera};
    RectTransform& rect = Rect({0, 0}, {0.25f, 0.5f}, {0.75f, 1.0f});
    Texture2D* out = TextureUtils::RenderTextureFromCameraByAnchors(cameras, &rect, 64);
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(out->width(), 64);
    ASSERT_EQ(out->height(), 32);
    EXPECT_EQ(Px(*out, 10, 24), kWhite);
    EXPECT_EQ(Px(*out, 10, 8), kBackground);
    EXPECT_EQ(Px(*out, 50, 24), kBackground);

    struct Case {
        Vector2 lo, hi;
        int side, width, height;
    };
    // 100 x 50 screen pixels -> 64 x 32; 20 x 30 -> 42 x 64 (42.67 truncated); a square -> side x side.
    for (const Case& c : {Case{{0.25f, 0.5f}, {0.75f, 1}, 64, 64, 32}, Case{{0, 0}, {0.1f, 0.3f}, 64, 42, 64},
                          Case{{0, 0}, {0.5f, 1}, 20, 20, 20}}) {
        Texture2D* t =
            TextureUtils::RenderTextureFromCameraByAnchors(cameras, &Rect({0, 0}, c.lo, c.hi), c.side);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->width(), c.width) << c.hi.x << "," << c.hi.y;
        EXPECT_EQ(t->height(), c.height) << c.hi.x << "," << c.hi.y;
    }
}

TEST_F(CameraTextureTest, MissingCamerasOrRectGiveNothing) {
    Screen::Configure(100, 100, 160);
    Camera& camera = MakeCamera({0, 0, -10}, 1);
    std::vector<Camera*> none, one{&camera};
    RectTransform& rect = Rect({10, 10});
    size_t assets = AssetStore::Count();
    EXPECT_EQ(TextureUtils::RenderTextureFromCamera(none, &rect, 64), nullptr);
    EXPECT_EQ(TextureUtils::RenderTextureFromCamera(one, nullptr, 64), nullptr);
    EXPECT_EQ(TextureUtils::RenderTextureFromCameraByAnchors(none, &rect, 64), nullptr);
    EXPECT_EQ(TextureUtils::RenderTextureFromCameraByAnchors(one, nullptr, 64), nullptr);
    EXPECT_EQ(TextureUtils::RenderTextureFromCameraByAnchors(one, &rect, 64), nullptr)
        << "anchors span nothing";
    EXPECT_EQ(AssetStore::Count(), assets);
    // A successful call leaves only its result behind.
    Texture2D* out = TextureUtils::RenderTextureFromCamera(one, &rect, 8);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(AssetStore::Count(), assets + 1);
}

namespace {
// A root canvas of the screen seen whole by an orthographic camera, with a text in its middle.
class TextTextureTest : public CameraTextureTest {
protected:
    TextTextureTest() {
        Screen::Configure(200, 100, 160);
        GameObject& canvasObject = CreateUIObject("canvas");
        canvasObject.AddComponent<Canvas>();
        canvas = AsRectTransform(canvasObject.transform());
        canvas->Resync();
        GameObject& textObject = CreateUIObject("text", canvas);
        textObject.AddComponent<Text>();
        text = AsRectTransform(textObject.transform());
        text->SetSizeDelta({75, 12.5f});  // 0.375 x 0.125 of the view
        camera = &MakeCamera({100, 50, -10}, 50);
        camera->targetTexture = nullptr;  // the screen's aspect
    }
    RectTransform* canvas = nullptr;
    RectTransform* text = nullptr;
    Camera* camera = nullptr;
};
}  // namespace

// A text larger than the camera's view is drawn whole at twice the canvas resolution, never shrunk:
// the camera is framed on its unrotated rectangle for the render, and camera and text are put back.
TEST_F(TextTextureTest, TextIsRenderedWholeAtTwiceTheCanvasAndPutBack) {
    ASSERT_EQ(canvas->sizeDelta(), Vector2(200, 100));
    const Vector3 position{30, -20, 0}, scale{8, 8, 1};
    const Quaternion rotation = Quaternion::Euler(0, 0, 30);
    text->SetLocalPosition(position);
    text->SetRotation(rotation);
    text->SetLocalScale(scale);
    WhiteRect(50, 50, 100, 100);  // the left half of the canvas
    size_t assets = AssetStore::Count();

    Texture2D* out = TextureUtils::CreateTextureFromText(*camera, *text, *canvas);
    ASSERT_NE(out, nullptr);
    // 600 x 100 canvas units around the canvas centre (100, 50), so from x = -200 to 400.
    EXPECT_EQ(out->width(), 1200);
    EXPECT_EQ(out->height(), 200);
    EXPECT_EQ(Px(*out, 300, 100), kBackground) << "left of the canvas";
    EXPECT_EQ(Px(*out, 500, 100), kWhite) << "the canvas's left half";
    EXPECT_EQ(Px(*out, 700, 100), kBackground) << "its right half";
    EXPECT_EQ(AssetStore::Count(), assets + 1) << "the temporary render texture is gone";

    EXPECT_EQ(text->localPosition(), position);
    EXPECT_EQ(text->localScale(), scale);
    EXPECT_NEAR(Quaternion::Angle(text->rotation(), rotation), 0, 1e-3);
    EXPECT_FALSE(camera->targetTexture) << "the camera's own target (none) is back";
    EXPECT_EQ(camera->transform().position(), Vector3(100, 50, -10));
    EXPECT_EQ(camera->orthographicSize, 50);
}

// A text far larger than any output keeps its shape at the largest text texture's size.
TEST_F(TextTextureTest, AHugeTextIsHeldToTheLargestTexture) {
    text->SetLocalScale({400, 400, 1});  // 30000 x 5000 canvas units
    Texture2D* out = TextureUtils::CreateTextureFromText(*camera, *text, *canvas);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->width(), TextureUtils::kMaxTextSide);
    EXPECT_EQ(out->height(), TextureUtils::kMaxTextSide / 6);
    EXPECT_EQ(text->localScale(), Vector3(400, 400, 1));
}
