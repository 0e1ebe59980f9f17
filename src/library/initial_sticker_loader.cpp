/*
 * Asks the content store for the folder of each default id and writes a last-use seed only where
 * the id has no key yet, so a time recorded by a real use in an earlier run is kept. Seeding has
 * to come before ObjectController::Initialize, because its folder scan passes over folders whose
 * id has no last-use key. Without a content store the seeding is skipped, but the controller is
 * still initialised.
 */
#include "library/initial_sticker_loader.h"

#include <functional>

#include "backend/store/object3d_loading_tool.h"
#include "engine/core/log.h"
#include "facetracking/catalogue/mask_data.h"
#include "backend/store/last_use.h"
#include "library/object_controller.h"

namespace {
using Store = Backend::Object3DLoadingTool;

// Makes the item's folder through `makeFolder` and writes the seed when the id has no key yet.
void Seed(int64_t id, int seed, const std::function<void(int64_t)>& makeFolder) {
    if (id < 0) {
        engine::Log::Warning("Default content id " + std::to_string(id) + " is not usable; skipped");
        return;
    }
    makeFolder(id);
    if (!HasLastUseKey(id)) WriteLastUseSeed(id, seed);
}

void SeedAll(const std::vector<int64_t>& ids, const std::function<void(int64_t)>& makeFolder) {
    for (size_t j = 0; j < ids.size(); ++j) Seed(ids[j], 100 + static_cast<int>(j), makeFolder);
}
}  // namespace

void InitialStickerLoader::Start() {
    auto* store = Store::Instance();
    if (store) {
        for (size_t j = 0; j < stickerIds.size(); ++j)
            Seed(stickerIds[j].id, 100 + static_cast<int>(j), [store](int64_t id) { store->GetObjectModelPath(id); });
        SeedAll(defaultBodiesIDs, [](int64_t id) { Store::GetAvatarBodyDataPath(id); });
        SeedAll(defaultHeadsIDs, [](int64_t id) { Store::GetAvatarHeadDirectoryById(id); });
        SeedAll(defaultAnimationsIDs, [](int64_t id) { Store::GetAvatarAnimationDirrectoryById(id); });
        const auto& masks = FaceMasksData::Instance().GetMasks();
        for (size_t i = 0; i < masks.size(); ++i) {
            if (masks[i].Skip) continue;
            // Seeds fall as the index rises, so the first catalogue mask sorts as the most recent:
            // index 0 gets 1000, index 3 gets 997. A skipped entry still uses up its index.
            Seed(masks[i].id, 1000 - static_cast<int>(i), [store](int64_t id) { store->GetMaskModelPath(id); });
        }
    }
    if (oController) oController->Initialize();
}
