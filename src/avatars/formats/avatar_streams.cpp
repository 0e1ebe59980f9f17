/*
 * Holds the class schema that reading and writing share, and moves avatar files between disk and
 * value trees. A read checks the file size, loads the bytes and decodes them against the schema; a
 * failure at any of these steps ends as text in AvatarStream::error. Callers then ask RootOf for
 * the class they expect and map that tree to a record. A write goes the other way, from tree to
 * bytes to file.
 */
#include "avatars/formats/avatar_streams.h"

#include <system_error>

#include "engine/data/files.h"
#include "engine/data/nrbf/nrbf_writer.h"

namespace Velmorant::Avatars {
namespace {

using engine::nrbf::ClassSchema;
using engine::nrbf::MemberType;
using engine::nrbf::NrbfSchema;
using P = engine::nrbf::PrimitiveType;

// Member names here are those the mapping code builds and looks up, so a renamed or added member
// has to change in both places.
NrbfSchema MakeSchema() {
    using namespace classes;
    NrbfSchema schema;
    const auto single = MemberType::Of(P::Single);
    const auto boolean = MemberType::Of(P::Boolean);
    schema.Add({kVector3, {}, {{"timeOffset", single}, {"local", boolean}, {"x", single}, {"y", single}, {"z", single}}});
    schema.Add({kVector4, {},
                {{"timeOffset", single}, {"local", boolean}, {"x", single}, {"y", single}, {"z", single}, {"w", single}}});
    schema.Add({kBone, {},
                {{"path", MemberType::Text()},
                 {"tranlations", MemberType::ListOf(kVector3)},
                 {"rotations", MemberType::ListOf(kVector4)},
                 {"scales", MemberType::ListOf(kVector3)}}});
    // `bonesToRecord` is an array and `bones` a list only in the stream: the value tree holds both
    // as the same array value, and this schema alone tells them apart.
    schema.Add({kAnimation, {},
                {{"recordedHipsHeight", single},
                 {"bonesToRecord", MemberType::ArrayOf(P::Int32)},
                 {"bones", MemberType::ListOf(kBone)},
                 {"root", MemberType::Object(kBone)}}});
    schema.Add({kBlendshapeValue, {}, {{"value", single}, {"timeOffset", single}}});
    schema.Add({kBlendshape, {}, {{"type", MemberType::Text()}, {"values", MemberType::ListOf(kBlendshapeValue)}}});
    schema.Add({kFaceAnimation, {},
                {{"mBlendshapes", MemberType::ListOf(kBlendshape)},
                 {"eBlendshapes", MemberType::ListOf(kBlendshape)},
                 {"bBlendshapes", MemberType::ListOf(kBlendshape)},
                 {"eyeBones", MemberType::ListOf(kBone)}}});
    const auto floats = MemberType::ArrayOf(P::Single);
    const auto int64 = MemberType::Of(P::Int64);
    schema.Add({kHeadConfig, {},
                {{"version", MemberType::Of(P::Int32)},
                 {"meshVersion", MemberType::Of(P::Int32)},
                 {"faceBlendshapeValues", floats},
                 {"mouthBlendshapeValues", floats},
                 {"lEyeBlendshapeValues", floats},
                 {"rEyeBlendshapeValues", floats},
                 {"eyelashesBlendshapeValues", floats},
                 {"morphUsed", MemberType::ListOf(P::Int64)},
                 {"morphValues", MemberType::ListOf(P::Single)},
                 {"hairID", int64},
                 {"accesoriesID", int64},
                 {"skinColor", MemberType::Text()},
                 {"hairColor", MemberType::Text()},
                 {"eyesColor", MemberType::Text()},
                 {"morphBases", MemberType::TextArray()}}});
    schema.Add({kSerializedVector, {}, {{"x", single}, {"y", single}, {"z", single}}});
    schema.Add({kSerializedVector4, {}, {{"x", single}, {"y", single}, {"z", single}, {"w", single}}});
    schema.Add({kBoneTransformData, {},
                {{"difference", MemberType::Object(kSerializedVector)},
                 {"orientation", MemberType::Object(kSerializedVector4)}}});
    schema.Add({kBonesOrientation, {}, {{"bones", MemberType::ArrayOf(std::string(kBoneTransformData))}}});
    // The one class here with a second name; the plus sign is how .NET writes a class nested in
    // another.
    schema.Add({kMapEntity, {"AccBoneMapping+MapEntity"}, {{"vertex", MemberType::Of(P::Int32)}, {"bone", MemberType::Text()}}});
    schema.Add({kBoneMapping, {}, {{"mapping", MemberType::ArrayOf(std::string(kMapEntity))}}});
    return schema;
}

}  // namespace

// Built on the first call and kept until the program ends, so the returned reference stays valid;
// the language makes this first call safe from several threads.
const NrbfSchema& AvatarStreamSchema() {
    static const NrbfSchema schema = MakeSchema();
    return schema;
}

// Null both for a stream without a root object and for a root of another class, so callers test
// ok() first to tell a failure from a different kind of file. The names must match exactly,
// namespace included.
const engine::nrbf::Object* AvatarStream::RootOf(std::string_view className) const {
    const engine::nrbf::Object* root = result.object();
    return root && root->className == className ? root : nullptr;
}

// For example "walk.vlanim" and "a path over 4 KiB" give "Avatar stream walk.vlanim: a path over 4
// KiB".
std::string StreamError(const std::string& name, const std::string& rule) {
    return "Avatar stream " + name + ": " + rule;
}

AvatarStream DecodeAvatarStream(std::span<const uint8_t> bytes, const std::string& name) {
    AvatarStream stream;
    stream.result = engine::nrbf::NrbfReader(AvatarStreamSchema()).Read(bytes);
    // ok() looks only at `error`, so a failed result has to leave text there. `name` serves the
    // message alone.
    if (!stream.result.ok()) stream.error = StreamError(name, stream.result.error->Describe());
    return stream;
}

AvatarStream ReadAvatarStream(const std::filesystem::path& path) {
    const std::string name = path.filename().string();
    std::error_code ec;
    // With an error code this call does not throw, and on failure it returns the largest possible
    // number. That is why `ec` is tested before the size: a missing file then goes on to ReadFile,
    // which supplies the reason.
    const uintmax_t size = std::filesystem::file_size(path, ec);
    if (!ec && size > engine::nrbf::NrbfLimits{}.maxStreamBytes) {
        AvatarStream stream;
        // Refused before loading, so an oversized file never fills memory. The 64 MiB is fixed
        // text and must follow any change of maxStreamBytes.
        stream.error = StreamError(name, "stream over 64 MiB at byte 0");
        return stream;
    }
    std::string readError;
    const auto bytes = engine::files::ReadFile(path, &readError);
    if (!bytes) {
        AvatarStream stream;
        stream.error = "Avatar stream " + name + ": " + readError;
        return stream;
    }
    return DecodeAvatarStream(*bytes, name);
}

bool WriteAvatarStream(const std::filesystem::path& path, const engine::nrbf::Object& root, std::string* error) {
    // The whole tree is encoded in memory before the path is touched, so a tree the writer rejects
    // leaves a file already there as it was.
    const engine::nrbf::NrbfBytes bytes = engine::nrbf::NrbfWriter(AvatarStreamSchema(), kStreamLibrary).Write(root);
    if (!bytes.ok()) {
        if (error) *error = StreamError(path.filename().string(), bytes.error->Describe());
        return false;
    }
    // A failure here is reported in the file function's own words, without the prefix StreamError
    // gives to encoding errors.
    return engine::files::WriteFileAtomic(path, bytes.bytes, error);
}

}  // namespace Velmorant::Avatars
