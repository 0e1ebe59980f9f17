/*
 * Builds the shared face data, the face shader and the mask templates in code. MaskAssets::Get
 * builds its record on first use and hands out the same one afterwards. CreateFaceMaskTemplate
 * registers the shader, paints a texture for the chosen look and hangs it on an inactive root with
 * the mask controller and the action-unit controller. The path then splits: a user's mask gets
 * extra anchors and a head occluder and returns early, while the painted looks get a nose, a chin
 * burst and the effect that switches the burst on.
 */
#include "facetracking/masks/mask_assets.h"

#include <algorithm>
#include <cmath>

#include "engine/core/asset.h"
#include "engine/core/per_run.h"
#include "engine/gfx/material.h"
#include "engine/gfx/mesh_filter.h"
#include "engine/gfx/primitives.h"
#include "engine/gfx/render_workers.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/sampler.h"
#include "engine/gfx/shader.h"
#include "engine/gfx/skinned_mesh_renderer.h"
#include "facetracking/effects/face_action_units_controller.h"
#include "facetracking/effects/face_effect_controller.h"
#include "facetracking/masks/face_mask_controller.h"
#include "facetracking/masks/mask_model_components.h"
#include "facetracking/masks/pivot_animations.h"
#include "platform/facetracker/face_model.h"

using engine::AssetStore;
using engine::Color;
using engine::Color32;
using engine::Vector2;
using engine::Vector3;
namespace fm = platform::facemodel;

