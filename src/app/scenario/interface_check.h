#pragma once
// Checks the interface the screen shows on the live object tree: every active, visible interactive
// control lies on the screen (inside the safe area, clear of its sides unless it spans the screen;
// in a scroll view, the part inside its viewport), shows a label or an icon whose text stays inside its rectangle (cut
// with an ellipsis where it is longer), and takes a tap at its centre (no other control lies over
// it there), and no opaque picture or card of no other control is drawn over its label or icon;
// every shown text is at least the style's smallest size.

#include <string>
#include <vector>

namespace app {

// One line per fault, naming the object by its path; none when the screen passes.
std::vector<std::string> CheckInterface();

}  // namespace app
