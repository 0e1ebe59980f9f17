/*
 * Moves blendshapes between head meshes and offset files. When a head is loaded, its meshes are
 * first baked into new ones and the offsets read by LoadBS are then added to those by ApplyBS.
 * Authoring goes the other way: ExportBSs picks the base names and Exporter writes what
 * CollectOffsets gathers for each. Both directions pair meshes with groups by parts of the
 * object's name, and offsets fit a mesh only while its vertex count is unchanged.
 */
#include "avatars/head/blendshape_tools.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <string_view>
#include <system_error>

#include "avatars/body/bone_tools.h"
#include "avatars/formats/working_copy.h"
#include "engine/core/asset.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/data/file_listing.h"
#include "engine/data/files.h"
#include "engine/data/paths.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/seam_normals.h"
#include "engine/gfx/skinned_mesh_renderer.h"

namespace Velmorant::Avatars::BlendshapeTools {
namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Head parts in file order, by what their mesh object's lower-case name contains.
constexpr std::array<std::string_view, AnimationBlendshapes::kGroups> kPartNames = {"baseface", "mouth", "l_low_eye",
                                                                                   "r_low_eye", "eyelash"};

bool Contains(const std::string& lowerName, std::string_view part) { return lowerName.find(part) != std::string::npos; }

std::optional<AnimationBlendshapes> Decode(const fs::path& path, std::string* error) {
    const auto bytes = engine::files::ReadFile(path, error);
    if (!bytes) return std::nullopt;
    return AnimationBlendshapes::Deserialize(*bytes, error);
}

}  // namespace

// Dots and slashes are refused along with blanks, so a name joined to a folder and an extension
// stays one file directly in that folder: "../x" fails, "nose_01" passes.
bool IsPlainName(const std::string& name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    });
}

std::optional<AnimationBlendshapes> LoadBS(BSType, const std::string& name) {
    const auto start = Clock::now();
    if (!IsPlainName(name)) {
        engine::Log::Error("Blendshape offsets: refused the name '" + name + "'");
        return std::nullopt;
    }
    const std::string file = name + ".vlbs";
    const fs::path copy = engine::Paths::persistentDataPath() / file;
    const fs::path package = engine::Paths::streamingAssetsPath() / "HeadModelOffsets" / file;
    std::string error;
    const auto decodes = [](const fs::path& p) { return Decode(p, nullptr).has_value(); };
    std::optional<AnimationBlendshapes> offsets;
    // The check passed to EnsureWorkingCopy throws its decoded result away, so the copy is decoded
    // again here, this time with the error kept for the log.
    if (EnsureWorkingCopy(copy, package, decodes, &error)) offsets = Decode(copy, &error);
    if (!offsets) {
        engine::Log::Error("Blendshape offsets " + name + ": " + error);
        return std::nullopt;
    }
    engine::Log::Info(name + " Loaded in: " + std::to_string(static_cast<long long>(MillisecondsSince(start))));
    return offsets;
}

engine::Mesh& BakeSkinnedMesh(engine::SkinnedMeshRenderer& renderer) {
    const auto start = Clock::now();
    engine::Mesh& baked = engine::AssetStore::Create<engine::Mesh>(renderer.gameObject().name());
    // The baked vertices take in the renderer's own scale, so the local scale is set to 1 below or
    // it would count twice: at scale 2 a vertex at 0.1 is baked at 0.2 and must then be drawn
    // unscaled.
    renderer.BakeMesh(baked, false);
    std::vector<engine::BoneWeight> weights;
    if (renderer.sharedMesh) weights = renderer.sharedMesh->boneWeights();
    engine::Transform& own = renderer.transform();
    own.SetLocalScale(engine::Vector3::one);
    std::vector<engine::Matrix4x4> bindposes;
    bindposes.reserve(renderer.bones.size());
    // Read after the scale is reset. Each bindpose is the bone's inverse pose times this matrix,
    // so with the bones where they are now the skinned mesh looks just as it was baked.
    const engine::Matrix4x4 toWorld = own.localToWorldMatrix();
    for (const auto& bone : renderer.bones)
        bindposes.push_back(bone ? bone->worldToLocalMatrix() * toWorld : engine::Matrix4x4::identity);
    // The old weights fit only vertex for vertex; with no source mesh or another count, the baked
    // mesh gets none.
    if (weights.size() == static_cast<size_t>(baked.vertexCount())) baked.SetBoneWeights(std::move(weights));
    baked.SetBindposes(std::move(bindposes));
    renderer.sharedMesh = &baked;
    engine::RecalculateNormalsAcrossSeams(baked);
    // Tangents are built from the normals, so they come second.
    baked.RecalculateTangents();
    char ms[32];
    std::snprintf(ms, sizeof ms, "%.3f", MillisecondsSince(start));
    engine::Log::Info(renderer.gameObject().name() + " prcessed in: " + ms);
    return baked;
}

