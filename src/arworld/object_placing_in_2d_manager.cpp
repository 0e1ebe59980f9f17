#include "arworld/object_placing_in_2d_manager.h"

#include "engine/math/quaternion.h"
#include "shell/modes/mode_controller.h"

void ObjectPlacingIn2DManager::OnEnable() {
    ForcePlaceObject.Create().Add(this, &ObjectPlacingIn2DManager::PlaceObjectInHand);
    ModeController::DestroyAllARModels.Create().Add(this, &ObjectPlacingIn2DManager::DestroyAllModels);
}

void ObjectPlacingIn2DManager::OnDisable() {
    if (auto* e = ForcePlaceObject.get()) e->Remove(this, &ObjectPlacingIn2DManager::PlaceObjectInHand);
    if (auto* e = ModeController::DestroyAllARModels.get())
        e->Remove(this, &ObjectPlacingIn2DManager::DestroyAllModels);
}

void ObjectPlacingIn2DManager::DestroyAllModels() {
    ++destroyAllCount;
    if (!placedObjects) return;
    for (auto* child : placedObjects->transform().children()) engine::Object::Destroy(&child->gameObject());
}

void ObjectPlacingIn2DManager::SetupForARKit() {
    if (!placedObjects) return;
    auto& t = placedObjects->transform();
    t.SetParent(arCamera.get(), false);
    t.SetLocalRotation(engine::Quaternion::identity);
    t.SetLocalPosition(displacement);
}

void ObjectPlacingIn2DManager::SetupForNonAR() {
    if (!placedObjects) return;
    auto& t = placedObjects->transform();
    t.SetParent(nullptr, false);
    t.SetLocalPosition({0, 0, 0});
    t.SetLocalRotation(engine::Quaternion::identity);
}
