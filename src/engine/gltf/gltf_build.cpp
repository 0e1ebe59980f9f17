/*
 * Builds engine objects from parsed model data: textures, materials, meshes, a GameObject tree
 * with renderers, and animation clips. BuildModel runs the Builder's steps in a fixed order,
 * because each fills tables, indexed like the parsed lists, that later steps look up. Entries that
 * could not be built stay null in the texture, mesh and object tables, so indices remain valid.
 * Large arrays are moved out of the parsed data, which therefore serves for one build only.
 * Created assets are recorded in the result's asset list.
 */
#include "engine/gltf/gltf_build.h"

#include <algorithm>
#include <set>
#include <unordered_map>
#include <utility>

#include "engine/anim/animation.h"
#include "engine/gfx/material.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/mesh_filter.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/shader.h"
#include "engine/gfx/skinned_mesh_renderer.h"
#include "engine/gfx/texture2d.h"

namespace engine::gltf {
namespace {

// Blending is tested first, so a material that is both unlit and blended gets the sprite shader.
const char* ShaderFor(const MaterialData& m, bool textured) {
    if (m.alphaMode == AlphaMode::Blend) return "Sprites/Default";  // alpha-blended, tinted, both faces
    if (m.unlit) return textured ? "Unlit/Texture" : "Unlit/Color";
    return "Standard";
}

// A name not yet used among the siblings.
std::string UniqueName(std::set<std::string>& used, const std::string& name, int index) {
    // Keeps the plain name if it is free, then adds the index, then a counter: with index 7,
    // repeated calls for "Arm" give "Arm", "Arm_7" and "Arm_7_1". Curves find nodes by name path,
    // so two siblings must not share a name.
    std::string candidate = name;
    for (int n = 0; used.count(candidate); ++n)
        candidate = name + "_" + std::to_string(index) + (n ? "_" + std::to_string(n) : "");
    used.insert(candidate);
    return candidate;
}

// Holds references to the parsed data and the result, so both must outlive it. The public steps
// are meant to run once each, in the order they are declared.
class Builder {
public:
    Builder(ModelData& data, BuiltModel& out, float morphFrameWeight)
        : data_(data), out_(out), frameWeight_(morphFrameWeight) {}

    // Textures without a valid, decoded image keep their null entry, so material indices still
    // match.
    void Textures() {
        textures_.assign(data_.textures.size(), nullptr);
        for (size_t i = 0; i < data_.textures.size(); ++i) {
            const TextureData& t = data_.textures[i];
            if (t.image < 0 || static_cast<size_t>(t.image) >= data_.images.size()) continue;
            const DecodedImage& image = data_.images[static_cast<size_t>(t.image)].decoded;
            if (!image) continue;
            Texture2D& texture = AssetStore::Create<Texture2D>(image.width, image.height, image.format);
            // Pixels are copied, not moved, because several textures may use the same image with
            // different wrap or filter modes.
            texture.LoadRawTextureData(image.pixels);
            texture.SetName(t.name);
            texture.wrapMode = t.wrapMode;
            texture.filterMode = t.filterMode;
            texture.Apply();
            Keep(texture);
            textures_[i] = &texture;
        }
    }

    void Materials() {
        for (const MaterialData& m : data_.materials) {
            // The entry may be null if its image was not decoded; the material then gets the
            // untextured shader choice. Indices are not range-checked here, so they must already
            // be valid.
            Texture2D* texture =
                m.baseColorTexture >= 0 ? textures_[static_cast<size_t>(m.baseColorTexture)] : nullptr;
            Material& material = AssetStore::Create<Material>(ShaderFor(m, texture != nullptr));
            material.SetName(m.name);
            material.SetColor("_Color", m.baseColor);
            if (texture) material.SetMainTexture(texture);
            // Tests the shader the material really has, since these properties are set only for
            // the Standard one. Glossiness is the inverse of roughness: 0.3 becomes 0.7.
            if (material.shader() && material.shader()->name() == "Standard") {
                material.SetFloat("_Mode", 0);
                material.SetFloat("_Metallic", std::clamp(m.metallic, 0.0f, 1.0f));
                material.SetFloat("_Glossiness", 1 - std::clamp(m.roughness, 0.0f, 1.0f));
                if (m.normalTexture >= 0)
                    material.SetTexture("_BumpMap", textures_[static_cast<size_t>(m.normalTexture)]);
            }
            // Both faces when the shader lets a material choose.
            if (m.doubleSided && material.shader() && material.shader()->FindProperty("_Cull"))
                material.SetFloat("_Cull", 0);
            Keep(material);
            materials_.push_back(&material);
        }
    }