std::vector<engine::Mesh*> BakeSkinnedMeshes(engine::Transform& head) {
    std::vector<engine::Mesh*> meshes;
    for (engine::SkinnedMeshRenderer* renderer : BoneTools::SkinnedMeshes(head)) {
        const std::string name = BoneTools::Lower(renderer->gameObject().name());
        // There is no break: a name holding both "mouth" and "eyelash" is baked twice, the second
        // time from the first result. Both meshes are returned so that the owner can free the one
        // no longer drawn too.
        for (std::string_view part : kPartNames)
            if (Contains(name, part)) meshes.push_back(&BakeSkinnedMesh(*renderer));
    }
    return meshes;
}

void ApplyBS(engine::Transform& head, const AnimationBlendshapes& offsets) {
    for (engine::SkinnedMeshRenderer* renderer : BoneTools::SkinnedMeshes(head)) {
        engine::Mesh* mesh = renderer->sharedMesh.get();
        if (!mesh) continue;
        const std::string name = BoneTools::Lower(renderer->gameObject().name());
        const std::vector<SerializedBlendshape>* group = nullptr;
        // Later matches replace earlier ones, so a name with both "baseface" and "mouth" gets the
        // mouth group. Eye meshes match none and are skipped.
        if (Contains(name, "baseface")) group = &offsets.groups[AnimationBlendshapes::face];
        if (Contains(name, "mouth")) group = &offsets.groups[AnimationBlendshapes::mouth];
        if (Contains(name, "eyelash")) group = &offsets.groups[AnimationBlendshapes::eyelashes];
        if (!group) continue;
        const auto vertices = static_cast<size_t>(mesh->vertexCount());
        for (const SerializedBlendshape& shape : *group) {
            if (mesh->GetBlendShapeIndex(shape.name) >= 0) continue;
            if (shape.verts.size() != vertices || (!shape.normals.empty() && shape.normals.size() != vertices)) continue;
            if (!mesh->AddBlendShapeFrame(shape.name, 100, shape.verts, shape.normals)) continue;
            // The renderer may still hold a weight at this index from the mesh it drew before the
            // bake; without the reset the new shape could start partly applied.
            renderer->SetBlendShapeWeight(mesh->GetBlendShapeIndex(shape.name), 0);
        }
    }
}

AnimationBlendshapes CollectOffsets(engine::Transform& head, const std::string& baseName) {
    AnimationBlendshapes offsets;
    const std::string base = BoneTools::Lower(baseName);
    for (engine::SkinnedMeshRenderer* renderer : BoneTools::SkinnedMeshes(head)) {
        const engine::Mesh* mesh = renderer->sharedMesh.get();
        const std::string name = BoneTools::Lower(renderer->gameObject().name());
        if (!mesh) continue;
        const float scale = renderer->transform().localScale().x;
        std::vector<SerializedBlendshape> shapes;
        for (int i = 0; i < mesh->blendShapeCount(); ++i) {
            SerializedBlendshape shape{mesh->GetBlendShapeName(i), {}, {}};
            if (BoneTools::Lower(shape.name).find(base) == std::string::npos) continue;
            std::vector<engine::Vector4> tangents;
            mesh->GetBlendShapeFrameVertices(i, 0, shape.verts, shape.normals, tangents);
            // Baking moves a part's scale into its vertices, so offsets meant for baked meshes
            // need it too: at scale 2 an offset of 0.01 is stored as 0.02. Normal offsets are left
            // unscaled.
            if (scale != 1)
                for (auto& v : shape.verts) v = v * scale;
            shapes.push_back(std::move(shape));
        }
        // Assigned, not appended: of two meshes naming the same part the later one wins, even when
        // its list is empty.
        for (size_t group = 0; group < kPartNames.size(); ++group)
            if (Contains(name, kPartNames[group])) offsets.groups[group] = shapes;
    }
    return offsets;
}

