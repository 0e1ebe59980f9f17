#pragma once
// The camera screen's side panel.

#include "engine/core/component.h"

class SIdePanelController : public engine::Component {};