    void Meshes() {
        for (MeshData& m : data_.meshes) {
            // A null entry keeps later mesh indices aligned, and Renderers skips nodes that point
            // at it.
            if (m.subMeshes.empty()) {
                meshes_.push_back(nullptr);
                continue;
            }
            Mesh& mesh = AssetStore::Create<Mesh>(m.name);
            mesh.SetVertices(std::move(m.vertices));
            mesh.SetNormals(std::move(m.normals));
            if (!m.tangents.empty()) mesh.SetTangents(std::move(m.tangents));
            if (!m.uv0.empty()) mesh.SetUV(std::move(m.uv0));
            if (!m.uv1.empty()) mesh.SetUV2(std::move(m.uv1));
            if (!m.colors.empty()) mesh.SetColors(std::move(m.colors));
            const int count = static_cast<int>(m.subMeshes.size());
            mesh.SetSubMeshCount(count);
            for (int s = 0; s < count; ++s)
                mesh.SetTriangles(std::move(m.subMeshes[static_cast<size_t>(s)]), s, s == count - 1);
            // Each shape has a single frame at frameWeight_. Renderers and Clips scale their
            // weights to match, so a glTF weight of 1 means the full shape.
            for (BlendShapeData& shape : m.blendShapes)
                mesh.AddBlendShapeFrame(shape.name, frameWeight_, std::move(shape.deltaVertices),
                                        std::move(shape.deltaNormals), std::move(shape.deltaTangents));
            // Bone weights are set only along with bind poses, whose presence Renderers later uses
            // to decide whether the mesh can be skinned.
            if (!m.bindposes.empty()) {
                mesh.SetBindposes(std::move(m.bindposes));
                if (!m.boneWeights.empty()) mesh.SetBoneWeights(std::move(m.boneWeights));
            }
            Keep(mesh);
            meshes_.push_back(&mesh);
        }
    }

    // Creates the objects reachable from the scene roots; other nodes keep a null entry in
    // objects_ and get no renderer.
    void Nodes(GameObject& root) {
        const size_t count = data_.nodes.size();
        objects_.assign(count, nullptr);
        paths_.assign(count, {});
        std::unordered_map<Transform*, std::set<std::string>> names;
        // Depth first in file order, without recursion (hierarchies may be deep).
        struct Pending {
            int node;
            int parentNode;  // -1 under the root
            Transform* parent;
        };
        std::vector<Pending> stack;
        // Pushed in reverse because the stack returns the last entry first: for roots 0 and 1,
        // node 1 is pushed first and node 0 is created first. Children are handled the same way
        // below.
        for (auto it = data_.roots.rbegin(); it != data_.roots.rend(); ++it)
            stack.push_back({*it, -1, &root.transform()});
        while (!stack.empty()) {
            Pending p = stack.back();
            stack.pop_back();
            const NodeData& node = data_.nodes[static_cast<size_t>(p.node)];
            std::string name = UniqueName(names[p.parent], node.name, p.node);
            GameObject& go = GameObject::Create(name, p.parent);
            go.transform().SetLocalPosition(node.position);
            go.transform().SetLocalRotation(node.rotation);
            go.transform().SetLocalScale(node.scale);
            objects_[static_cast<size_t>(p.node)] = &go;
            // The parent's path is already there, as children are pushed only after their parent
            // was handled. The model root's name is left out, giving paths such as "Hips/Spine".
            paths_[static_cast<size_t>(p.node)] =
                p.parentNode < 0 ? name : paths_[static_cast<size_t>(p.parentNode)] + "/" + name;
            for (auto c = node.children.rbegin(); c != node.children.rend(); ++c)
                stack.push_back({*c, p.node, &go.transform()});
        }
        // Needs a second pass: a skin may name joints that come later in the tree, and their
        // objects must exist before bones are assigned.
        for (size_t i = 0; i < count; ++i)
            if (objects_[i]) Renderers(static_cast<int>(i));
    }

    // Must follow Nodes, since it needs the final object paths. Curve data is moved into the
    // clips.
    void Clips(GameObject& root, bool legacy) {
        std::set<std::string> used;
        for (ClipData& c : data_.clips) {
            AnimationClip& clip = AssetStore::Create<AnimationClip>(
                UniqueName(used, c.name, static_cast<int>(out_.clips.size())));
            clip.legacy = legacy;
            clip.wrapMode = WrapMode::Loop;
            for (CurveData& curve : c.curves) {
                if (curve.node < 0 || !objects_[static_cast<size_t>(curve.node)])
                    continue;  // outside the scene
                if (curve.property.starts_with("blendShape.") && frameWeight_ != 100) {
                    // Parsed weights are glTF weights x 100.
                    std::vector<Keyframe> keys = curve.curve.keys();
                    // Tangents are scaled with the values to keep the curve's shape. With a frame
                    // weight of 1 the factor is 0.01, so a key of 25 becomes 0.25.
                    for (Keyframe& k : keys) {
                        k.value *= frameWeight_ / 100;
                        k.inTangent *= frameWeight_ / 100;
                        k.outTangent *= frameWeight_ / 100;
                    }
                    curve.curve.SetKeys(std::move(keys));
                }
                clip.SetCurve(paths_[static_cast<size_t>(curve.node)], curve.property,
                              std::move(curve.curve));
            }
            Keep(clip);
            out_.clips.push_back(&clip);
        }
        // Only legacy clips get an Animation component on the root, with the first clip as its
        // default. Otherwise the clips are just listed in the result.
        if (!legacy || out_.clips.empty()) return;
        Animation& animation = root.AddComponent<Animation>();
        for (const auto& clip : out_.clips) animation.AddClip(clip.get(), clip->name());
        animation.clip = out_.clips.front();
    }

private:
    void Keep(Asset& asset) { out_.assets.push_back(Ref<Asset>(&asset)); }

