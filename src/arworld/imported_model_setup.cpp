/*
 * Helpers that get a 3D model ready for the scene: settings with bad numbers are repaired, its
 * clips are put on a player, its meshes get collision updaters, and the download runs as two
 * requests in a row. They share no state, so the caller decides their order.
 */
#include "arworld/imported_model_setup.h"

#include <cctype>
#include <cmath>
#include <string>

#include "arworld/collission_updater.h"
#include "backend/search/sticker3d_request_controller.h"
#include "backend/store/object3d_loading_tool.h"
#include "engine/anim/animation.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/gfx/mesh_filter.h"
#include "engine/gfx/skinned_mesh_renderer.h"
#include "engine/gltf/gltf_importer.h"
#include "sticker3d/clip_choice.h"

namespace ARTracking {
namespace {
bool Finite(const engine::Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Matches without regard to case, so "Excited" gives 0.5; names not listed keep normal speed.
float ClipSpeed(const std::string& name) {
    std::string lower;
    for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "excited") return 0.5f;
    if (lower == "chearing") return 0.6f;
    if (lower == "clapping") return 1.5f;
    return 1;
}
}  // namespace

Sticker3D::StickerData CheckedSettings(Sticker3D::StickerData data) {
    const Sticker3D::StickerData defaults;
    // Each vector is checked on its own, so a bad scale does not reset the offset.
    for (auto member : {&Sticker3D::StickerData::orientation, &Sticker3D::StickerData::finalRotation,
                        &Sticker3D::StickerData::scale, &Sticker3D::StickerData::offset})
        if (!Finite(data.*member)) {
            engine::Log::Warning("StickerData: a vector that is not finite was replaced by its default");
            data.*member = defaults.*member;
        }
    return data;
}

float Wrap360(float degrees) {
    // fmod keeps the sign: -390 gives -30 and then 330, while 725 gives 5.
    float d = std::fmod(degrees, 360.f);
    return d < 0 ? d + 360.f : d;
}

void PlayImportedClips(engine::GameObject& model, const engine::GltfImport& import, int64_t id,
                       const std::string& selectedAnim) {
    engine::AnimationClip* selected = Sticker3D::ChooseClip(import.clips(), selectedAnim);
    // With no clip to play, no player is added.
    if (!selected) return;
    auto* player = model.GetComponent<engine::Animation>();
    if (!player) player = &model.AddComponent<engine::Animation>();
    // Every clip is added, not just the selected one, under the name by which Play finds it; null
    // entries are skipped.
    for (const auto& clip : import.clips())
        if (clip) {
            clip->legacy = true;
            player->AddClip(clip.get(), clip->name());
        }
    selected->wrapMode = engine::WrapMode::Loop;
    player->clip = selected;
    player->playAutomatically = true;
    player->wrapMode = engine::WrapMode::Loop;
    // The states come from the added clips, so speeds are set after the loop.
    if (id == kDancerModelId)
        for (const auto& state : player->states()) state->speed = ClipSpeed(state->name);
    engine::Log::Info("Playing clip " + selected->name());
    player->Play(selected->name());
}

void AddMeshColliders(engine::GameObject& model) {
    // Passing true takes in inactive children, so parts hidden now are covered too.
    for (auto* filter : model.GetComponentsInChildren<engine::MeshFilter>(true))
        filter->gameObject().AddComponent<collissionUpdater>().Init(*filter);
    for (auto* skinned : model.GetComponentsInChildren<engine::SkinnedMeshRenderer>(true))
        skinned->gameObject().AddComponent<collissionUpdater>().Init(*skinned);
}

void DownloadModel(Backend::Sticker3DRequestController* service, const std::string& id,
                   std::function<bool()> current, std::function<void()> onStored,
                   std::function<void(const std::string&)> onFailed) {
    if (!service) {
        onFailed("no service client");
        return;
    }
    // The callbacks are captured by value because an answer can come after this function returns.
    service->GetStickerById(
        id,
        [current, onStored, onFailed](const Backend::Object3d::Object3d& item) {
            // An outdated request ends silently here, and again once the file has arrived, while
            // failures are passed on without asking current().
            if (!current()) return;
            Backend::Object3DLoadingTool::Instance()->Get3dObject(
                item,
                [current, onStored](const std::string&) {
                    if (current()) onStored();
                },
                nullptr, onFailed);
        },
        onFailed);
}

}  // namespace ARTracking
