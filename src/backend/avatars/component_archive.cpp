/*
 * Decides from an archive's entry list alone whether it holds a given component.
 * CheckComponentArchive picks the rule for the kind and builds it from HasFile, for a fixed path,
 * and CountFiles, for endings within one folder. Both pass over directory entries. HasFile
 * compares case exactly, while CountFiles ignores case in the file name but not in the folder.
 */
#include "backend/avatars/component_archive.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace Backend::Avatars {
namespace {

std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// The text must be longer than the ending, so a file named just ".glb" does not match.
bool EndsWith(std::string_view text, std::string_view end) {
    return text.size() > end.size() && text.substr(text.size() - end.size()) == end;
}

// Files directly in `folder` ("" for the top) whose lower-case name ends with one of `ends`.
int CountFiles(const engine::ZipListing& listing, std::string_view folder, std::initializer_list<std::string_view> ends) {
    int count = 0;
    for (const auto& entry : listing.entries) {
        if (entry.isDirectory || entry.name.substr(0, folder.size()) != folder) continue;
        const std::string_view rest = std::string_view(entry.name).substr(folder.size());
        // With folder "object/", "object/a.glb" leaves "a.glb" and can count; "object/tex/a.glb"
        // leaves "tex/a.glb", and the slash rules it out.
        if (rest.find('/') != std::string_view::npos) continue;
        const std::string name = Lower(rest);
        for (std::string_view end : ends)
            if (EndsWith(name, end)) {
                ++count;
                // A file counts once, even if several endings were to match.
                break;
            }
    }
    return count;
}

bool HasFile(const engine::ZipListing& listing, std::string_view name) {
    return std::any_of(listing.entries.begin(), listing.entries.end(),
                       [&](const engine::ZipEntryInfo& e) { return !e.isDirectory && e.name == name; });
}

}  // namespace

std::optional<std::string> CheckComponentArchive(AvatarData::AvatarComponent kind, const engine::ZipListing& listing) {
    using C = AvatarData::AvatarComponent;
    const auto models = [&] { return CountFiles(listing, "object/", {".gltf", ".glb"}) > 0; };
    switch (kind) {
        case C::head:
            if (HasFile(listing, "object/head.vlhcfg")) return std::nullopt;
            return "not an avatar head archive";
        case C::body:
            if (HasFile(listing, "object/BodyData.json") && models()) return std::nullopt;
            return "not an avatar body archive";
        case C::avatar_animation:
            // Exactly one of each: two ".vlanim" files refuse the archive just as none does.
            if (CountFiles(listing, "", {".vlanim"}) == 1 && CountFiles(listing, "", {".vlfanim"}) == 1) return std::nullopt;
            return "not an avatar animation archive";
        case C::hair:
            if (models()) return std::nullopt;
            return "not an avatar hair archive";
        default:
            return std::nullopt;
    }
}

}  // namespace Backend::Avatars
