/*
 * Runs a model import in the background and turns its result into a wrapped, scaled model with its
 * clips, renderers and textures collected. The constructor starts the import and a routine that
 * waits for it, then hands the result to Loaded, which fills the members and reports through a
 * callback. A shared flag tells that routine whether the loader still wants the result. Unload
 * drops the flag and destroys what was collected, and the destructor relies on it.
 */
#include "backend/store/sticker_loader.h"

#include <exception>

#include "backend/sticker_loading_tool.h"
#include "engine/core/log.h"
#include "engine/core/routine.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/material.h"
#include "ui/core/coroutine_executor.h"
#include "backend/store/sticker_data.h"

namespace Sticker3D {

engine::GltfImportOptions StickerLoader::GetImportSettings() {
    engine::GltfImportOptions options;
    // Playback goes by clip name through the Animation component, which is what the clips are
    // registered on in Loaded.
    options.legacyClips = true;
    return options;
}

StickerLoader::StickerLoader(const std::filesystem::path& path, LoadedCallback loaded, ErrorCallback error,
                             bool /*forUploading*/, uint64_t maxTotalBytes)
    : onLoaded(std::move(loaded)), onLoadingError(std::move(error)) {
    try {
        engine::GltfImportOptions options = GetImportSettings();
        options.maxTotalBytes = maxTotalBytes;
        import_ = engine::GltfImporter::ImportAsync(path, options);
        auto* executor = Executor::CoroutineExecutor::Instance();
        if (!executor) throw std::runtime_error("no routine host for the import");
        // Everything is passed as a parameter, not captured: parameters are copied into the
        // coroutine frame, while captures would die with this temporary lambda at the first
        // suspension.
        executor->Execute([](std::shared_ptr<engine::GltfImport> import, std::weak_ptr<bool> alive,
                             StickerLoader* self) -> engine::Routine {
            co_await engine::WaitFor(import);
            // The flag must be tested before self is touched, as the loader may be gone by now.
            // The routine's own reference keeps the import alive, so it can still be destroyed
            // here.
            if (alive.expired()) {
                StickerLoadingTool::DestroyImportedModel(*import);
                co_return;
            }
            self->Loaded(import);
        }(import_, alive_, this));
    } catch (const std::exception& e) {
        // A start that throws is reported through the error callback, so the exception does not
        // leave the constructor.
        OnError(e.what());
    }
}

StickerLoader::~StickerLoader() { Unload(); }

void StickerLoader::Loaded(const std::shared_ptr<engine::GltfImport>& import) {
    if (!import->ok()) {
        // Stored before the error callback runs, so the callback can already ask for the kind.
        errorKind_ = import->errorKind();
        engine::Log::Error("Model import failed: " + import->error());
        StickerLoadingTool::DestroyImportedModel(*import);
        OnError(import->errorKind() == engine::GltfImportError::Draco ? "draco found" : import->error());
        return;
    }
    // Missing files do not fail the load. They are logged and passed on to the loaded callback.
    const auto& missing = import->missingFiles();
    if (missing.empty()) {
        engine::Log::Info("All Files Present!");
    } else {
        std::string list = "Missed Files - \n";
        for (const auto& file : missing) list += file + "\n";
        engine::Log::Info(list);
    }
    engine::GameObject* root = import->root().get();
    auto& wrapper = engine::GameObject::Create("pivot-" + root->name());
    root->transform().SetParent(&wrapper.transform(), true);
    loadedObject_ = &wrapper;
    realLoadedParent_ = root;
    const float ratio = StickerLoadingTool::getFitRatio(wrapper.transform(), StickerData::MinScale,
                                                        StickerData::MaxScale, nullptr, false);
    // The ratio multiplies the wrapper's scale and leaves the root's own scale alone, so later
    // scale edits act on the wrapper only.
    wrapper.transform().SetLocalScale(wrapper.transform().localScale() * ratio);

    // A model without clips gets no Animation here. The member stays null, stopping does nothing,
    // and the first play request adds the component.
    if (!import->clips().empty()) {
        auto& player = root->GetOrAddComponent<engine::Animation>();
        animation_ = &player;
        for (const auto& clip : import->clips()) {
            if (!clip) continue;
            clip->legacy = true;
            clip->wrapMode = engine::WrapMode::Loop;
            animations_.push_back(clip);
            player.AddClip(clip.get(), clip->name());
            player.clip = clip;
        }
    }
    for (auto* renderer : wrapper.GetComponentsInChildren<engine::Renderer>(true)) renderers_.push_back(renderer);
    engine::Log::Info("Renderers Count - " + std::to_string(renderers_.size()));
    // A texture used by several materials is listed once for each use.
    for (const auto& renderer : renderers_)
        for (const auto& material : renderer->sharedMaterials)
            if (material && material->mainTexture()) textures_.push_back(material->mainTexture());
    for (auto* camera : wrapper.GetComponentsInChildren<engine::Camera>(true)) camera->SetEnabled(false);
    // Called last, because the callback may build a StickerData, which reads the clip list in its
    // constructor.
    if (onLoaded) onLoaded(&wrapper, missing);
}

void StickerLoader::PlayAnimation(const std::string& name) {
    // Null until the model has loaded and again after Unload, so a request at either time is
    // ignored.
    if (!realLoadedParent_) return;
    if (!animation_) animation_ = &realLoadedParent_->GetOrAddComponent<engine::Animation>();
    animation_->Play(name);
}

void StickerLoader::StopAnimation() {
    if (animation_) animation_->Stop();
}

void StickerLoader::Unload() {
    // The flag is never made again, so a loader serves one import and cannot be reused after this.
    alive_.reset();  // an import still running is destroyed when it lands
    for (const auto& texture : textures_)
        if (texture) engine::Object::DestroyImmediate(texture.get());
    textures_.clear();
    renderers_.clear();
    animations_.clear();
    // A finished import is destroyed here. The wrapper was created by Loaded, not by the import,
    // so it needs its own destroy below.
    if (import_ && import_->isDone()) StickerLoadingTool::DestroyImportedModel(*import_);
    if (loadedObject_) engine::Object::DestroyImmediate(loadedObject_.get());
    loadedObject_ = nullptr;
    realLoadedParent_ = nullptr;
    animation_ = nullptr;
}

void StickerLoader::OnError(const std::string& text) {
    if (onLoadingError) onLoadingError(text);
}

}  // namespace Sticker3D
