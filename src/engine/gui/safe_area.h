#pragma once
// On a root canvas kept inside the safe area, a picture spanning the safe area's width or height
// (a panel's or a bar's background, a modal's shade) reaches out to the screen's edges, so that it
// covers the cut-outs and rounded corners while what is laid out on it stays inside.

#include "engine/math/rect.h"

namespace engine {

// The screen rectangle `area` of such a picture: spanning the width of `safe`, its sides on the safe
// area's top and bottom move out to the screen's; spanning its height, likewise left and right. An
// empty rectangle stays as it is.
Rect BleedToScreenEdges(Rect area, Rect safe, Rect screen);

}  // namespace engine
