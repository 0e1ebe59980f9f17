// The option cells' pictures and masks from the unpacked previews and the stored hair styles.

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "avatars/builder/texture_loader.h"
#include "avatars/builder/texture_pack_names.h"
#include "backend/store/object3d_loading_tool.h"
#include "engine/core/asset.h"
#include "engine/gfx/texture2d.h"

namespace Velmorant::Avatars {
namespace fs = std::filesystem;

namespace {
// Makes a new texture on every call instead of sharing one, so a caller can destroy each place of
// a result on its own.
engine::Texture2D& Placeholder() {
    auto& texture = engine::AssetStore::Create<engine::Texture2D>(2, 2);
    texture.SetName("OptionPicturePlaceholder");
    return texture;
}

// Each file of the part's folder named `name` + suffix, a placeholder where it cannot be had.
template <size_t N>
std::array<engine::Texture2D*, N> NamedPictures(FacePart type, const std::string& name, const char* const (&suffixes)[N]) {
    std::array<engine::Texture2D*, N> out{};
    const fs::path folder = TextureLoader::PreviewFolder(type);
    const bool usable = IsSafeSetName(name);
    for (size_t i = 0; i < N; ++i) {
        // For the name "hair7" and the suffix "_LHEP.png" this reads "hair7_LHEP.png". An unusable
        // name never reaches the disk, and no place of the result is null.
        out[i] = usable ? TextureLoader::LoadPicture(folder / (name + suffixes[i]), TextureLoader::kPreviewSide) : nullptr;
        if (!out[i]) out[i] = &Placeholder();
    }
    return out;
}
}  // namespace

std::array<engine::Texture2D*, 2> TextureLoader::GetTexturesAndCompositeMask(FacePart type, const std::string& name) {
    static constexpr const char* kFiles[] = {".png", "_LHEP.png"};
    return NamedPictures(type, name, kFiles);
}

std::array<engine::Texture2D*, 5> TextureLoader::GetTexturesAndMasks(FacePart type, const std::string& name) {
    // The order here is the order of the places in the result, so callers that index the array
    // depend on it.
    static constexpr const char* kFiles[] = {".png", "_eye_mask.png", "_lips_mask.png", "_pupil_mask.png", "_hair_mask.png"};
    return NamedPictures(type, name, kFiles);
}

std::array<engine::Texture2D*, 5> TextureLoader::GetTexturesAndMasks(FacePart, int64_t id) {
    std::array<engine::Texture2D*, 5> out{};
    const fs::path folder = Backend::Object3DLoadingTool::GetAvatarHairDirectoryById(id);
    // Unlike the overload by name, this one leaves null where there is no picture, so callers must
    // test each place.
    if (folder.empty()) return out;
    std::error_code ec;
    std::vector<fs::path> files;
    // An error during the walk ends it; the files found up to then are still used.
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file(ec) && !it->is_symlink(ec)) files.push_back(it->path());
    std::sort(files.begin(), files.end());
    // Matched below the hair's folder only: a folder above named so must not match every file.
    for (const fs::path& file : files) {
        const std::string relative = file.lexically_relative(folder).generic_string();
        // "preview" is tested first and case matters: "preview/LHEP.png" goes to place 0. A path
        // with neither word gets out.size(), which the next test rejects.
        const size_t slot = relative.find("preview") != std::string::npos ? 0
                            : relative.find("LHEP") != std::string::npos  ? 1
                                                                          : out.size();
        // A file that fails to decode leaves its place null, so the next match in path order gets
        // a try.
        if (slot < out.size() && !out[slot]) out[slot] = LoadPicture(file, kPreviewSide);
    }
    return out;
}

}  // namespace Velmorant::Avatars
