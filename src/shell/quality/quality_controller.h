#pragma once
// Automatic AR quality.

#include "engine/core/component.h"

class QualityController : public engine::Component {};
