/*
 * Renders meshes on the CPU through cameras into their target textures. A Render-phase hook runs
 * the registered steps, then takes the cameras by depth. For a camera, meshes become clip-space
 * vertices in a shared pool, each usable material becomes a draw item, and the sorted items and
 * then the overlay quads go into one raster queue. Only then are the target's rows cleared and
 * filled, band by band, so everything queued sees the target as it was before. Scratch buffers are
 * shared by all cameras, so one camera's draw has to finish before the next begins.
 */
#include "engine/gfx/scene_renderer.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/per_run.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/light.h"
#include "engine/gfx/material.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/rasterizer.h"
#include "engine/gfx/render_texture.h"
#include "engine/gfx/render_workers.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/renderer_features.h"
#include "engine/gfx/sampler.h"
#include "engine/gfx/shader.h"
#include "engine/gfx/skinned_mesh_renderer.h"

namespace engine {
namespace {

// One material on one submesh. A renderer with several materials yields several items that share
// one set of transformed vertices.
struct DrawItem {
    const Material* material;
    // An index rather than a pointer, because the pool can reallocate while later renderers are
    // added.
    size_t vertices;  // index into the vertex pool
    // Points at the mesh's own list, so the mesh must stay unchanged at least until the item is
    // queued.
    const std::vector<int>* triangles;
    int queue;
    int sortingOrder;
    float distance;  // squared, to the camera
    size_t sequence;
};

// Buffers kept between frames so a steady scene renders without allocating.
struct Scratch {
    std::vector<std::vector<ClipVertex>> vertexPool;
    std::vector<DrawItem> draws;
    // Output of skinning, overwritten by the next skinned renderer; BuildVertices uses it up
    // before returning.
    std::vector<Vector3> positions, normals;
    std::vector<OverlayQuad> quads;
    RasterQueue queue;
    std::vector<uint8_t> targetCopy;  // the target as it was, for draws that read it
};

// One instance serves every camera, so DrawCamera must not nest: an overlay source that rendered
// another camera would reset the queue being built.
Scratch& TheScratch() {
    static Scratch scratch;
    return scratch;
}

PerRun<SceneRenderer::OverlaySource> overlaySource;

// Samplers for one camera's draws. A draw reading the texture being rendered reads it as it was
// before the camera began, so no pixel depends on how far other bands have got.
class Binder {
public:
    Binder(const RenderTexture& target, std::vector<uint8_t>& copy) : target_(target), copy_(copy) {}

