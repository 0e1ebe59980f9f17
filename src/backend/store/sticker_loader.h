#pragma once
// Brings a glTF/GLB model into the 3D-sticker scene: imports it with legacy clips, puts its root
// under a wrapper "pivot-<name>", fits the wrapper's scale to 0.01..2 m, registers the clips on the
// root's Animation (the last one the default), collects renderers and main textures, and switches
// off the model's cameras. Owns the model and everything its import made until Unload.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animation.h"
#include "engine/anim/animation_clip.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/texture.h"
#include "engine/gltf/gltf_importer.h"

namespace Sticker3D {

class StickerLoader {
public:
    using LoadedCallback = std::function<void(engine::GameObject*, const std::vector<std::string>& missing)>;
    using ErrorCallback = std::function<void(const std::string&)>;

    // Starts the import at once; exactly one callback runs, on the main thread in a later frame.
    // maxTotalBytes bounds the model and its buffers (0: no limit).
    StickerLoader(const std::filesystem::path& path, LoadedCallback onLoaded, ErrorCallback onLoadingError,
                  bool forUploading = false, uint64_t maxTotalBytes = 0);
    ~StickerLoader();
    StickerLoader(const StickerLoader&) = delete;
    StickerLoader& operator=(const StickerLoader&) = delete;

    static engine::GltfImportOptions GetImportSettings();

    engine::GameObject* LoadedObject() const { return loadedObject_.get(); }
    engine::GameObject* realLoadedParent() const { return realLoadedParent_.get(); }
    const std::vector<engine::Ref<engine::Texture>>& Textures() const { return textures_; }
    const std::vector<engine::Ref<engine::Renderer>>& Renderers() const { return renderers_; }
    // Empty when the model has no clips.
    const std::vector<engine::Ref<engine::AnimationClip>>& Animations() const { return animations_; }
    // The import's kind of failure, for the caller that maps it to a message.
    engine::GltfImportError errorKind() const { return errorKind_; }
    bool isLoaded() const { return loadedObject_.get() != nullptr; }

    void PlayAnimation(const std::string& name);
    void StopAnimation();
    // Destroys, immediately, the textures, then the model with its meshes, materials, clips and
    // every other asset of its import, and the wrapper.
    void Unload();
    void OnError(const std::string& text);

private:
    void Loaded(const std::shared_ptr<engine::GltfImport>& import);

    LoadedCallback onLoaded;
    ErrorCallback onLoadingError;
    std::shared_ptr<engine::GltfImport> import_;
    engine::Ref<engine::GameObject> loadedObject_;
    engine::Ref<engine::GameObject> realLoadedParent_;
    engine::Ref<engine::Animation> animation_;
    std::vector<engine::Ref<engine::Texture>> textures_;
    std::vector<engine::Ref<engine::Renderer>> renderers_;
    std::vector<engine::Ref<engine::AnimationClip>> animations_;
    engine::GltfImportError errorKind_ = engine::GltfImportError::None;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace Sticker3D
