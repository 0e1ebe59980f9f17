#pragma once
// Item links and short links.

#include "engine/core/component.h"

class FireBaseServicesControll : public engine::Component {};
