#include "avatars/posing/body_tracker.h"

#include "engine/core/clone_map.h"
#include "engine/core/log.h"

namespace Velmorant::Avatars {

void BodyTracker::Start() { StartRoutine(Begin()); }

engine::Routine BodyTracker::Begin() {
    co_await engine::WaitForSeconds(0.5);
    engine::Log::Info("BodyTrackerStarted");
    platform::ar::ARHumanBodyManager* manager = humanBodyManager.get();
    engine::Log::Info(std::string("Manager is enabled: ") + (manager && manager->enabled() ? "True" : "False"));
    if (!manager) co_return;
    manager->SetEnabled(true);
    manager->humanBodiesChanged.AddUnique(this, &BodyTracker::OnBodiesChanged);
    listening_ = manager;
}

void BodyTracker::OnDestroy() {
    if (listening_) listening_->humanBodiesChanged.Remove(this, &BodyTracker::OnBodiesChanged);
}

void BodyTracker::OnBodiesChanged(const platform::ar::ARHumanBodiesChangedEventArgs& change) {
    engine::Log::Info("BodyUpdateEvent");
    platform::ar::ARHumanBoneController* bones = humanBoneController.get();
    if (!bones) return;
    if (!change.added.empty()) bones->InitializeSkeletonJoints();
    if (change.updated.empty()) return;
    bones->ApplyBodyPose(*change.updated.front());
    if (firstUpdate) {
        ActivateModel(0);
        firstUpdate = false;
    }
}

void BodyTracker::ActivateModel(int index) {
    engine::GameObject* character = humanBoneController ? humanBoneController->character.get() : nullptr;
    if (!character || (index != 0 && index != 1)) return;
    character->SetActive(index == 0);
}

void BodyTracker::SwitchModel() {
    isHeadShown = !isHeadShown;
    if (head) head->SetActive(isHeadShown);
}

void BodyTracker::Remap(const engine::CloneMap& map) {
    map.Remap(humanBodyManager);
    map.Remap(humanBoneController);
    map.Remap(head);
}

}  // namespace Velmorant::Avatars
