/*
 * Measures, relayers, counts and frees the hierarchy under a transform, and shrinks image files on
 * disk. The hierarchy work goes through Walk, which applies a lambda to the object and then to its
 * active descendants, so an inactive child and everything below it is left out of bounds, layers,
 * vertex counts and destruction alike. The fit ratio and the on-screen width both build on
 * GetBoundsOfObject. Destruction is immediate and relies on references reading as none once their
 * object is gone, which keeps shared assets from being freed twice.
 */
#include "backend/sticker_loading_tool.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <set>

#include "engine/anim/animation.h"
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/data/file_listing.h"
#include "engine/data/files.h"
#include "engine/gfx/image_codec.h"
#include "engine/gfx/material.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/mesh_filter.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/skinned_mesh_renderer.h"
#include "engine/gfx/texture2d.h"
#include "engine/gltf/gltf_importer.h"

using engine::Bounds;
using engine::Transform;
using engine::Vector3;

namespace {
// The object and its active descendants, parents first.
template <class F>
void Walk(Transform& t, F&& f) {
    // The starting object is visited even when it is inactive; only children are tested for
    // activity.
    f(t);
    // Iterates over a copy of the child list, so a callback that changes the hierarchy cannot
    // invalidate the loop.
    for (Transform* child : std::vector<Transform*>(t.children()))
        if (child->gameObject().activeSelf()) Walk(*child, f);
}

// Drops the fraction, then raises an odd result by one: 682.67 gives 682, 683.35 gives 684.
int EvenTruncated(float value) {
    int v = static_cast<int>(value);
    return v % 2 ? v + 1 : v;
}

std::string Lower(std::string s) {
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
    // plain char can hold for non-ASCII bytes.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}
}  // namespace

// Starts from a zero-size box at the object's own position, so that point is part of the result
// even when the meshes lie elsewhere. An object with nothing to draw yields that zero-size box.
Bounds StickerLoadingTool::GetBoundsOfObject(Transform& cTransform) {
    Bounds box(cTransform.position(), Vector3{});
    Walk(cTransform, [&](Transform& t) {
        for (const engine::Renderer* r : {static_cast<engine::Renderer*>(t.gameObject().GetComponent<engine::MeshRenderer>()),
                                          static_cast<engine::Renderer*>(t.gameObject().GetComponent<engine::SkinnedMeshRenderer>())}) {
            // Renderers with nothing to draw add nothing.
            const engine::Mesh* mesh = r ? r->drawnMesh() : nullptr;
            if (mesh && mesh->vertexCount() > 0) box.Encapsulate(r->bounds());
        }
    });
    return box;
}

// With a minimum of 1, a size of (0.2, 0.5, 0.1) gives 1 / 0.5 = 2; with a maximum of 2, a size of
// (4, 6, 8) gives 2 / 8 = 0.25. A single axis inside the limits is enough to return 1, so a long
// thin object keeps its scale.
float StickerLoadingTool::getFitRatio(Transform& cTransform, float minBoundSize, float maxBoundSize,
                                      engine::GameObject* boundDisplay, bool move) {
    Bounds box = GetBoundsOfObject(cTransform);
    Vector3 size = box.size();
    // The display box is updated before the ratio is chosen, so it shows the unscaled bounds.
    if (boundDisplay) {
        if (move) boundDisplay->transform().SetPosition(box.center);
        boundDisplay->transform().SetLocalScale(size);
    }
    float target;
    if (size.x < minBoundSize && size.y < minBoundSize && size.z < minBoundSize)
        target = minBoundSize;
    else if (size.x > maxBoundSize && size.y > maxBoundSize && size.z > maxBoundSize)
        target = maxBoundSize;
    else
        return 1;
    float largest = std::max({size.x, size.y, size.z});
    // A zero-size box is below a positive minimum on every axis and would otherwise divide by zero
    // here.
    return largest == 0 ? 1 : target / largest;
}

// Corners landing at x = 100, 140, 300 and 260 give a width of 200. Only the horizontal spread is
// measured; the y values serve the on-screen test.
float StickerLoadingTool::ToScreenSpace(const Bounds& b, const engine::Camera& camera) {
    Vector3 c = b.center, e = b.extents;
    const std::array<Vector3, 4> corners = {Vector3{c.x - e.x, c.y, c.z - e.z}, Vector3{c.x - e.x, c.y, c.z + e.z},
                                            Vector3{c.x + e.x, c.y, c.z - e.z}, Vector3{c.x + e.x, c.y, c.z + e.z}};
    float minX = 0, maxX = 0;
    for (size_t i = 0; i < corners.size(); ++i) {
        Vector3 s = camera.WorldToScreenPoint(corners[i]);
        // Written as a negated conjunction so that a NaN coordinate also counts as off screen.
        if (!(s.x > 0 && s.x < engine::Screen::width() && s.y > 0 && s.y < engine::Screen::height())) return -1;
        minX = i == 0 ? s.x : std::min(minX, s.x);
        maxX = i == 0 ? s.x : std::max(maxX, s.x);
    }
    return std::abs(maxX - minX);
}

float StickerLoadingTool::ToScreenSpace(Transform& cTransform, const engine::Camera& camera) {
    return ToScreenSpace(GetBoundsOfObject(cTransform), camera);
}

void StickerLoadingTool::recursiveChangeLayer(Transform& cTransform, int layer) {
    Walk(cTransform, [&](Transform& t) { t.gameObject().layer = layer; });
}

// Counts per component, not per distinct mesh: a mesh shared by two objects is added twice.
int32_t StickerLoadingTool::recursiveVertecCount(Transform& thisTransform) {
    int32_t count = 0;
    Walk(thisTransform, [&](Transform& t) {
        if (auto* f = t.gameObject().GetComponent<engine::MeshFilter>(); f && f->sharedMesh) count += f->sharedMesh->vertexCount();
        if (auto* s = t.gameObject().GetComponent<engine::SkinnedMeshRenderer>(); s && s->sharedMesh)
            count += s->sharedMesh->vertexCount();
    });
    return count;
}

// The hierarchy goes first because the texture walk needs living objects and components to find
// what they refer to. Assets freed on the way read as none in the list afterwards and are skipped.
void StickerLoadingTool::DestroyImportedModel(const engine::GltfImport& import) {
    if (engine::GameObject* root = import.root().get()) {
        recursiveDestroyTextures(root->transform());
        engine::Object::DestroyImmediate(root);
    }
    for (const auto& asset : import.assets())
        if (asset) engine::Object::DestroyImmediate(asset.get());
}

void StickerLoadingTool::recursiveDestroyTextures(Transform& cTransform) {
    // Meshes with these names are kept. The first set is matched exactly, the second in lower
    // case, so "Head_Shape" is kept while "cube" is destroyed.
    static const std::set<std::string, std::less<>> builtIn = {"Sphere", "Capsule", "Cube", "Plane", "Quad"};
    static const std::set<std::string, std::less<>> heads = {"head_shape.001", "head_shape", "head_shape_new"};
    Walk(cTransform, [&](Transform& t) {
        engine::GameObject& go = t.gameObject();
        std::vector<engine::Ref<engine::Material>> materials;
        if (auto* mr = go.GetComponent<engine::MeshRenderer>()) {
            materials = mr->sharedMaterials;
            if (auto* filter = go.GetComponent<engine::MeshFilter>(); filter && filter->sharedMesh) {
                const std::string& name = filter->sharedMesh->name();
                if (!builtIn.count(name) && !heads.count(Lower(name))) engine::Object::DestroyImmediate(filter->sharedMesh.get());
            }
        }
        if (auto* smr = go.GetComponent<engine::SkinnedMeshRenderer>()) {
            materials = smr->sharedMaterials;
            if (smr->sharedMesh && smr->sharedMesh->name() != "head_shape") engine::Object::DestroyImmediate(smr->sharedMesh.get());
        }
        // Objects whose name contains this text keep their clips; elsewhere each clip in the
        // animation's states is destroyed.
        if (go.name().find("defaultAnimationPivot") == std::string::npos)
            if (auto* animation = go.GetComponent<engine::Animation>())
                for (const auto& state : animation->states())
                    if (state && state->clip) engine::Object::DestroyImmediate(state->clip.get());
        // A material shared with an object visited earlier is already destroyed by now and reads
        // as none.
        for (auto& ref : materials) {
            engine::Material* material = ref.get();
            if (!material) continue;
            // Held by reference: a texture bound to several properties reads as none once destroyed.
            std::vector<engine::Ref<engine::Texture>> textures;
            for (engine::Texture* texture : material->GetTextures()) textures.emplace_back(texture);
            for (const auto& texture : textures) {
                auto* t2d = dynamic_cast<engine::Texture2D*>(texture.get());
                // The exact type test leaves classes derived from Texture2D alone, and the named
                // mask texture is kept as well.
                if (t2d && typeid(*t2d) == typeid(engine::Texture2D) && t2d->name() != "MaskBuilder_head_texture")
                    engine::Object::DestroyImmediate(t2d);
            }
            // Goes last, since the material is what the textures were listed from.
            engine::Object::DestroyImmediate(material);
        }
    });
}

// The target's extension picks the output format, while the pixels come from protoPath. Decoding
// happens in memory, and path is touched only by the final atomic write.
bool StickerLoadingTool::CompressTexture(const std::filesystem::path& path, const std::filesystem::path& protoPath,
                                         int32_t maxSize, std::string* error) {
    if (maxSize == -1) maxSize = MaxTextureSize;
    // These two refusals return before anything is read or written.
    if (!engine::files::Exists(protoPath) || !IsTexture(Lower(path.extension().string()))) return false;
    auto bytes = engine::files::ReadFile(protoPath, error);
    if (!bytes) return false;
    engine::Texture2D texture(1, 1);
    if (!texture.LoadImage(*bytes)) {
        if (error) *error = "cannot decode " + protoPath.string();
        return false;
    }
    bool resized = false;
    // Width is limited first and height then works on the result. With a limit of 1024, 2000x4000
    // becomes 1024x2048 and then 512x1024.
    if (texture.width() > maxSize) {
        int h = EvenTruncated(static_cast<float>(texture.height()) / static_cast<float>(texture.width()) * maxSize);
        texture.ScaleBilinear(maxSize, h);
        resized = true;
    }
    if (texture.height() > maxSize) {
        int w = EvenTruncated(static_cast<float>(texture.width()) / static_cast<float>(texture.height()) * maxSize);
        texture.ScaleBilinear(w, maxSize);
        resized = true;
    }
    // An image within the limit is written with its original bytes, so it loses nothing to a
    // second encoding.
    if (!resized) return engine::files::WriteFileAtomic(path, *bytes, error);
    auto encoded = IsPNG(Lower(path.extension().string())) ? engine::EncodeToPNG(texture) : engine::EncodeToJPG(texture);
    if (encoded.empty()) {
        if (error) *error = "cannot encode " + path.string();
        return false;
    }
    return engine::files::WriteFileAtomic(path, encoded, error);
}
