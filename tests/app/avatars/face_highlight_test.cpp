// The faces' highlight: the builder's face shines by the makeup's gloss where makeup has gloss and
// by the specular map elsewhere; a saved head, carrying the bakes, shines as it was built.

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "avatars/builder/face_builder_shader.h"
#include "avatars/head/head_model.h"
#include "engine/core/asset.h"
#include "engine/core/game_object.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/light.h"
#include "engine/gfx/material.h"
#include "engine/gfx/mesh_filter.h"
#include "engine/gfx/primitives.h"
#include "engine/gfx/render_texture.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/texture2d.h"
#include "support/engine_fixture.h"

namespace {
namespace av = Velmorant::Avatars;
using engine::Color;

constexpr int kSide = 24;
// Pixels of the rendered quad's middle row: on the gloss patch (the texture's left half) and its
// mirror image off it.
constexpr int kOnPatch = kSide / 2 - 3, kOffPatch = kSide / 2 + 2;
constexpr int kLeftEdge = 2, kRightEdge = kSide - 3;  // the quad's outermost pixels

engine::Texture2D& Uniform(Color c) {
    auto& t = engine::AssetStore::Create<engine::Texture2D>(2, 2);
    t.SetPixels(std::vector<Color>(4, c));
    t.Apply();
    return t;
}

// A gloss map: `gloss` over the left half of the texture (its cover in alpha), no cover elsewhere.
engine::Texture2D& GlossPatch(float gloss) {
    auto& t = engine::AssetStore::Create<engine::Texture2D>(2, 2);
    const Color on{gloss, gloss, gloss, 1};
    const std::vector<Color> pixels{on, Color::clear, on, Color::clear};
    t.SetPixels(pixels);
    t.filterMode = engine::FilterMode::Point;
    t.Apply();
    return t;
}

class FaceHighlightTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        av::RegisterFaceBuilderShaders();
        av::RegisterHeadShaders();
        // A grey quad seen straight on, lit from the camera, so the highlight sits on its middle.
        auto& cameraGo = engine::GameObject::Create("Camera");
        cameraGo.transform().SetPosition({0, 0, -1});
        camera = &cameraGo.AddComponent<engine::Camera>();
        camera->fieldOfView = 60;
        camera->clearFlags = engine::CameraClearFlags::SolidColor;
        camera->backgroundColor = Color::black;
        target = &engine::AssetStore::Create<engine::RenderTexture>(kSide, kSide, 24);
        ASSERT_TRUE(target->Create());
        camera->targetTexture = target;
        engine::GameObject::Create("Light", &cameraGo.transform()).AddComponent<engine::Light>();
        auto& quad = engine::GameObject::Create("Face");
        quad.AddComponent<engine::MeshFilter>().sharedMesh = &engine::Primitives::Quad();
        renderer = &quad.AddComponent<engine::MeshRenderer>();
    }

    // The builder's face material: grey skin, with the specular map and the gloss map when given.
    engine::Material& Face(std::optional<float> specular, std::optional<float> gloss) {
        auto& face = engine::AssetStore::Create<engine::Material>(av::kFaceBuilderShader);
        face.SetTexture("_Diffuse", &Uniform({0.4f, 0.4f, 0.4f, 1}));
        if (specular) {
            face.SetTexture("_Specular", &Uniform(Color::white));
            face.SetFloat("_SpecularVal", *specular);
        }
        if (gloss) {
            face.SetTexture("_MakeupMetallic", &GlossPatch(*gloss));
            face.SetFloat("_HasMakeupMetallic", 1);
        }
        return face;
    }

    std::vector<Color> Render(engine::Material& material) {
        renderer->SetSharedMaterial(&material);
        camera->Render();
        return target->GetPixels();
    }
    static float At(const std::vector<Color>& picture, int x) { return picture[(kSide / 2) * kSide + x].r; }

    engine::Camera* camera = nullptr;
    engine::RenderTexture* target = nullptr;
    engine::MeshRenderer* renderer = nullptr;
};

TEST_F(FaceHighlightTest, GlossOverThePatchAndTheSpecularMapElsewhere) {
    const std::vector<Color> plain = Render(Face(std::nullopt, std::nullopt));
    for (int x : {kLeftEdge, kRightEdge}) ASSERT_GT(At(plain, x), 0.3f) << "the quad fills the middle row";
    EXPECT_NEAR(At(plain, kOnPatch), At(plain, kOffPatch), 0.01f);
    struct Case {
        const char* what;
        std::optional<float> specular, gloss;
        float onPatch, offPatch;  // brighter than the plain face by at least this, or the same when 0
    };
    const Case cases[] = {
        {"gloss 1", std::nullopt, 1.0f, 0.15f, 0},
        {"gloss 0 leaves the face as it is", std::nullopt, 0.0f, 0, 0},
        {"the specular map by its value", 0.6f, std::nullopt, 0.08f, 0.08f},
        {"matte makeup over a specular map", 0.6f, 0.0f, 0, 0.08f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<Color> lit = Render(Face(c.specular, c.gloss));
        for (auto [x, lift] : {std::pair{kOnPatch, c.onPatch}, std::pair{kOffPatch, c.offPatch}}) {
            if (lift > 0)
                EXPECT_GT(At(lit, x), At(plain, x) + lift) << x;
            else
                EXPECT_NEAR(At(lit, x), At(plain, x), 1.0f / 255) << x;
        }
    }
    // A soft highlight, brightest in the middle, not a white blot.
    const std::vector<Color> gloss = Render(Face(std::nullopt, 1.0f));
    EXPECT_GT(At(gloss, kOnPatch), At(gloss, kLeftEdge) + 0.05f);
    EXPECT_LT(At(gloss, kOnPatch), 0.9f);
}

TEST_F(FaceHighlightTest, ASavedHeadShinesAsItWasBuilt) {
    engine::Material& face = Face(0.3f, 0.9f);
    const std::vector<Color> built = Render(face);
    auto& saved = engine::AssetStore::Create<engine::Material>(av::kSimplifiedFaceShader);
    saved.SetTexture("_Diffuse", &av::BakeFaceTexture(av::FaceBake::Diffuse, face));
    saved.SetTexture("_Specular", &av::BakeFaceTexture(av::FaceBake::Specular, face));
    const std::vector<Color> stored = Render(saved);
    for (int x : {kLeftEdge, kOnPatch, kOffPatch, kRightEdge}) EXPECT_NEAR(At(stored, x), At(built, x), 2.0f / 255) << x;
    EXPECT_GT(At(built, kOnPatch), At(built, kOffPatch) + 0.05f) << "more gloss than specular";
}

}  // namespace