    TextureSampler operator()(const Texture* texture) {
        if (texture != &target_) return TextureSampler(texture);
        // The copy is made on the first self-read, at most once per Binder. Binding happens while
        // draws are queued, before any band is cleared, so the bytes are still the picture from
        // before this camera.
        if (!copied_) {
            auto raw = target_.GetRawTextureData();
            copy_.assign(raw.begin(), raw.end());
            copied_ = true;
        }
        // The sampler points into the copy, which therefore must not be resized until the bands
        // are filled.
        return TextureSampler(copy_.data(), target_.width(), target_.height(), target_.format(), target_.filterMode,
                              target_.wrapMode);
    }

private:
    const RenderTexture& target_;
    std::vector<uint8_t>& copy_;
    bool copied_ = false;
};

// The quads after the meshes, alpha-blended over them in order.
void QueueOverlays(const Camera& camera, const Matrix4x4& viewProjection, Binder& bind, Scratch& scratch) {
    const auto& source = overlaySource.get();
    if (!source) return;
    std::vector<OverlayQuad>& quads = scratch.quads;
    quads.clear();
    source(camera, quads);
    if (quads.empty()) return;
    const Shader* shader = Shader::Find("Sprites/Default");
    if (!shader) return;
    ShadingContext context;
    for (const OverlayQuad& quad : quads) {
        // Only the texture changes per quad. Material, lights and colour keep their defaults, and
        // the quad's tint travels as vertex colour instead.
        context.mainTexture = bind(quad.texture);
        // Same order as the corners: bottom left, top left, top right, bottom right. The default
        // rect gives (0,0), (0,1), (1,1), (1,0).
        const Vector2 uv[4] = {{quad.uv.x, quad.uv.y},
                               {quad.uv.x, quad.uv.y + quad.uv.height},
                               {quad.uv.x + quad.uv.width, quad.uv.y + quad.uv.height},
                               {quad.uv.x + quad.uv.width, quad.uv.y}};
        ClipVertex v[4];
        for (int i = 0; i < 4; ++i) {
            const Vector3& w = quad.corners[static_cast<size_t>(i)];
            v[i].position = viewProjection * Vector4(w.x, w.y, w.z, 1.0f);
            PackVaryings(v[i], uv[i], Vector3(0, 0, -1), quad.color, w);
        }
        for (const ShaderPass& pass : shader->passes()) {
            scratch.queue.BeginDraw(pass, context);
            // The quad is split along the diagonal from bottom left to top right, and both halves
            // wind the same way.
            scratch.queue.AddTriangle(v[0], v[1], v[2]);
            scratch.queue.AddTriangle(v[0], v[2], v[3]);
        }
    }
}

ShadingContext SceneLighting(const Vector3& cameraPosition) {
    ShadingContext base;
    base.ambient = RenderSettings::ambientLight();
    base.cameraPosition = cameraPosition;
    for (Light* light : GameObject::FindObjectsOfType<Light>()) {
        if (!light->enabled() || light->type != LightType::Directional) continue;
        // The context has room for four lights; further directional lights are ignored, in the
        // order the search returns them.
        if (base.lightCount == static_cast<int>(base.lights.size())) break;
        base.lights[static_cast<size_t>(base.lightCount++)] = {light->transform().forward().normalized(),
                                                               light->color * light->intensity};
    }
    return base;
}

// Transforms one renderer's mesh into `out`; false when there is nothing to draw.
bool BuildVertices(Renderer& renderer, const Mesh& mesh, const Matrix4x4& viewProjection,
                   std::vector<ClipVertex>& out, Vector3& center, Scratch& scratch) {
    const std::vector<Vector3>* positions = &mesh.vertices();
    const std::vector<Vector3>* normals = &mesh.normals();
    bool worldSpace = false;
    if (auto* skinned = dynamic_cast<SkinnedMeshRenderer*>(&renderer)) {
        // Deform reports whether its positions are already in world space. If they are not, the
        // renderer's own matrix is still applied below.
        worldSpace = skinned->Deform(scratch.positions, scratch.normals);
        positions = &scratch.positions;
        normals = &scratch.normals;
    }
    const size_t n = positions->size();
    if (n == 0) return false;
    Matrix4x4 model = worldSpace ? Matrix4x4::identity : renderer.transform().localToWorldMatrix();
    // The inverse transpose keeps normals perpendicular to the surface under uneven scale: with
    // scale (2, 1, 1), normal (1, 1, 0) becomes (0.5, 1, 0). The length is not restored here.
    Matrix4x4 normalMatrix = worldSpace ? Matrix4x4::identity : model.inverse().transpose();
    const auto& uv = mesh.uv();
    const auto& colors = mesh.colors();
    // A list whose length differs from the vertex count is ignored as a whole, and each vertex
    // gets zero uv, a zero normal or white in its place.
    const bool hasNormals = normals->size() == n, hasUV = uv.size() == n, hasColors = colors.size() == n;
    out.resize(n);
    for (size_t i = 0; i < n; ++i) {
        Vector3 world = model.MultiplyPoint3x4((*positions)[i]);
        ClipVertex& v = out[i];
        v.position = viewProjection * Vector4(world.x, world.y, world.z, 1.0f);
        PackVaryings(v, hasUV ? uv[i] : Vector2(),
                     hasNormals ? normalMatrix.MultiplyVector((*normals)[i]) : Vector3(),
                     hasColors ? colors[i] : Color::white, world);
    }
    // Only the skinned branch sets worldSpace, so the cast needs no check. The sort centre is then
    // the root bone, or the renderer's position without one, since no model matrix was used to
    // place the mesh bounds.
    if (worldSpace) {
        auto* skinned = static_cast<SkinnedMeshRenderer*>(&renderer);
        center = skinned->rootBone ? skinned->rootBone->position() : renderer.transform().position();
    } else {
        center = model.MultiplyPoint3x4(mesh.bounds().center);
    }
    return true;
}

void QueueDraw(const DrawItem& item, const std::vector<ClipVertex>& vertices, const ShadingContext& lighting,
               Binder& bind, RasterQueue& queue) {
    const Material& material = *item.material;
    ShadingContext context = lighting;
    context.material = &material;
    context.mainTexture = bind(material.mainTexture());
    context.color = material.HasProperty("_Color") ? material.color() : Color::white;
    // Counts texture properties only, so a Float followed by two Textures fills slots 0 and 1. A
    // property without a texture still takes its slot, which keeps later ones in declaration
    // order.
    size_t bound = 0;
    for (const ShaderProperty& property : material.shader()->properties()) {
        if (property.type != ShaderPropertyType::Texture) continue;
        if (bound == ShadingContext::kMaxTextures) break;
        context.textures[bound++] = bind(material.GetTexture(property.name));
    }
    for (const ShaderPass& pass : material.passes()) {
        queue.BeginDraw(pass, context);
        queue.AddTriangles(vertices, *item.triangles);
    }
}

// The enabled callbacks on the camera's object, gathered before the render so that one added or
// removed by a callback takes effect from the next render.
std::vector<Ref<Component>> RenderCallbacks(const Camera& camera) {
    std::vector<Ref<Component>> out;
    for (const auto& component : camera.gameObject().components())
        if (component->enabled() && dynamic_cast<CameraRenderCallbacks*>(component.get()))
            out.emplace_back(component.get());
    return out;
}

// Checks each component again just before its call, so one destroyed or disabled by an earlier
// callback is skipped. The cast cannot fail, as RenderCallbacks kept only components that passed
// it.
template <class Call>
void RunCallbacks(const std::vector<Ref<Component>>& callbacks, Call call) {
    for (const Ref<Component>& ref : callbacks)
        if (Component* component = ref.get(); component && component->enabled())
            call(*dynamic_cast<CameraRenderCallbacks*>(component));
}

void DrawCamera(Camera& camera, RenderTexture* texture);

const PerRun<std::vector<std::function<void()>>> beforeDraw;
}  // namespace

void SceneRenderer::EnsureInstalled() {
    static const PerRun<bool> installed;
    Engine* engine = Engine::Current();
    // Without a running engine nothing is marked as installed, so a later call can still add the
    // hook.
    if (!engine || installed.get()) return;
    installed.get() = true;
    engine->AddPhaseHook(FramePhase::Render, [] {
        // By index: a step may add steps.
        for (size_t i = 0; i < beforeDraw->size(); ++i) beforeDraw.get()[i]();
        RenderAll();
    });
}

void SceneRenderer::AddBeforeDraw(std::function<void()> step) {
    EnsureInstalled();
    beforeDraw->push_back(std::move(step));
}

void SceneRenderer::RenderAll() {
    std::vector<Camera*> cameras;
    for (Camera* camera : Camera::allCameras())
        if (camera->targetTexture) cameras.push_back(camera);
    // Stable, so cameras of equal depth keep their listed order. A camera drawn later can show the
    // texture an earlier one filled in the same frame.
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](Camera* a, Camera* b) { return a->depth < b->depth; });
    for (Camera* camera : cameras) RenderCamera(*camera);
}

