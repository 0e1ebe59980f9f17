#include "arworld/ar_instantiate_controller.h"

void ARInstantiateController::OnEnable() {
    ForcePlaceObject.Create().Add(this, &ARInstantiateController::PlaceObjectInHand);
}

void ARInstantiateController::OnDisable() {
    if (auto* e = ForcePlaceObject.get()) e->Remove(this, &ARInstantiateController::PlaceObjectInHand);
}
