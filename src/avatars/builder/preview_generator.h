#pragma once
// The option preview generator: a hidden copy of the user's head (the preview head) with a camera
// of its own, far from what the user sees. Each request copies the user head's blendshape weights
// onto the preview head, applies one option (a face form, a part shape, a hairstyle or a makeup
// option), places the camera at the anchor of that kind and renders a 512 x 512 picture for the
// requester. Requests are served one at a time, in order, by a frame-stepped worker: preparation,
// an idle frame, a discarded render, the kept render.
//
// The preview head wears its own copy of the user's face material, so previews never touch the
// user's head; a makeup task renders from copies of the makeup maps taken when it is prepared.

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "avatars/builder/face_parts.h"
#include "avatars/builder/makeup_layers.h"
#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/math/color.h"

namespace engine {
class Camera;
class CloneMap;
class GameObject;
class Material;
class RenderTexture;
class Texture;
class Transform;
}  // namespace engine

namespace Velmorant::Avatars {

class AvatarFaceBuilderController;
class FaceBuilderController;

inline constexpr int kPreviewSide = 512;

struct PreviewGenerationTask {
    using Rendered = std::function<void(engine::RenderTexture*)>;

    FacePart facePart = FacePart::None;  // None for a makeup task
    MakeupLayerType makeupType = MakeupLayerType::none;
    int64_t id = -1;
    std::vector<engine::Color> colors;
    Rendered onRendered;
    bool prepared = false;
    // A makeup task's own copies of colour, opacity, glow and gloss (freed after its render or drop).
    std::array<engine::Ref<engine::Texture>, 4> makeupMaps;

    bool isMakeup() const { return facePart == FacePart::None; }
    void FreeMakeupMaps();
};

// How the generator reaches hairstyles: the user's choice and a loader of stored models. Unset
// hooks mean no hair.
struct PreviewHairSource {
    std::function<int64_t()> currentHairID;  // -1 for none
    std::function<engine::Color()> currentColor;
    // Loads the stored hairstyle `id`; `done` gets the model, or null when it is not stored or
    // does not import. `done` may run later, on the main thread.
    std::function<void(int64_t id, std::function<void(engine::GameObject*)> done)> loadHair;
};

class AvatarPreviewGenerator : public engine::Component {
public:
    // Object template settings.
    engine::Ref<AvatarFaceBuilderController> avatarfaceBuilderController;  // the preview head
    engine::Ref<engine::Camera> previewCam;
    engine::Ref<engine::Transform> facePreviewCameraPosition, eyesPreviewCameraPosition,
        mouthPreviewCameraPosition, earsPreviewCameraPosition, nosePreviewCameraPosition;

    // Set by Initialize.
    engine::Ref<FaceBuilderController> faceBuilderController;
    PreviewHairSource hair;

    void Initialize(FaceBuilderController* controller);
    void RequestPreview(FacePart facePart, int64_t id, std::vector<engine::Color> colors,
                        PreviewGenerationTask::Rendered onRendered);
    void RequestPreview(MakeupLayerType type, int64_t id, std::vector<engine::Color> colors,
                        PreviewGenerationTask::Rendered onRendered);
    void CancelCurrentTasks();
    // The user head's face material now: the preview head wears its own copy (none when null).
    void UpdateFaceMaterial(engine::Material* faceMat);
    void SpawnPreviewHair();
    void UpdateHairColor();

    // The anchor that frames a task of that kind.
    engine::Transform* AnchorFor(const PreviewGenerationTask& task) const;
    bool running() const { return running_; }
    size_t queued() const { return renderingTasks.size(); }
    engine::Material* previewFaceMaterial() const { return faceMaterial_.get(); }
    // The hair on the preview head (its first hair object), if any.
    engine::GameObject* attachedHair() const;

    void OnDestroy() override;
    // The template's settings only: a copy starts idle.
    std::unique_ptr<engine::Component> Clone() const override;
    void Remap(const engine::CloneMap& map) override;
    std::string typeName() const override { return "AvatarPreviewGenerator"; }

private:
    void Request(FacePart facePart, MakeupLayerType type, int64_t id, std::vector<engine::Color> colors,
                 PreviewGenerationTask::Rendered onRendered);
    engine::Routine Worker();
    void Prepare(PreviewGenerationTask& task);
    void CopyUserWeights();
    void RemoveHair();
    void LoadHair(int64_t id);
    void AttachHair(engine::GameObject& model);
    void Render(PreviewGenerationTask* receiver);

    std::deque<std::unique_ptr<PreviewGenerationTask>> renderingTasks;
    std::unique_ptr<PreviewGenerationTask> currentTask;
    bool running_ = false;
    bool interupt = false;
    uint64_t hairTicket_ = 0;  // a newer hair load supersedes an older one
    engine::Ref<engine::Material> userFaceMaterial_;  // the user head's, as last handed in
    engine::Ref<engine::Material> faceMaterial_;      // the preview head's copy (owned)
};

// The single entry point of the screens.
class AvatarPreviewGeneratorController : public engine::Component {
public:
    // Scene settings: the generator's object template (inactive), the hair source.
    engine::Ref<engine::GameObject> generatorTemplate;
    PreviewHairSource hair;

    engine::Ref<AvatarPreviewGenerator> generator;

    static AvatarPreviewGeneratorController* Instance();

    void Initialize(FaceBuilderController* controller);
    void Destroy();
    engine::GameObject* GetGenerator() const;
    void UpdateFaceMaterials(engine::Material* faceMat, engine::Material* eyesMaterial = nullptr);
    void GeneratePreview(FacePart facePart, int64_t id, std::vector<engine::Color> colors,
                         PreviewGenerationTask::Rendered onRendered);
    void GeneratePreview(MakeupLayerType type, int64_t id, std::vector<engine::Color> colors,
                         PreviewGenerationTask::Rendered onRendered);
    void SpawnPreviewHair();
    void UpdateHairColor();
    void CancelCurrentTasks();

    void Awake() override;
    void OnDestroy() override;
    std::string typeName() const override { return "AvatarPreviewGeneratorController"; }
};

}  // namespace Velmorant::Avatars