void SceneRenderer::RenderCamera(Camera& camera) {
    if (!camera.targetTexture) return;
    const auto callbacks = RenderCallbacks(camera);
    RunCallbacks(callbacks, [](CameraRenderCallbacks& c) { c.OnPreRender(); });
    // Read only after OnPreRender, since a callback may replace or drop the target. OnPostRender
    // runs even if nothing was drawn.
    RenderTexture* texture = camera.targetTexture.get();
    if (texture && texture->Create()) {
        DrawCamera(camera, texture);
        if (RendererData* data = camera.rendererData.get(); data && camera.allowPostProcessing) data->Execute(camera, *texture);
    }
    RunCallbacks(callbacks, [](CameraRenderCallbacks& c) { c.OnPostRender(); });
}

namespace {
void DrawCamera(Camera& camera, RenderTexture* texture) {

    Scratch& scratch = TheScratch();
    const Matrix4x4 viewProjection = camera.projectionMatrix() * camera.worldToCameraMatrix();
    const Vector3 cameraPosition = camera.transform().position();
    scratch.draws.clear();
    size_t pooled = 0;
    for (Renderer* renderer : GameObject::FindObjectsOfType<Renderer>()) {
        if (!renderer->enabled()) continue;
        int layer = renderer->gameObject().layer;
        // Each layer is one bit of the mask: layer 5 tests 1 << 5, or 32. The range check comes
        // first because a shift outside 0 to 31 is undefined.
        if (layer < 0 || layer > 31 || !(static_cast<unsigned>(camera.cullingMask) & (1u << layer))) continue;
        const Mesh* mesh = renderer->drawnMesh();
        if (!mesh || mesh->vertexCount() == 0 || mesh->subMeshCount() == 0) continue;
        bool anyMaterial = false;
        for (const auto& m : renderer->sharedMaterials) anyMaterial = anyMaterial || (m && m->shader());
        if (!anyMaterial) continue;

        // An entry counts as used only once BuildVertices succeeds; after a failure the next
        // renderer reuses it.
        if (scratch.vertexPool.size() <= pooled) scratch.vertexPool.emplace_back();
        std::vector<ClipVertex>& vertices = scratch.vertexPool[pooled];
        Vector3 center;
        if (!BuildVertices(*renderer, *mesh, viewProjection, vertices, center, scratch)) continue;
        ++pooled;
        float distance = (center - cameraPosition).sqrMagnitude();
        const auto& materials = renderer->sharedMaterials;
        for (size_t i = 0; i < materials.size(); ++i) {
            const Material* material = materials[i].get();
            if (!material || !material->shader()) continue;
            // Surplus materials draw the last submesh again: three materials on two submeshes draw
            // 0, 1, 1. With fewer materials than submeshes, the remaining submeshes are not drawn.
            int submesh = std::min(static_cast<int>(i), mesh->subMeshCount() - 1);
            scratch.draws.push_back({material, pooled - 1, &mesh->GetTriangles(submesh),
                                     material->renderQueue(), renderer->sortingOrder, distance,
                                     scratch.draws.size()});
        }
    }
    // Distance counts only above queue 2500: at 3000, squared distance 9 draws before 4, while at
    // 2000 both keep scene order.
    std::stable_sort(scratch.draws.begin(), scratch.draws.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        if (a.queue > RenderQueue::GeometryLast && a.distance != b.distance) return a.distance > b.distance;
        return a.sequence < b.sequence;
    });

