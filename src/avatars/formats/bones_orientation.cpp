/*
 * Turns the joint orientation table into a stream's value tree and back, and loads and saves it as
 * a file. Loading hands FromStream to the shared avatar file loader as the converter; saving
 * builds the tree with ToStream and gives it to the stream writer. In both directions a joint is
 * known only by its position in the list, so empty slots have to keep their place.
 */
#include "avatars/formats/bones_orientation.h"

#include "avatars/formats/avatar_streams.h"

namespace Velmorant::Avatars {

using engine::nrbf::MakeArray;
using engine::nrbf::MakeObject;
using engine::nrbf::Object;
using engine::nrbf::Value;

bool BonesOrientation::empty() const {
    for (const auto& entry : bones)
        if (entry) return false;
    return true;
}

std::optional<BonesOrientation> BonesOrientation::LoadOrientations(const std::filesystem::path& path, std::string* error) {
    return LoadAvatarFile(path, classes::kBonesOrientation, FromStream, error);
}

BonesOrientation BonesOrientation::FromStream(const Object& root) {
    BonesOrientation table;
    if (const engine::nrbf::Array* bones = root["bones"].AsArray()) {
        // Stops at the shorter of the two lists: 120 stored entries fill slots 0 to 112, while 50
        // leave slots 50 to 112 empty.
        for (size_t i = 0; i < bones->items.size() && i < table.bones.size(); ++i) {
            const Object* entry = bones->items[i].AsObject();
            // Slot i stays empty and the joints after it keep their numbers.
            if (!entry) continue;
            BoneTransformData data;
            if (const Object* d = (*entry)["difference"].AsObject())
                data.difference = {(*d)["x"].AsSingle(), (*d)["y"].AsSingle(), (*d)["z"].AsSingle()};
            if (const Object* o = (*entry)["orientation"].AsObject())
                data.orientation = {(*o)["x"].AsSingle(), (*o)["y"].AsSingle(), (*o)["z"].AsSingle(), (*o)["w"].AsSingle()};
            table.bones[i] = data;
        }
    }
    return table;
}

std::shared_ptr<const Object> BonesOrientation::ToStream() const {
    std::vector<Value> entries;
    entries.reserve(bones.size());
    for (const auto& entry : bones) {
        if (!entry) {
            // The default value holds the joint's place; leaving it out would shift every later
            // joint down by one when read back.
            entries.emplace_back();
            continue;
        }
        const auto& d = entry->difference;
        const auto& o = entry->orientation;
        entries.emplace_back(MakeObject(
            classes::kBoneTransformData,
            {{"difference", MakeObject(classes::kSerializedVector, {{"x", d.x}, {"y", d.y}, {"z", d.z}})},
             {"orientation", MakeObject(classes::kSerializedVector4, {{"x", o.x}, {"y", o.y}, {"z", o.z}, {"w", o.w}})}}));
    }
    return MakeObject(classes::kBonesOrientation, {{"bones", MakeArray(std::move(entries))}});
}

bool BonesOrientation::SaveOrientations(const std::filesystem::path& path, std::string* error) const {
    return WriteAvatarStream(path, *ToStream(), error);
}

}  // namespace Velmorant::Avatars
