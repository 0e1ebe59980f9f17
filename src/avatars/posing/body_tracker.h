#pragma once
// Drives a character from the AR framework's body tracking: half a second after it starts it
// enables the body manager and listens; added bodies set up the character's joints, updated ones
// pose it (the first update shows the character).

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "platform/ar/ar_human_body_manager.h"
#include "platform/ar/ar_human_bone_controller.h"

namespace Velmorant::Avatars {

class BodyTracker : public engine::Component {
public:
    engine::Ref<platform::ar::ARHumanBodyManager> humanBodyManager;
    engine::Ref<platform::ar::ARHumanBoneController> humanBoneController;
    engine::Ref<engine::GameObject> head;
    bool isHeadShown = true;
    bool firstUpdate = true;

    // 0 shows the bone controller's character, 1 hides it; other values do nothing.
    void ActivateModel(int index);
    // Shows or hides the head in turn.
    void SwitchModel();

    void Start() override;
    void OnDestroy() override;
    std::unique_ptr<engine::Component> Clone() const override { return CloneAs<BodyTracker>(); }
    void Remap(const engine::CloneMap& map) override;
    std::string typeName() const override { return "BodyTracker"; }

private:
    engine::Routine Begin();
    void OnBodiesChanged(const platform::ar::ARHumanBodiesChangedEventArgs& change);
    engine::Ref<platform::ar::ARHumanBodyManager> listening_;
};

}  // namespace Velmorant::Avatars