    // Created on first use and shared by all submeshes without a material, so a model that does
    // not need it gets no extra asset.
    Material* DefaultMaterial() {
        if (!defaultMaterial_) {
            defaultMaterial_ = &AssetStore::Create<Material>("Standard");
            defaultMaterial_->SetName("Default");
            Keep(*defaultMaterial_);
        }
        return defaultMaterial_;
    }

    // Plain meshes get a MeshFilter and MeshRenderer. Skinning or blend shapes call for a
    // SkinnedMeshRenderer, even when only one of the two is present.
    void Renderers(int index) {
        const NodeData& node = data_.nodes[static_cast<size_t>(index)];
        if (node.mesh < 0 || !meshes_[static_cast<size_t>(node.mesh)]) return;
        Mesh* mesh = meshes_[static_cast<size_t>(node.mesh)];
        // Still usable after Meshes ran: only the vertex, triangle, shape and skinning arrays were
        // moved out, not the material list or default weights.
        const MeshData& m = data_.meshes[static_cast<size_t>(node.mesh)];
        std::vector<Ref<Material>> materials;
        for (int id : m.materials)
            materials.push_back(id >= 0 ? materials_[static_cast<size_t>(id)] : DefaultMaterial());
        GameObject& go = *objects_[static_cast<size_t>(index)];
        const bool skinned = node.skin >= 0 && !mesh->bindposes().empty();
        if (!skinned && mesh->blendShapeCount() == 0) {
            go.AddComponent<MeshFilter>().sharedMesh = mesh;
            go.AddComponent<MeshRenderer>().sharedMaterials = std::move(materials);
            return;
        }
        auto& renderer = go.AddComponent<SkinnedMeshRenderer>();
        renderer.sharedMesh = mesh;
        renderer.sharedMaterials = std::move(materials);
        if (skinned) {
            const SkinData& skin = data_.skins[static_cast<size_t>(node.skin)];
            for (int joint : skin.joints) {
                GameObject* bone = objects_[static_cast<size_t>(joint)];
                // A joint outside the scene still takes up a slot. Bone weights refer to joints by
                // position, so leaving one out would shift those after it.
                renderer.bones.push_back(bone ? Ref<Transform>(&bone->transform()) : Ref<Transform>());
            }
            // Without a named skeleton node the first joint serves as root bone. The field stays
            // unset if the skin has no joints or the chosen node was not created.
            int rootBone =
                skin.skeleton >= 0 ? skin.skeleton : (skin.joints.empty() ? -1 : skin.joints.front());
            if (rootBone >= 0 && objects_[static_cast<size_t>(rootBone)])
                renderer.rootBone = &objects_[static_cast<size_t>(rootBone)]->transform();
        }
        // Weights on the node replace the mesh defaults as a whole. With a frame weight of 100, a
        // weight of 0.5 is set as 50.
        const std::vector<float>& weights = node.weights.empty() ? m.defaultWeights : node.weights;
        for (size_t i = 0; i < weights.size(); ++i)
            renderer.SetBlendShapeWeight(static_cast<int>(i), weights[i] * frameWeight_);
    }

    ModelData& data_;
    BuiltModel& out_;
    float frameWeight_;
    std::vector<Texture2D*> textures_;
    std::vector<Material*> materials_;
    std::vector<Mesh*> meshes_;
    // Indexed by node, like paths_; null marks a node outside the scene, so check before use.
    std::vector<GameObject*> objects_;
    std::vector<std::string> paths_;
    Material* defaultMaterial_ = nullptr;
};

}  // namespace

// Consumes data. The lists in out are appended to, not cleared, while out.root is overwritten. The
// root object is created after the assets and before Nodes, which attaches the scene's top nodes
// to it.
void BuildModel(ModelData&& data, const std::string& rootName, bool legacyClips, float morphFrameWeight,
                BuiltModel& out) {
    Builder builder(data, out, morphFrameWeight);
    builder.Textures();
    builder.Materials();
    builder.Meshes();
    GameObject& root = GameObject::Create(rootName);
    out.root = &root;
    builder.Nodes(root);
    builder.Clips(root, legacyClips);
}

}  // namespace engine::gltf
