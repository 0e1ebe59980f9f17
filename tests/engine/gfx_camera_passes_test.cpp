/*
 * Checks what a camera's render calls, in which order and on which texture: component callbacks
 * around the draw, with renderer features between them. The fixture places a red quad before a
 * camera with an 8 by 8 target. A recording component and a recording feature append lines to one
 * shared journal, which the tests compare with the expected sequence.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/game_object.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/material.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/mesh_filter.h"
#include "engine/gfx/render_texture.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/renderer_features.h"
#include "engine/gfx/texture2d.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

// Points at the running fixture's log from SetUp to TearDown. The recorders use it without a null
// check, so they must not run outside that span.
std::vector<std::string>* journal = nullptr;

// Records each call with the centre pixel of the camera's target at that moment; may redirect the
// camera into another texture for the render and put the first one back afterwards.
class Recorder : public Component, public CameraRenderCallbacks {
public:
    Ref<RenderTexture> redirectTo;
    Ref<RenderTexture> before;
    // The name is logged before the swap, so the journal shows the original target here and the
    // redirected one in OnPostRender.
    void OnPreRender() override {
        Camera& camera = *gameObject().GetComponent<Camera>();
        journal->push_back("pre " + camera.targetTexture->name());
        if (redirectTo) {
            before = camera.targetTexture;
            camera.targetTexture = redirectTo;
        }
    }
    void OnPostRender() override {
        Camera& camera = *gameObject().GetComponent<Camera>();
        journal->push_back("post " + camera.targetTexture->name());
        // Restored only after logging, so that the line names the texture the render really went
        // to.
        if (before) camera.targetTexture = before;
    }
    std::string typeName() const override { return "Recorder"; }
};

class Marker : public RendererFeature {
public:
    using RendererFeature::RendererFeature;
    // The red level at the centre shows whether the quad was already drawn into the texture handed
    // to the feature: 255 means it was.
    void Execute(Camera&, RenderTexture& target) override {
        Color32 c(target.GetPixel(target.width() / 2, target.height() / 2));
        journal->push_back(name() + " " + target.name() + " r" + std::to_string(c.r));
    }
};

class CameraPassesTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        // Set before anything can render, since callbacks and features write through this pointer.
        journal = &log;
        Mesh& mesh = AssetStore::Create<Mesh>("quad");
        mesh.SetVertices({{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}});
        mesh.SetTriangles({0, 1, 2, 0, 2, 3});
        Material& red = AssetStore::Create<Material>("Unlit/Color");
        red.SetColor(Color{1, 0, 0, 1});
        GameObject& quad = GameObject::Create("Quad");
        quad.AddComponent<MeshFilter>().sharedMesh = &mesh;
        quad.AddComponent<MeshRenderer>().SetSharedMaterial(&red);
        // At this place the quad covers the target's centre, pixel (4, 4), which the tests and the
        // marker feature read.
        quad.transform().SetPosition({0, 0, 5});
        GameObject& go = GameObject::Create("Camera");
        camera = &go.AddComponent<Camera>();
        camera->clearFlags = CameraClearFlags::SolidColor;
        screen = &Target("screen");
        camera->targetTexture = screen;
        data = &AssetStore::Create<RendererData>();
        camera->rendererData = data;
    }
    void TearDown() override { journal = nullptr; }

    RenderTexture& Target(const char* name) {
        RenderTexture& t = AssetStore::Create<RenderTexture>(8, 8);
        t.SetName(name);
        return t;
    }

    std::vector<std::string> log;
    Camera* camera = nullptr;
    RenderTexture* screen = nullptr;
    RendererData* data = nullptr;
};

}  // namespace

TEST_F(CameraPassesTest, CallbacksWrapTheDrawAndTheFeaturesOnTheTargetTheyLeave) {
    auto& recorder = camera->gameObject().AddComponent<Recorder>();
    data->AddFeature<Marker>("first");
    // An inactive feature leaves no line in the journal but keeps its place in the list, which is
    // why "second" is found at index 2 below.
    data->AddFeature<Marker>("off").SetActive(false);
    data->AddFeature<Marker>("second");
    camera->Render();
    EXPECT_EQ(log, (std::vector<std::string>{"pre screen", "first screen r255", "second screen r255", "post screen"}));

    // Redirected for one render: meshes and features go to the other texture, the screen is left alone.
    log.clear();
    RenderTexture& other = Target("other");
    recorder.redirectTo = &other;
    // Blue serves as a marker: drawing the red quad here would set the centre's blue to 0, so 255
    // afterwards shows that the screen was not drawn to.
    screen->Clear(true, true, Color{0, 0, 1, 1});
    camera->Render();
    EXPECT_EQ(log, (std::vector<std::string>{"pre screen", "first other r255", "second other r255", "post other"}));
    EXPECT_EQ(Color32(screen->GetPixel(4, 4)).b, 255);
    EXPECT_EQ(camera->targetTexture.get(), screen);

    // A disabled component hears nothing; the frame's own render calls the same hooks.
    log.clear();
    recorder.SetEnabled(false);
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"first screen r255", "second screen r255"}));
    EXPECT_EQ(data->Find("second"), data->rendererFeatures[2].get());
    EXPECT_EQ(data->Find("none"), nullptr);

    // A camera that allows no post-processing draws without its features.
    log.clear();
    // The recorder is still disabled, so only the features could write a line here.
    camera->allowPostProcessing = false;
    Frames(1);
    EXPECT_TRUE(log.empty());
}

TEST_F(CameraPassesTest, BlitFeatureRedrawsTheTargetThroughItsMaterialWhileActive) {
    auto& feature = data->AddFeature<FullScreenBlitFeature>("DrawFullscreenFeature");
    camera->Render();
    EXPECT_EQ(Color32(screen->GetPixel(4, 4)), Color32(255, 0, 0, 255)) << "no material draws nothing";
    // Red 255 becomes 0.299 * 255 = 76 in each channel once the feature has a material.
    feature.settings.blitMaterial = &AssetStore::Create<Material>("Hidden/Grayscale");
    camera->Render();
    EXPECT_EQ(Color32(screen->GetPixel(4, 4)), Color32(76, 76, 76, 255));
    // Each render clears and redraws the target first, so the grey of the previous render does not
    // remain and plain red returns.
    feature.SetActive(false);
    camera->Render();
    EXPECT_EQ(Color32(screen->GetPixel(4, 4)), Color32(255, 0, 0, 255));
}
