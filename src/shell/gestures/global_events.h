#pragma once
// The touch-gesture recogniser: touches become taps, drags, swipes, pinches and rotations.

#include "ui/core/singleton.h"

class GlobalEvents : public UniUtils::Singleton<GlobalEvents> {};