namespace FaceTracker {
namespace {
constexpr int kTextureSize = 256;

// Makes a new texture on every call, so no two templates share pixels. The painted looks are
// computed from u and v taken at texel centres, hence the half added to x and y.
engine::Texture2D& PaintTexture(MaskLook look) {
    auto& tex = AssetStore::Create<engine::Texture2D>(kTextureSize, kTextureSize);
    tex.SetName("FaceMaskTexture");
    // A user's mask starts transparent, as the new texture is.
    if (look == MaskLook::UserLayers) {
        tex.Apply();
        return tex;
    }
    std::vector<Color32> px(static_cast<size_t>(kTextureSize) * kTextureSize);
    const Color32 stripe(Color{0.08f, 0.05f, 0.02f, 0.9f}), fur(Color{0.95f, 0.55f, 0.1f, 0.85f});
    // Both row bounds are inclusive. A call writes only the rows it was given and reads nothing
    // that another call writes, so bands can be painted in any order.
    auto paintRows = [&](int firstRow, int lastRow) {
        for (int y = firstRow; y <= lastRow; ++y) {
            const float v = (y + 0.5f) / kTextureSize;
            Color32* row = &px[static_cast<size_t>(y) * kTextureSize];
            switch (look) {
                case MaskLook::FacePaint:
                    for (int x = 0; x < kTextureSize; ++x) {
                        const float u = (x + 0.5f) / kTextureSize;
                        row[x] = Color32(Color{0.2f + 0.7f * u, 0.3f, 0.9f - 0.6f * v, 0.85f});
                    }
                    break;
                case MaskLook::Tiger:
                    for (int x = 0; x < kTextureSize; ++x) {
                        const float u = (x + 0.5f) / kTextureSize;
                        // The distance from the centre line mirrors the stripes left and right,
                        // and adding v slants them. At v = 0.1, u = 0.5 gives 0.3, which is below
                        // 0.35 and so a stripe; u = 0.55 gives 0.45 + 0.3 = 0.75, which is fur.
                        row[x] = std::fmod(std::abs(u - 0.5f) * 9 + v * 3, 1.0f) < 0.35f ? stripe : fur;
                    }
                    break;
                case MaskLook::Silver: {
                    // The shade changes along v alone.
                    const float shade = 0.6f + 0.35f * std::sin(v * 12.0f);
                    std::fill(row, row + kTextureSize, Color32(Color{shade, shade, shade * 1.05f, 0.9f}));
                    break;
                }
                case MaskLook::UserLayers: break;
            }
        }
    };
    // The upload below needs every row, so it comes after the bands and not inside them.
    engine::ForEachBand(kTextureSize, engine::BandRows(kTextureSize), paintRows);
    tex.SetPixels32(px);
    tex.Apply();
    return tex;
}

// Fills a record from the face model. The vertices, texture coordinates and blend-shape deltas all
// keep the model's vertex order, so one index means the same point in each of them.
MaskAssets Build() {
    const fm::FaceModel& model = fm::Model();
    MaskAssets a;
    for (const auto& t : model.texCoords) a.uv.push_back({t.u, t.v});

    // The holder's deltas are stored with x and z turned, as the masks turn them back when adding.
    auto& holder = AssetStore::Create<engine::Mesh>();
    holder.SetName("BlendShapeHolder");
    std::vector<Vector3> neutral;
    for (const auto& v : model.vertices) neutral.push_back({v.x, v.y, v.z});
    holder.SetVertices(neutral);
    holder.SetTriangles(std::vector<int>(model.triangles.begin(), model.triangles.end()));
    // Indexed by the BlendShape value, so the order must follow that enum and there must be at
    // least kBlendShapeCount names.
    const char* names[] = {"JawOpen", "LipStretchLeft", "LipStretchRight"};
    for (int s = 0; s < fm::kBlendShapeCount; ++s) {
        std::vector<Vector3> deltas;
        for (const auto& d : fm::BlendShapeDeltas(static_cast<fm::BlendShape>(s))) deltas.push_back({-d.x, d.y, -d.z});
        holder.AddBlendShapeFrame(names[s], 100, std::move(deltas));
    }
    a.blendShapeHolder = &holder;

    // Opaque in the middle of the face, fading out towards its outline.
    auto& alpha = AssetStore::Create<engine::Texture2D>(64, 64);
    alpha.SetName("FaceAlphaMask");
    std::vector<Color32> px(64 * 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // Maps the texel centre to -1..1 on both axes, so d is 0 in the middle, about 1 at the
            // edge midpoints and more in the corners.
            float du = ((x + 0.5f) / 64 - 0.5f) * 2, dv = ((y + 0.5f) / 64 - 0.5f) * 2;
            float d = std::sqrt(du * du + dv * dv);
            // Full alpha up to d = 0.75, then a straight fall to zero at d = 1: d = 0.9 gives 0.1
            // / 0.25 = 0.4. The clamp keeps the corners, where d exceeds 1, at zero.
            float a8 = std::clamp((1.0f - d) / 0.25f, 0.0f, 1.0f);
            px[static_cast<size_t>(y) * 64 + x] = Color32(Color{1, 1, 1, a8});
        }
    alpha.SetPixels32(px);
    alpha.Apply();
    a.alphaMask = &alpha;
    return a;
}

engine::PerRun<MaskAssets> assets;
}  // namespace

const MaskAssets& MaskAssets::Get() {
    MaskAssets& a = assets.get();
    // The holder mesh doubles as the "already built" mark, so Build must set it, or each call
    // would make the assets anew.
    if (!a.blendShapeHolder) a = Build();
    return a;
}

void RegisterFaceMaskShader() {
    // Makes repeated calls harmless: each template, and each packaged face mesh, asks for the
    // shader before creating its material.
    if (engine::Shader::Find("Ostrel/FaceMask")) return;
    engine::ShaderPass pass;
    pass.blend = engine::BlendMode::AlphaBlend;
    // The face is largely see-through, and with depth writes its transparent parts would still
    // hide whatever is drawn behind them later.
    pass.zWrite = false;
    pass.cull = engine::CullMode::Off;
    // Texture properties, in the order the draw binds them: the main texture, then the three layers
    // laid over it in order by their alpha, then the alpha limit.
    engine::SetFragment(pass, [](const engine::Varyings& in, const engine::ShadingContext& c) {
        Color color = c.mainTexture.Sample(in.uv) * c.color;
        // An unset layer is skipped and leaves the colour as it was. Alphas build up: over a
        // transparent base, a layer of 0.6 gives 0.6, and a second of 0.5 gives 0.5 + 0.6 * 0.5 =
        // 0.8.
        for (size_t i = 1; i <= 3; ++i)
            if (c.textures[i].valid()) {
                Color l = c.textures[i].Sample(in.uv);
                color = Color{color.r + (l.r - color.r) * l.a, color.g + (l.g - color.g) * l.a,
                              color.b + (l.b - color.b) * l.a, l.a + color.a * (1 - l.a)};
            }
        // A cap, not a factor: an alpha of 0.85 under a limit of 0.4 becomes 0.4, while under a
        // limit of 1 it stays 0.85.
        if (c.textures[4].valid()) color.a = std::min(color.a, c.textures[4].Sample(in.uv).a);
        return color;
    });
    engine::ShaderDefinition def;
    def.name = "Ostrel/FaceMask";
    def.renderQueue = engine::RenderQueue::Transparent;
    // The fragment function reads textures by their place in this list, 0 for the main texture up
    // to 4 for the limit, so reordering the names changes what each index samples.
    for (const char* texture : {"_MainTex", "_FLayerTex", "_SLayerTex", "_TLayerTex", "_MaxAlpha"})
        def.properties.push_back({texture, engine::ShaderPropertyType::Texture, {}});
    def.properties.push_back({"_Color", engine::ShaderPropertyType::Vector, {1, 1, 1, 1}});
    def.passes.push_back(std::move(pass));
    engine::Shader::Register(std::move(def));
}

engine::GameObject& CreateFaceMaskTemplate(const std::string& name, MaskLook look) {
    RegisterFaceMaskShader();
    const fm::FaceModel& model = fm::Model();
    auto& root = engine::GameObject::Create(name);
    // Switched off before any component or child is added, so the whole template is put together
    // under an inactive root.
    root.SetActive(false);

    // Created per template, since the texture set on it belongs to this look alone.
    auto& material = AssetStore::Create<engine::Material>("Ostrel/FaceMask");
    material.SetName(name + " face");
    material.SetMainTexture(&PaintTexture(look));
    auto& smr = root.AddComponent<engine::SkinnedMeshRenderer>();
    smr.SetSharedMaterial(&material);
    auto& mask = root.AddComponent<FaceMaskController>();
    mask.MaskType = FaceMaskType::Mask;
    // Both texture layouts use the one face model here.
    mask.instanceMat = &material;
    mask.instanceMatNewUV = &material;
    root.AddComponent<FaceActionUnitsController>();

    // A user's mask shows its layers alone, its objects on the builder's anchors and animations.
    if (look == MaskLook::UserLayers) {
        mask.defaultAnimations = BuiltInPivotAnimations();
        // The order of the rows matters: anchor ids from 100000 up index this list, so 100002
        // means the third place, and the mirror value is carried along with its row.
        for (const ExtraAnchorPlace& place : ExtraAnchorPlaces()) {
            auto& extra = engine::GameObject::Create("ExtraAnchor", &root.transform());
            extra.transform().SetLocalPosition(place.position);
            ExtraAnchorPointData row;
            row.GO = &extra;
            row.mirroredGOindex = place.mirror;
            mask.extraAPoints.push_back(row);
        }
        // The head occluder the mask builder shows: it hides what lies behind the head and shifts
        // the extra anchors as the builder's does.
        RegisterMaskModelShaders();
        auto& occluder = engine::GameObject::Create("HeadOccluder", &root.transform());
        std::vector<Vector3> face;
        for (const auto& v : model.vertices) face.push_back({v.x, v.y, v.z});
        // Doubling turns half-lengths into full widths: a semi-axis of 0.08 becomes a scale of
        // 0.16.
        occluder.transform().SetLocalScale(HeadOccluderSemiAxes(face) * 2);
        occluder.AddComponent<engine::MeshFilter>().sharedMesh = &engine::Primitives::Sphere(32, 24);
        auto& occluderMaterial = AssetStore::Create<engine::Material>("Shader Graphs/HeadOccluder");
        occluderMaterial.SetName(name + " occluder");
        auto& occluderLook = occluder.AddComponent<engine::MeshRenderer>();
        occluderLook.SetSharedMaterial(&occluderMaterial);
        mask.vHead = &occluderLook;
        return root;
    }

    // A small object on the tip of the nose.
    auto& anchor = engine::GameObject::Create("NoseAnchor", &root.transform());
    auto& point = anchor.AddComponent<FakeAnchorPoint>();
    point.vertexN = model.landmarks.noseTip;
    mask.anchorPoints.emplace_back(&point);
    auto& nose = engine::GameObject::Create("Nose", &anchor.transform());
    nose.transform().SetLocalScale({0.025f, 0.025f, 0.025f});
    nose.AddComponent<engine::MeshFilter>().sharedMesh = &engine::Primitives::Sphere();
    auto& noseMaterial = AssetStore::Create<engine::Material>("Standard");
    noseMaterial.SetColor(look == MaskLook::Tiger ? Color{0.1f, 0.05f, 0.02f, 1} : Color{0.9f, 0.1f, 0.15f, 1});
    nose.AddComponent<engine::MeshRenderer>().SetSharedMaterial(&noseMaterial);

    // An opened mouth shows a burst in front of the chin.
    auto& chinAnchor = engine::GameObject::Create("ChinAnchor", &root.transform());
    auto& chinPoint = chinAnchor.AddComponent<FakeAnchorPoint>();
    chinPoint.vertexN = model.landmarks.chin;
    mask.anchorPoints.emplace_back(&chinPoint);
    auto& burst = engine::GameObject::Create("MouthBurst", &chinAnchor.transform());
    burst.transform().SetLocalScale({0.03f, 0.03f, 0.03f});
    burst.AddComponent<engine::MeshFilter>().sharedMesh = &engine::Primitives::Cube();
    auto& burstMaterial = AssetStore::Create<engine::Material>("Standard");
    burstMaterial.SetColor(Color{1, 0.85f, 0.1f, 1});
    burst.AddComponent<engine::MeshRenderer>().SetSharedMaterial(&burstMaterial);
    // Starts hidden, because the effect below is what activates it.
    burst.SetActive(false);

    auto& effect = root.AddComponent<FaceEffectController>();
    // The burst is tied to JawDrop rising above 0.5. The 0.2 deactivation delay is set on the
    // controller, apart from this condition.
    effect.FaceActions.push_back({ActionUnitType::JawDrop, ConditionType::BiggerThan, 0.5f, 0});
    effect.deactivationDelay = 0.2f;
    effect.Effect.Type = EffectType::ActivateObject;
    effect.Effect.Effect = &burst;
    return root;
}

}  // namespace FaceTracker
