#pragma once
// Fades of a text label, as frame-stepped routines the caller starts on a host component.

#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {
class Text;
}

namespace UniUtils {

class UIUtils {
public:
    // Activates the label's object and raises its alpha linearly to 1 over `time` seconds of game
    // time, continuing from its current alpha; ends with alpha exactly 1.
    static engine::Routine AlphaFadeInEffect(engine::Ref<engine::Text> text, float time);
    // Lowers the label's alpha linearly to 0 over `time` seconds, continuing from its current alpha;
    // ends with alpha exactly 0 and the label's object deactivated.
    // Both leave red, green and blue alone, end at once for a time that is not positive, and stop
    // when the label is destroyed.
    static engine::Routine AlphaFadeOutEffect(engine::Ref<engine::Text> text, float time);
};

}  // namespace UniUtils
