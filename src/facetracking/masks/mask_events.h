#pragma once
// Events of the face masks that outlive any one mask.

#include <string>

#include "engine/core/event.h"

namespace FaceTracker {

struct MaskEvents {
    // The prompt of a mask that has just been set up ("Blink or Smile"); empty when it has none.
    static inline engine::StaticEvent<std::string> CallToAction{true};
};

}  // namespace FaceTracker