    const ShadingContext lighting = SceneLighting(cameraPosition);
    const RasterTarget target{texture->colorBuffer().data(),
                              texture->hasDepth() ? texture->depthBuffer().data() : nullptr, texture->width(),
                              texture->height()};
    RasterQueue& queue = scratch.queue;
    // Reset comes before any draw is queued, and SetUp after the last one, overlays included,
    // before the bands read the queue.
    queue.Reset(target, BandRows(target.height));
    Binder bind(*texture, scratch.targetCopy);
    for (const DrawItem& item : scratch.draws)
        QueueDraw(item, scratch.vertexPool[item.vertices], lighting, bind, queue);
    QueueOverlays(camera, viewProjection, bind, scratch);
    queue.SetUp();

    const CameraClearFlags clear = camera.clearFlags;
    // Skybox clears to the background colour just as SolidColor does. Clearing colour also clears
    // depth; Depth alone keeps the old colours.
    const bool clearColor = clear == CameraClearFlags::Skybox || clear == CameraClearFlags::SolidColor;
    const bool clearDepth = clearColor || clear == CameraClearFlags::Depth;
    const Color background = camera.backgroundColor;
    constexpr float kClearedDepth = 1.0f;
    ForEachBand(target.height, queue.bandRows(), [&](int first, int last) {
        // A band the first draw paints wholly needs no colour clear, and its depth after that draw
        // is known.
        const std::optional<float> covered =
            clearColor ? queue.FirstDrawCovers(first, last, kClearedDepth) : std::nullopt;
        // Colour is left for the covering draw to overwrite, and depth is set straight to that
        // draw's value. This is tried only when colour and depth would both be cleared, so the old
        // contents cannot matter.
        if (covered)
            texture->ClearRows(first, last, true, false, background, *covered);
        else if (clearDepth)
            texture->ClearRows(first, last, true, clearColor, background, kClearedDepth);
        queue.FillBand(first, last, covered.has_value());
    });
    // Counted once per camera draw, even when no mesh was visible, because the rows may have been
    // cleared.
    texture->IncrementUpdateCount();
}
}  // namespace

// Replaces any earlier source; an empty function turns overlays off, as QueueOverlays tests for
// it.
void SceneRenderer::SetOverlaySource(OverlaySource source) { overlaySource.get() = std::move(source); }

}  // namespace engine
