#pragma once
// The ray lives with the other math types; this header keeps existing includes working.

#include "engine/math/ray.h"
