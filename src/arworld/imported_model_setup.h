#pragma once
// What both placers do to a model imported from the local store before wrapping it: settings with
// unusable vectors put back, the clips on a legacy player with the chosen one looping, and a
// following box collider on every mesh.

#include <cstdint>
#include <functional>
#include <string>

#include "backend/store/sticker_data.h"

namespace engine {
class GameObject;
class GltfImport;
}  // namespace engine
namespace Backend {
class Sticker3DRequestController;
}

namespace ARTracking {

// The model whose dance clips play at their own speeds.
inline constexpr int64_t kDancerModelId = 208102;

// Settings from the store with every vector that is not finite back at its default (logged).
Sticker3D::StickerData CheckedSettings(Sticker3D::StickerData data);
// Degrees brought into [0, 360).
float Wrap360(float degrees);
// Every clip of the import on a legacy player of the model, the default the one `ChooseClip` picks
// by `selectedAnim`, looping and playing ("Playing clip <name>" logged); the dancer's clips at their
// speeds.
void PlayImportedClips(engine::GameObject& model, const engine::GltfImport& import, int64_t id,
                       const std::string& selectedAnim);
// A collissionUpdater on every mesh and skinned mesh under the model.
void AddMeshColliders(engine::GameObject& model);
// Fetches the service's item and has the local store download and unpack it. Each step goes on only
// while `current` holds; onFailed hears why either step failed (also without a service client).
void DownloadModel(Backend::Sticker3DRequestController* service, const std::string& id,
                   std::function<bool()> current, std::function<void()> onStored,
                   std::function<void(const std::string&)> onFailed);

}  // namespace ARTracking
