/*
 * Maps the head configuration and the accessory bone map to stream value trees and back, and loads
 * and saves the configuration as a file. The member names are written as text keys on one side and
 * looked up by the same text on the other, so a key changed in one direction must change in both.
 * Optional lists keep the difference between missing and empty through a round trip. Morph base
 * names can also be filled in later from the morph ids, and are then written with the rest.
 */
#include "avatars/formats/head_streams.h"

#include "avatars/formats/avatar_streams.h"
#include "avatars/head/blendshape_tools.h"

namespace Velmorant::Avatars {
namespace {

using engine::nrbf::Array;
using engine::nrbf::MakeArray;
using engine::nrbf::MakeObject;
using engine::nrbf::Object;
using engine::nrbf::Value;

template <typename T>
Value Values(const std::optional<std::vector<T>>& items) {
    // A missing list becomes a default value, not an empty array, so that Floats gives none again
    // on reading; an empty list becomes an array of no items.
    if (!items) return {};
    return MakeArray(std::vector<Value>(items->begin(), items->end()));
}

std::optional<std::vector<float>> Floats(const Value& value) {
    const Array* array = value.AsArray();
    // None means the value was no array at all; an array of no items gives an empty list instead.
    if (!array) return std::nullopt;
    std::vector<float> out;
    out.reserve(array->items.size());
    for (const Value& item : array->items) out.push_back(item.AsSingle());
    return out;
}

// The fallback covers a value that holds no string; a stored empty string is kept as it is.
std::string Text(const Value& value, const char* fallback) {
    const std::string* text = value.AsString();
    return text ? *text : fallback;
}

}  // namespace

std::shared_ptr<const Object> ToStream(const AvatarHeadConfig& c) {
    Value bases;
    if (c.morphBases) {
        std::vector<Value> items;
        // Null is possible at two levels: the whole list may be missing, or a single morph may
        // have no base name. The second keeps its place so that names stay in step with the
        // morphs.
        for (const auto& base : *c.morphBases) items.push_back(base ? Value(*base) : Value());
        bases = MakeArray(std::move(items));
    }
    return MakeObject(classes::kHeadConfig, {{"version", c.version},
                                             {"meshVersion", c.meshVersion},
                                             {"faceBlendshapeValues", Values(c.faceBlendshapeValues)},
                                             {"mouthBlendshapeValues", Values(c.mouthBlendshapeValues)},
                                             {"lEyeBlendshapeValues", Values(c.lEyeBlendshapeValues)},
                                             {"rEyeBlendshapeValues", Values(c.rEyeBlendshapeValues)},
                                             {"eyelashesBlendshapeValues", Values(c.eyelashesBlendshapeValues)},
                                             {"morphUsed", Values(c.morphUsed)},
                                             {"morphValues", Values(c.morphValues)},
                                             {"hairID", c.hairID},
                                             {"accesoriesID", c.accesoriesID},
                                             {"skinColor", c.skinColor},
                                             {"hairColor", c.hairColor},
                                             {"eyesColor", c.eyesColor},
                                             {"morphBases", bases}});
}

AvatarHeadConfig HeadConfigFromStream(const Object& root) {
    AvatarHeadConfig c;
    // The fallback passed in is the member's own initial value, so a default changed in the struct
    // is followed here.
    c.version = root["version"].AsInt32(c.version);
    c.meshVersion = root["meshVersion"].AsInt32(c.meshVersion);
    c.faceBlendshapeValues = Floats(root["faceBlendshapeValues"]);
    c.mouthBlendshapeValues = Floats(root["mouthBlendshapeValues"]);
    c.lEyeBlendshapeValues = Floats(root["lEyeBlendshapeValues"]);
    c.rEyeBlendshapeValues = Floats(root["rEyeBlendshapeValues"]);
    c.eyelashesBlendshapeValues = Floats(root["eyelashesBlendshapeValues"]);
    if (const Array* used = root["morphUsed"].AsArray()) {
        c.morphUsed.emplace();
        for (const Value& id : used->items) c.morphUsed->push_back(id.AsInt64());
    }
    c.morphValues = Floats(root["morphValues"]);
    c.hairID = root["hairID"].AsInt64(c.hairID);
    c.accesoriesID = root["accesoriesID"].AsInt64(c.accesoriesID);
    // Unlike the numbers above, these fallbacks repeat the struct's initial colours as literals; a
    // new default has to be set in both places.
    c.skinColor = Text(root["skinColor"], "#0000ff");
    c.hairColor = Text(root["hairColor"], "#000000");
    c.eyesColor = Text(root["eyesColor"], "#000000");
    if (const Array* bases = root["morphBases"].AsArray()) {
        c.morphBases.emplace();
        for (const Value& base : bases->items)
            c.morphBases->push_back(base.AsString() ? std::optional<std::string>(*base.AsString()) : std::nullopt);
    }
    return c;
}

std::shared_ptr<const Object> ToStream(const AccBoneMapping& map) {
    std::vector<Value> entries;
    entries.reserve(map.mapping.size());
    for (const MapEntity& e : map.mapping)
        entries.emplace_back(MakeObject(classes::kMapEntity, {{"vertex", e.vertex}, {"bone", e.bone}}));
    return MakeObject(classes::kBoneMapping, {{"mapping", MakeArray(std::move(entries))}});
}

AccBoneMapping BoneMappingFromStream(const Object& root) {
    AccBoneMapping map;
    if (const Array* entries = root["mapping"].AsArray()) {
        for (const Value& item : entries->items) {
            const Object* e = item.AsObject();
            // Entries that are not objects are dropped and later ones move up: of three entries
            // with the second null, the third becomes number 1. Code that goes by entry number
            // must count in this list, not in the stream's.
            if (!e) continue;
            // An entry without a bone name is still kept, with an empty name, so it goes on
            // counting as a position in the map.
            map.mapping.push_back({(*e)["vertex"].AsInt32(), (*e)["bone"].AsString() ? *(*e)["bone"].AsString() : ""});
        }
    }
    return map;
}

std::optional<AvatarHeadConfig> AvatarHeadConfig::LoadConfig(const std::filesystem::path& path, std::string* error) {
    return LoadAvatarFile(path, classes::kHeadConfig, HeadConfigFromStream, error);
}

bool AvatarHeadConfig::SaveConfig(const std::filesystem::path& path, std::string* error) const {
    return WriteAvatarStream(path, *ToStream(*this), error);
}

const std::optional<std::vector<std::optional<std::string>>>& AvatarHeadConfig::GetMorphBases() {
    // Names are looked up only once. A later change to morphUsed does not renew a list already
    // held, and a list read from the file takes precedence over the ids.
    if (!morphBases && morphUsed) {
        morphBases.emplace();
        // One item is added per id, in order, even where no name is found, so item i belongs to
        // morph i; an empty morphUsed gives an empty list, not none.
        for (int64_t id : *morphUsed) morphBases->push_back(BlendshapeTools::GetMorphBaseName(id));
    }
    return morphBases;
}

}  // namespace Velmorant::Avatars
