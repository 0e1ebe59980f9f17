#pragma once
// On the camera screen's avatar object: puts an avatar together from the parts the user picks (a
// stored body, its head, an animation) on an off-screen stage seen by a camera of its own, and
// plays the picked animation on it.

#include <cstdint>
#include <optional>
#include <vector>

#include "avatars/formats/bones_orientation.h"
#include "avatars/formats/head_streams.h"
#include "arworld/avatar_hand_over.h"
#include "avatars/playback/body_options.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

struct RecordingContent;

namespace engine {
class GameObject;
class GltfImport;
}  // namespace engine

namespace Velmorant::Avatars {

class AvatarBody;
class AvatarController;
class AvatarHead;
class AvatarUIControllPanel;

class AvatarComposer : public ARTracking::AvatarHandOver {
public:
    enum class AvatarState : int32_t { none = 0, avatarNotComplited = 1, avatarComplited = 2, avatarNoBody = 3 };
    static constexpr int64_t kNone = -1;

    // Scene settings.
    engine::Ref<engine::GameObject> avatarsCamera;  // the composing camera's rig (off until used)
    engine::Ref<engine::GameObject> stageTemplate;  // carries one composed avatar
    engine::Ref<engine::GameObject> head;           // stand-alone head template (AvatarHead added to copies)
    // The morph panel's accessory templates, by accessory id (none where a morph has no accessory).
    std::vector<engine::Ref<engine::GameObject>> morphAccessories;

    engine::Ref<AvatarUIControllPanel> avatarUIPanel;  // on the same object, taken when enabled
    engine::Ref<engine::GameObject> avatarCanvas;  // the stage object under construction
    engine::Ref<AvatarController> avatarController;
    engine::Ref<AvatarBody> currentBody;
    engine::Ref<AvatarHead> currentHead;
    std::optional<AvatarHeadConfig> currentHeadConfig;  // of the head loaded last, kept when it goes
    std::optional<BodyOptions> currentBodyData;
    int64_t selectedBodyID = kNone, selectedHeadID = kNone, selectedAnimID = kNone;
    bool canSetAnimation = false;
    std::optional<BonesOrientation> bo;  // loaded on the first body, kept

    AvatarState GetAvatarState() const { return currentState_; }
    bool IsIdle() const override { return currentState_ == AvatarState::none; }
    // False only when body data is present and says the body has its own head.
    bool CanHavaHead() const { return !(currentBodyData && currentBodyData->hasHead); }

    // The content hub's picks (subscribed while enabled). An id that is not a whole number is
    // ignored; a part not in the store is downloaded first, the loading panel shown meanwhile.
    void SetBody(const RecordingContent& content);
    void SetAnimation(const RecordingContent& content);
    // Drops the current head (and, with an animation selected, the whole avatar), then composes
    // with the picked head; a head id that is not a number leaves 0 and composes nothing.
    void SetHead(const RecordingContent& content);

    // Hands the finished avatar to placement (only when complete): the stage, with a box collider
    // and everything on it on "ARObject", goes out through `ComplexRecordingController::PlaceAvatar`.
    void PlaceAvatarToScene();
    // A placed avatar taken back into editing; nothing happens without an AvatarController on it.
    void EditAvatar(engine::GameObject& stage) override;
    // Placement has ended: nothing is composed any more.
    void AvatarPlaced() override;

    // Loads the stored body `id` (its model only when "BodyData.json" is there); the model arrives
    // in a later frame and is then composed.
    void LoadBody(int64_t id);
    // Puts the current body on the stage (made on first use) and plays the selected animation once
    // the avatar is complete.
    void TryToCompose();
    // Plays `selectedAnimID` (-1: idle) when the avatar is complete.
    void ApplySelectedAnimation();
    // Drops the avatar under construction: body, head, stage and its animations.
    void DestroyAvatar();
    // Loads the stored head `id` (downloading it when missing) and attaches it to the body; the
    // avatar is complete only once it is attached.
    void LoadHead(int64_t id);
    // Frees the current head; the head pick is kept only with `keepSelection`.
    void DestroyHead(bool keepSelection = false);
    // Tints the body's materials named like a `recolorBodyParts` entry with the head's skin colour x 1.2.
    void SetSkinColor();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    std::unique_ptr<engine::Component> Clone() const override { return CloneAs<AvatarComposer>(); }
    std::string typeName() const override { return "AvatarComposer"; }

private:
    void SetState(AvatarState state);
    void OnBodyLoaded(const engine::GltfImport& import, int64_t id, uint64_t ticket);
    // The orientation table, read from the persistent copy (made from the streaming assets when
    // missing or broken) on first use. False, logged, when no table could be read.
    bool EnsureOrientationTable();
    void DestroyBody();
    void AttachHead(int64_t id, uint64_t ticket);
    // Frees the current head object, its textures, meshes and hair; tickets stay as they are.
    void DropHeadObject();
    void SpawnHair(int64_t id, uint64_t ticket);
    // A copy of the accessory template `accessoryID` under the current head, following its face
    // mirrored; nothing without a template.
    void SpawnAccessory(int64_t accessoryID);
    // Forgets the stage, body and picks; voids every pending completion.
    void ForgetAvatar();

    AvatarState currentState_ = AvatarState::none;
    // A newer pick of the kind, DestroyAvatar, PlaceAvatarToScene and AvatarPlaced void the
    // pending downloads and loads.
    uint64_t bodyTicket_ = 0, animationTicket_ = 0, headTicket_ = 0;
    engine::Ref<engine::GameObject> bodyHolder_;
};

}  // namespace Velmorant::Avatars