bool Exporter(engine::Transform& head, const std::string& saveName, const std::string& baseName, const fs::path& folder,
              std::string* error) {
    if (!IsPlainName(saveName)) {
        if (error) *error = "refused the file name '" + saveName + "'";
        return false;
    }
    // The offsets are collected only once the folder exists, since && stops at the first failure.
    return engine::files::CreateFolders(folder, error) &&
           engine::files::WriteFileAtomic(folder / (saveName + ".vlbs"), CollectOffsets(head, baseName).Serialize(), error);
}

bool ExportBSs(engine::Transform& head, BSType type, const std::string& saveName, const fs::path& folder,
               std::string* error) {
    if (type == BSType::animation) return Exporter(head, saveName, "arkit", folder, error);
    for (engine::SkinnedMeshRenderer* renderer : BoneTools::SkinnedMeshes(head)) {
        if (!Contains(BoneTools::Lower(renderer->gameObject().name()), "baseface") || !renderer->sharedMesh) continue;
        std::vector<std::string> bases;
        for (int i = 0; i < renderer->sharedMesh->blendShapeCount(); ++i) {
            const std::string name = renderer->sharedMesh->GetBlendShapeName(i);
            // Cuts at the last '_', so "nose_wide_01" gives the base "nose_wide". A name like
            // "_01" gives an empty base, which Exporter refuses later.
            const size_t cut = name.rfind('_');
            if (cut == std::string::npos) {
                if (error) *error = "the shape '" + name + "' has no base name";
                return false;
            }
            if (std::find(bases.begin(), bases.end(), name.substr(0, cut)) == bases.end()) bases.push_back(name.substr(0, cut));
        }
        // All bases are known before the first file is written, so a shape without '_' leaves
        // nothing behind, while a failed write leaves the earlier files in place. CollectOffsets
        // matches by substring, so the file for "nose" also takes in "nose_wide_01".
        for (const std::string& base : bases)
            if (!Exporter(head, base, base, folder, error)) return false;
        return true;
    }
    if (error) *error = "no face mesh";
    return false;
}

fs::path GetMorphsPath(int64_t morphId) {
    const fs::path folder = engine::Paths::persistentDataPath() / "Morphs" / std::to_string(morphId);
    std::error_code ec;
    // A failure is not reported; the path is returned either way, and GetMorphBaseName then finds
    // nothing in it.
    fs::create_directories(folder, ec);
    return folder;
}

std::optional<std::string> GetMorphBaseName(int64_t morphId) {
    const fs::path folder = GetMorphsPath(morphId);
    std::vector<fs::path> found;
    std::error_code ec;
    // The error_code overloads keep this from throwing: a folder that can't be opened ends the
    // loop at once, which leaves the list empty and the result none.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && it->path().extension() == ".vlbs") found.push_back(it->path());
    if (found.empty()) return std::nullopt;
    // Directory order is unspecified, so sorting makes the choice repeatable. Only the first name
    // counts: if it isn't plain the result is none, even when a later one is.
    std::sort(found.begin(), found.end());
    std::string base = found.front().stem().string();
    if (!IsPlainName(base)) return std::nullopt;
    return base;
}

}  // namespace Velmorant::Avatars::BlendshapeTools
