// Model loading and previews: import, rest-pose clips, bounds, and the preview images of search
// results, content-strip items and album covers.

#include <array>
#include <memory>

#include "backend/search/sticker3d_request_controller.h"
#include "backend/store/object3d_loading_tool.h"
#include "engine/anim/animation_clip.h"
#include "engine/core/asset.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/data/file_listing.h"
#include "engine/data/files.h"
#include "engine/data/paths.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/skinned_mesh_renderer.h"
#include "engine/gfx/texture2d.h"
#include "engine/gltf/gltf_importer.h"
#include "engine/gui/sprite.h"
#include "ui/utils/texture_utils.h"

namespace Backend {
namespace fs = std::filesystem;

namespace {

// An empty std::function tests false and is skipped here; invoking it would throw
// std::bad_function_call.
template <class F, class... Args>
void Call(const F& callback, Args&&... args) {
    if (callback) callback(std::forward<Args>(args)...);
}

// A new texture decoded from a stored preview, or none when the file is damaged (then removed).
engine::Texture2D* ReadPreview(const fs::path& path) {
    // Both failure paths remove the file, so the next lookup finds none and goes on to the
    // download instead of failing on the same bytes again. A file of exactly kDamagedPreviewBytes
    // still counts as damaged. On success the caller owns the texture and has to destroy it.
    auto bytes = engine::files::ReadFile(path);
    if (!bytes || bytes->size() <= Object3DLoadingTool::kDamagedPreviewBytes) {
        engine::files::RemoveFile(path);
        return nullptr;
    }
    auto& texture = engine::AssetStore::Create<engine::Texture2D>(2, 2);
    if (texture.LoadImage(*bytes)) return &texture;
    engine::Object::DestroyImmediate(&texture);
    engine::files::RemoveFile(path);
    return nullptr;
}

// The preview URL of an item: its small fixed-height rendition, else the full image.
const std::string& PreviewUrl(const Object3d::Object3d& item) {
    // The returned reference points into the item, so it must not be kept longer than the item
    // itself.
    const std::string& small = item.image.versions.fixed_height_small.url;
    return small.empty() ? item.image.url : small;
}

// The preview file of an item folder; nothing when the folders are not configured.
std::optional<fs::path> InFolder(const fs::path& folder) {
    // Joining an empty folder with the file name would give a bare relative name, which resolves
    // against the working directory; returning nothing keeps callers from reading or writing
    // there.
    if (folder.empty()) return std::nullopt;
    return folder / Object3DLoadingTool::kPreviewFile;
}

// An empty root is passed on as an empty path, which InFolder turns into nothing. With a root,
// kind "Hair" and id 12 give root/Avatars/Hair/12.
fs::path AvatarFolderPath(const char* kind, int64_t id) {
    const fs::path root = engine::Paths::persistentDataPath();
    return root.empty() ? root : root / "Avatars" / kind / std::to_string(id);
}

// Writes nine curves for one transform, each with a single key at time 0, so the clip holds a
// still pose and no motion.
void AddCurves(engine::AnimationClip& clip, const std::string& path, const engine::Transform& t) {
    const engine::Vector3 position = t.localPosition();
    const engine::Vector3 euler = t.localEulerAngles();
    const engine::Vector3 scale = t.localScale();
    const std::array<std::pair<const char*, float>, 9> values{{
        {"localPosition.x", position.x},
        {"localPosition.y", position.y},
        {"localPosition.z", position.z},
        {"localEulerAngles.x", euler.x},
        {"localEulerAngles.y", euler.y},
        {"localEulerAngles.z", euler.z},
        {"localScale.x", scale.x},
        {"localScale.y", scale.y},
        {"localScale.z", scale.z},
    }};
    for (const auto& [property, value] : values)
        clip.SetCurve(path, property, engine::AnimationCurve({engine::Keyframe(0, value)}));
}

// Paths are relative to the transform the walk began at: the root has "", its child "Body" has
// "Body" and a grandchild "Arm" has "Body/Arm". The empty case keeps a leading slash out of the
// first level's names.
void WalkPose(engine::AnimationClip& clip, const std::string& path, const engine::Transform& t) {
    AddCurves(clip, path, t);
    for (const engine::Transform* child : t.children()) {
        const std::string name = child->gameObject().name();
        WalkPose(clip, path.empty() ? name : path + "/" + name, *child);
    }
}

// Grows the box by each renderer that has a mesh to draw. An inactive child is skipped with its
// whole subtree, while the transform the walk starts at is taken whether it is active or not.
void EncloseRenderers(engine::Bounds& box, const engine::Transform& t) {
    const engine::GameObject& go = t.gameObject();
    for (auto* renderer : go.GetComponents<engine::Renderer>()) {
        if (renderer->drawnMesh()) box.Encapsulate(renderer->bounds());
    }
    for (const engine::Transform* child : t.children())
        if (child->gameObject().activeSelf()) EncloseRenderers(box, *child);
}

}  // namespace

// ---- models ----

void Object3DLoadingTool::LoadModelAsync(const fs::path& path, ImportCallback onFinish,
                                         engine::GltfImportOptions options) {
    // Set after the caller has chosen its options, so it overrides whatever they held; the options
    // came by value and the caller's own copy stays as it was.
    options.legacyClips = true;
    auto import = engine::GltfImporter::ImportAsync(path, options);
    // The import and the callback are parameters, not captures: a coroutine keeps its parameters
    // in its own frame, while captures would live in this temporary lambda, which is gone once the
    // statement ends and before the import is finished.
    StartRoutine([](std::shared_ptr<engine::GltfImport> import, ImportCallback onFinish) -> engine::Routine {
        co_await engine::WaitFor(import);
        // Nothing is checked at this point, so the callback has to look at the import's outcome
        // itself.
        Call(onFinish, *import);
    }(std::move(import), std::move(onFinish)));
}

// Records the pose the hierarchy has at the moment of the call. The root is included under the
// empty path, so the clip holds its local position, rotation and scale too. The clip is created in
// the asset store and nothing here destroys it.
engine::AnimationClip& Object3DLoadingTool::GenerateClipFromState(engine::Transform& root) {
    auto& clip = engine::AssetStore::Create<engine::AnimationClip>("dState");
    clip.legacy = true;
    WalkPose(clip, "", root);
    return clip;
}

engine::Bounds Object3DLoadingTool::GetObjectBounds(engine::Transform& transform) {
    // The box starts with no size at the transform's own position, so that point is part of the
    // result even when the meshes lie elsewhere: with the transform at x 0 and a mesh from 2 to 3,
    // the box spans 0 to 3. Without drawn meshes it stays a point.
    engine::Bounds box(transform.position(), engine::Vector3());
    EncloseRenderers(box, transform);
    return box;
}

// ---- preview paths ----

std::optional<fs::path> Object3DLoadingTool::PreviewPathFor(SearchTypes searchType, int64_t id) {
    // Stickers and mask models share the object folders, so equal ids of these two types lead to
    // the same file. A type without a case has no stored preview, and GetTexturePreview then goes
    // straight to the URL.
    switch (searchType) {
        case SearchTypes::sticker3d:
        case SearchTypes::maskModel:
            return InFolder(ObjectFolderPath(id));
        case SearchTypes::masks:
            return InFolder(MaskFolderPath(id));
        case SearchTypes::avatarBodies:
            return InFolder(AvatarFolderPath("Bodies", id));
        case SearchTypes::avatarHeads:
            return InFolder(AvatarFolderPath("Heads", id));
        case SearchTypes::avatarAnimation:
            return InFolder(AvatarFolderPath("Animations", id));
        case SearchTypes::avatarHair:
            return InFolder(AvatarFolderPath("Hair", id));
        default:
            return std::nullopt;
    }
}

std::optional<fs::path> Object3DLoadingTool::PreviewPathFor(RecordingContentType contentType, int64_t id) {
    // Goes through the search types so that recorded content and search results meet at one file:
    // AvatarHead 5 here and avatarHeads 5 there give the same path.
    switch (contentType) {
        case RecordingContentType::Mask:
            return PreviewPathFor(SearchTypes::masks, id);
        case RecordingContentType::Object:
            return PreviewPathFor(SearchTypes::sticker3d, id);
        case RecordingContentType::AvatarBody:
            return PreviewPathFor(SearchTypes::avatarBodies, id);
        case RecordingContentType::AvatarHead:
            return PreviewPathFor(SearchTypes::avatarHeads, id);
        case RecordingContentType::AvatarAnimation:
            return PreviewPathFor(SearchTypes::avatarAnimation, id);
        default:
            return std::nullopt;
    }
}

// ---- previews ----

void Object3DLoadingTool::GetTexturePreview(const Object3d::Object3d& item, TextureCallback onSuccess,
                                            ProgressCallback onProgress, FailureCallback onFailure,
                                            SearchTypes searchType) {
    // Zero is reported before the store is looked at. A stored preview then reports 1 and calls
    // onSuccess before this method returns, so callers must be ready for the callback during their
    // own call.
    Call(onProgress, 0.0f);
    const auto path = PreviewPathFor(searchType, item.id);
    if (path && engine::files::Exists(*path)) {
        // A null result means the damaged file has just been removed; control then falls through
        // to the download below.
        if (engine::Texture2D* texture = ReadPreview(*path)) {
            Call(onProgress, 1.0f);
            // The callback takes over the texture. With no callback nobody would own it, so it is
            // destroyed at once.
            if (onSuccess)
                onSuccess(texture);
            else
                engine::Object::DestroyImmediate(texture);
            return;
        }
    }
    // For a type with no store folder the path handed over is empty.
    LoadFromUrlIntoTexture(PreviewUrl(item), path.value_or(fs::path()), std::move(onSuccess),
                           std::move(onProgress), std::move(onFailure));
}

void Object3DLoadingTool::GetTexturePreviewById(int64_t id, engine::Texture2D& texture,
                                                RecordingContentType contentType,
                                                Sticker3DRequestController* requestController,
                                                std::function<void()> done) {
    const auto path = PreviewPathFor(contentType, id);
    if (path && engine::files::Exists(*path)) {
        if (engine::Texture2D* stored = ReadPreview(*path)) {
            // The caller's texture takes the stored one's size and format first, because raw pixel
            // data only fits a texture laid out the same way. The stored texture is a temporary
            // and goes as soon as its pixels are copied.
            texture.Reinitialize(stored->width(), stored->height(), stored->format());
            texture.LoadRawTextureData(stored->GetRawTextureData());
            engine::Object::DestroyImmediate(stored);
            // Both sides become 256 whatever the proportions were, so a 400 by 200 preview ends up
            // square.
            texture.ScaleBilinear(256, 256);
            CheckTextureAndSave(texture, *path, false);
            texture.Apply();
            Call(done);
            return;
        }
    }
    if (!requestController) return;
    // The caller's texture may be destroyed before the fetch ends; it is then left alone.
    engine::Ref<engine::Texture2D> target(&texture);
    // Tested when the item arrives, since this object may be gone by then as well.
    engine::Ref<Object3DLoadingTool> self(this);
    const fs::path previewPath = path.value_or(fs::path());
    // Each callback below holds its own copy of finish, so the flag sits behind a shared pointer;
    // a plain captured bool would be separate in each copy and done could run twice.
    auto finished = std::make_shared<bool>(false);
    auto finish = [done, finished] {
        if (*finished) return;
        *finished = true;
        Call(done);
    };
    // Two requests in a row: the controller turns the id into an item, and the item's preview URL
    // is then loaded. Either one failing ends in finish, so done also runs when the texture was
    // left unchanged.
    requestController->GetStickerById(
        std::to_string(id),
        [self, target, previewPath, finish](const Object3d::Object3d& item) {
            if (!self) return finish();
            self->LoadFromUrlIntoTexture(
                PreviewUrl(item), previewPath,
                [target, finish](engine::Texture2D* downloaded) {
                    if (target && downloaded) {
                        target->Reinitialize(downloaded->width(), downloaded->height(), downloaded->format());
                        target->LoadRawTextureData(downloaded->GetRawTextureData());
                        target->Apply();
                        engine::Log::Info("texture loaded");
                    }
                    // The downloaded texture belongs to this callback and is destroyed whether or
                    // not the target was still there to receive it.
                    if (downloaded) engine::Object::DestroyImmediate(downloaded);
                    finish();
                },
                nullptr, [finish](const std::string&) { finish(); });
        },
        [finish](const std::string&) { finish(); });
}

// Unlike ReadPreview, this leaves a file that cannot be decoded in place and only returns null.
engine::Sprite* Object3DLoadingTool::SpriteFromFile(const fs::path& path) {
    if (path.empty() || !engine::files::Exists(path)) return nullptr;
    auto bytes = engine::files::ReadFile(path);
    // Created before the bytes are tested, so an unreadable file and an undecodable one share a
    // single cleanup path.
    auto& texture = engine::AssetStore::Create<engine::Texture2D>(2, 2);
    if (!bytes || !texture.LoadImage(*bytes)) {
        engine::Object::DestroyImmediate(&texture);
        return nullptr;
    }
    // The sprite covers the whole image with its pivot in the centre. It draws from the texture,
    // which therefore stays alive on success and is destroyed only when no sprite was made.
    engine::Sprite* sprite = engine::Sprite::Create(
        &texture,
        engine::Rect(0, 0, static_cast<float>(texture.width()), static_cast<float>(texture.height())),
        {0.5f, 0.5f});
    if (!sprite) engine::Object::DestroyImmediate(&texture);
    return sprite;
}

engine::Sprite* Object3DLoadingTool::getItemSpriteByID(int64_t id) {
    // Without a configured folder the path becomes empty, which SpriteFromFile answers with null.
    return SpriteFromFile(InFolder(ObjectFolderPath(id)).value_or(fs::path()));
}

engine::Sprite* Object3DLoadingTool::getMaskSpriteByID(int64_t id) {
    return SpriteFromFile(InFolder(MaskFolderPath(id)).value_or(fs::path()));
}

bool Object3DLoadingTool::SavePreviewFromTexture(engine::Texture2D& texture, int64_t albumId,
                                                 std::string_view imageId) {
    const fs::path folder = GetAlbumDirectoryById(albumId);
    // An empty folder would leave only a relative file name, so nothing is written.
    if (folder.empty()) return false;
    return CheckTextureAndSave(texture, folder / (CoverFileStem(imageId) + ".png"), true);
}

bool Object3DLoadingTool::SavePreviewFromTexture(const engine::RenderTexture& texture, int64_t albumId,
                                                 std::string_view imageId) {
    // The copy is a temporary owned here; the result is kept in a variable so that the copy can be
    // destroyed before returning.
    engine::Texture2D& copy = UniUtils::TextureUtils::ToTexture2D(texture);
    const bool saved = SavePreviewFromTexture(copy, albumId, imageId);
    engine::Object::DestroyImmediate(&copy);
    return saved;
}

}  // namespace Backend
