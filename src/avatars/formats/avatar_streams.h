#pragma once
// The MS-NRBF streams of avatar files: one schema holding the classes of all five formats
// (".vlanim", ".vlfanim", ".vlbo", ".vlhcfg", ".abmap"), so a stream naming any other class fails
// and a valid stream of another known root class reads as none.

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "engine/data/nrbf/nrbf_reader.h"
#include "engine/data/nrbf/nrbf_schema.h"

namespace Velmorant::Avatars {

// Full class names of the stream formats.
namespace classes {
inline constexpr const char* kAnimation = "VLAnimations.VLAnimation";
inline constexpr const char* kBone = "VLAnimations.VLAnimationBone";
inline constexpr const char* kVector3 = "VLAnimations.VLAnimationVector3";
inline constexpr const char* kVector4 = "VLAnimations.VLAnimationVector4";
inline constexpr const char* kFaceAnimation = "VLAnimations.VLFaceAnimation";
inline constexpr const char* kBlendshape = "VLAnimations.VLBlendshape";
inline constexpr const char* kBlendshapeValue = "VLAnimations.VLBlendshapeValue";
inline constexpr const char* kHeadConfig = "Velmorant.Avatars.AvatarHeadConfig";
inline constexpr const char* kBonesOrientation = "Velmorant.Avatars.BonesOrientation";
inline constexpr const char* kBoneTransformData = "Velmorant.Avatars.BoneTransformData";
inline constexpr const char* kSerializedVector = "Backend.Object3d.SerializedVector";
inline constexpr const char* kSerializedVector4 = "Backend.Object3d.SerializedVector4";
inline constexpr const char* kBoneMapping = "AccBoneMapping";
inline constexpr const char* kMapEntity = "MapEntity";
}  // namespace classes

// Display name our writer gives the application's library.
inline constexpr const char* kStreamLibrary = "VelmorantOstrel, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

// Bounds on decoded content, beyond the stream's own.
inline constexpr size_t kMaxTrackSamples = 1'000'000;
inline constexpr size_t kMaxClipKeys = 8'000'000;
inline constexpr size_t kMaxPathBytes = 4096;

const engine::nrbf::NrbfSchema& AvatarStreamSchema();

// A decoded stream file: its root object, or the error "Avatar stream FILE: RULE at byte N" (or
// why the file could not be read).
struct AvatarStream {
    engine::nrbf::NrbfResult result;
    std::string error;
    bool ok() const { return error.empty(); }
    // The root when it is of `className`, else null.
    const engine::nrbf::Object* RootOf(std::string_view className) const;
};

AvatarStream ReadAvatarStream(const std::filesystem::path& path);
AvatarStream DecodeAvatarStream(std::span<const uint8_t> bytes, const std::string& name);

// The file's root object of `className` turned into a record by `convert`; none with `error` empty
// when the root is another known class, with `error` set when the file is missing or not a valid
// stream.
template <class Convert>
auto LoadAvatarFile(const std::filesystem::path& path, std::string_view className, Convert convert, std::string* error)
    -> std::optional<decltype(convert(std::declval<const engine::nrbf::Object&>()))> {
    if (error) error->clear();
    const AvatarStream stream = ReadAvatarStream(path);
    if (!stream.ok()) {
        if (error) *error = stream.error;
        return std::nullopt;
    }
    const engine::nrbf::Object* root = stream.RootOf(className);
    if (!root) return std::nullopt;
    return convert(*root);
}

// Writes `root` to `path` atomically (replacing a file there). False with `error` set on failure.
bool WriteAvatarStream(const std::filesystem::path& path, const engine::nrbf::Object& root, std::string* error);

// "Avatar stream FILE: RULE" for a rule broken after decoding.
std::string StreamError(const std::string& name, const std::string& rule);

}  // namespace Velmorant::Avatars
