#pragma once
// The onboarding videos shown on the first start; their close opens the default camera.

#include "engine/core/component.h"

class OnbordingVideos : public engine::Component {};
