#pragma once
// Puts a mask template on the four face slots: the first copy set up as the original, the others
// as copies of it.

#include <vector>

#include "engine/core/game_object.h"

namespace FaceTracker {

class FaceMaskController;

std::vector<FaceMaskController*> SpawnMaskOnAllSlots(const engine::GameObject& maskTemplate, engine::Transform* parent);

}  // namespace FaceTracker
