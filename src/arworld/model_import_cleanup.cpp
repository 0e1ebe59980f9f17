/*
 * Destroys what one import created: textures first, while the model's hierarchy can still be
 * walked, then the model itself, then each asset whose reference is not empty.
 */
#include "arworld/model_import_cleanup.h"

#include "backend/sticker_loading_tool.h"
#include "engine/core/game_object.h"
#include "engine/gltf/gltf_importer.h"

namespace ARTracking {

void DestroyImportedModel(const engine::GltfImport& import) {
    if (engine::GameObject* root = import.root().get()) {
        StickerLoadingTool::recursiveDestroyTextures(root->transform());
        engine::Object::DestroyImmediate(root);
    }
    for (const auto& asset : import.assets())
        if (asset) engine::Object::DestroyImmediate(asset.get());
}

}  // namespace ARTracking
