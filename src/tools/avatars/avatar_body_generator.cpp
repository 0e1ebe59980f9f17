/*
 * Runs the batch as one coroutine that takes the models strictly in turn: load, place, animate,
 * photograph, destroy. Loading reports through a callback, so the callback stores its result and
 * raises loadingFinished, which the coroutine polls once a frame. The steps share currentAvatar:
 * PlaceBody sets it, GeneratePreviews uses it for the animation and the clean-up and empties it
 * before the next model. The first failure goes to Fail and ends the coroutine; Finish is reached
 * only when the whole list went through.
 */
#include "tools/avatars/avatar_body_generator.h"

#include <memory>

#include "avatars/body/avatar_body.h"
#include "avatars/body/bone_tools.h"
#include "avatars/body/orientation_map_generator.h"
#include "avatars/compose/body_assets.h"
#include "avatars/formats/working_copy.h"
#include "avatars/playback/avatar_controller.h"
#include "backend/store/object3d_loading_tool.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/data/file_listing.h"
#include "engine/data/files.h"
#include "engine/data/paths.h"
#include "engine/gfx/render_texture.h"
#include "engine/gltf/gltf_importer.h"
#include "tools/avatars/preview_picture.h"

namespace fs = std::filesystem;
using namespace Velmorant::Avatars;

void TOOL_avatarBodyGenerator::Start() { StartRoutine(GeneratePreviews()); }

bool TOOL_avatarBodyGenerator::LoadOrientations(std::string* error) {
    if (orientations) return true;
    const fs::path copy = engine::Paths::persistentDataPath() / kOrientationTableFile;
    const fs::path package = engine::Paths::streamingAssetsPath() / kOrientationTableFile;
    const auto decodes = [](const fs::path& p) { return BonesOrientation::LoadOrientations(p).has_value(); };
    if (!EnsureWorkingCopy(copy, package, decodes, error)) return false;
    orientations = BonesOrientation::LoadOrientations(copy, error);
    return orientations.has_value();
}

std::string TOOL_avatarBodyGenerator::PlaceBody(const engine::GltfImport& import) {
    if (!import.ok() || !import.root()) return import.error().empty() ? "the model went away" : import.error();
    engine::GameObject& model = *import.root();
    engine::GameObject& holder = engine::GameObject::Create("BodyPreview");
    holder.AddComponent<BodyAssets>().assets = import.assets();
    model.transform().SetParent(&holder.transform(), false);
    auto& controller = holder.AddComponent<AvatarController>();
    // Set before the steps below that can fail, so that GeneratePreviews can find the half-built
    // holder and destroy it. A failed import returns earlier and leaves it empty.
    currentAvatar = &controller;
    std::string error;
    if (!LoadOrientations(&error)) return "no orientation table: " + error;
    engine::Transform* root = BoneTools::FindNamedIgnoringCase(model.transform(), "root");
    if (!root) return "the model has no \"root\" bone";
    // Done before AvatarBody is added, so the root and hips taken from the body below belong to
    // the straightened skeleton.
    TOOL_GLTFOrientationMapGenerator::ApplyOrientationDataAndReskin(root, *orientations, model, false);
    auto& body = holder.AddComponent<AvatarBody>();
    controller.avatarBody = &body;
    controller.root = body.GetRoot();
    controller.hips = body.GetHips();
    return {};
}

engine::Routine TOOL_avatarBodyGenerator::GeneratePreviews() {
    // The list is complete before the first load, so files written during the batch do not join
    // it. Extensions are compared exactly: "body.GLB" is passed over.
    std::vector<fs::path> models;
    for (const auto& file : engine::files::ListFiles(inputDirectory))
        if (file.extension() == ".glb" || file.extension() == ".gltf") models.push_back(file);
    for (const fs::path& file : models) {
        const std::string name = file.stem().string();
        // Lowered before the load is requested; lowering it afterwards would lose a callback that
        // ran at once, and the wait below would not end.
        loadingFinished = false;
        // Shared with the callback, which may still hold it after this coroutine has ended.
        auto failure = std::make_shared<std::string>();
        Backend::Object3DLoadingTool::Instance()->LoadModelAsync(
            file, [self = engine::Ref<TOOL_avatarBodyGenerator>(this), failure](const engine::GltfImport& import) {
                if (!self) return;
                *failure = self->PlaceBody(import);
                self->loadingFinished = true;
            });
        while (!loadingFinished) co_await engine::NextFrame{};
        if (!failure->empty()) {
            if (currentAvatar) engine::Object::Destroy(&currentAvatar->gameObject());
            Fail(file.filename().string() + ": " + *failure);
            co_return;
        }
        if (!currentAvatar->SetAnimationByID(AvatarController::kIdleAnimation, nullptr, nullptr, 1))
            engine::Log::Warning(name + ": shown in its bind pose");
        // Lets a frame pass with the avatar in place before the camera's texture is read.
        co_await engine::NextFrame{};
        const fs::path preview = previewOutputDirectory / name / "preview.png";
        std::string error;
        if (!tools::WritePreviewPicture(cameraRenderTexture.get(), preview, &error)) {
            Fail("cannot write " + preview.string() + ": " + error);
            co_return;
        }
        Wrote(preview);
        co_await engine::NextFrame{};
        currentAvatar->DestroyAvatar();
        engine::Object::Destroy(&currentAvatar->gameObject());
        currentAvatar.reset();
    }
    Finish();
}
