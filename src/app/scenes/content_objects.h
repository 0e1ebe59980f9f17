#pragma once
// The camera screen's content: the recently-used store with the loader that seeds the defaults,
// the start panel's switch and the content strip above the shutter.

class ModeController;

namespace app::scenes {

void BuildContentObjects(ModeController& modes);

}  // namespace app::scenes
