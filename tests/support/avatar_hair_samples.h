#pragma once
// Hairstyles as the store keeps them (Avatars/Hair/<id>/object/hair.glb, with "preview.png", a
// white silhouette, and "hair_LHEP.png" beside "object"): the avatars pack's two (7101, 7102,
// the reference hair skeleton; 7102 long at the sides and back) and the one the service offers to
// the search (7201).

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/asset.h"
#include "engine/data/files.h"
#include "engine/gfx/image_codec.h"
#include "engine/gfx/texture2d.h"
#include "support/avatar_compose_samples.h"

namespace testing_support::avatar_hair {

inline constexpr int64_t kPackHair[] = {7101, 7102};
inline constexpr int64_t kSearchedHair = 7201;

// A side x side picture: a white cap over the top third, transparent below (needs an engine).
inline std::vector<uint8_t> SilhouettePng(int side = 32) {
    auto& picture = engine::AssetStore::Create<engine::Texture2D>(side, side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            picture.SetPixel(x, y, y > side * 2 / 3 ? engine::Color::white : engine::Color::clear);
    picture.Apply();
    auto bytes = engine::EncodeToPNG(picture);
    engine::Object::DestroyImmediate(&picture);
    return bytes;
}

// Hairstyle `id` under `avatars` (the store's "Avatars" folder); `model` replaces the GLB.
inline bool StoreHairstyle(const std::filesystem::path& avatars, int64_t id, std::string* error,
                           const std::vector<uint8_t>* model = nullptr) {
    const std::filesystem::path folder = avatars / "Hair" / std::to_string(id);
    return engine::files::CreateFolders(folder / "object", error) &&
           engine::files::WriteFileAtomic(folder / "object" / "hair.glb",
                                          model ? *model : avatar_compose::HairGlb(id == kPackHair[1] ? 5 : 3), error) &&
           engine::files::WriteFileAtomic(folder / "preview.png", SilhouettePng(), error) &&
           engine::files::WriteFileAtomic(folder / "hair_LHEP.png", SilhouettePng(8), error);
}

}  // namespace testing_support::avatar_hair
