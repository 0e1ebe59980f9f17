#pragma once
// The hair of the preview tools' head: one hairstyle at a time, from the local content store by
// id or from a model file, tied to the head's virtual bones and tinted. A newer spawn supersedes
// a load still running (its model is dropped and its callback not called).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "avatars/head/ar_face_accesories_bones_controller.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/color.h"

namespace engine {
class GltfImport;
}

namespace Velmorant::Avatars {
class AvatarFaceBuilderController;
}

class PreviewHairSpawner : public engine::Component {
public:
    // Empty once the hair is on the head, else why it is not.
    using Loaded = std::function<void(const std::string& error)>;

    engine::Ref<Velmorant::Avatars::AvatarFaceBuilderController> head;  // set by the scene's head maker
    engine::Color currentColor = engine::Color::black;

    // Removes all hair from the head, then loads the hairstyle stored under `id`, or the model at
    // `path`, onto it.
    void SpawnHairForPreviewGeneration(int64_t id, Loaded onLoaded);
    void SpawnHairForPreviewGeneration(const std::filesystem::path& path, Loaded onLoaded);
    // The colour of the hair on the head now and of the hair spawned later.
    void SetColor(const engine::Color& color);
    Velmorant::Avatars::ARFaceAccesoriesBonesController* hair() const { return hair_.get(); }

    std::string typeName() const override { return "PreviewHairSpawner"; }

private:
    void RemoveHair();
    std::string Attach(const engine::GltfImport& import);
    engine::Ref<Velmorant::Avatars::ARFaceAccesoriesBonesController> hair_;
    uint64_t ticket_ = 0;
};
