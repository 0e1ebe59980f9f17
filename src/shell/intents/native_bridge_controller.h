#pragma once
// The Android launch-intent bridge.

#include "ui/core/singleton.h"

class NativeBridgeController : public UniUtils::Singleton<NativeBridgeController> {};
