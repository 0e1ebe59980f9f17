#pragma once
// The logo cover that fades out after the camera scene has loaded.

#include "engine/core/component.h"

class AfterLoadingPanel : public engine::Component {};
