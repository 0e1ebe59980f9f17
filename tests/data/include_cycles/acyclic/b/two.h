#pragma once
#include "c/three.h"
// #include "a/one.h"
