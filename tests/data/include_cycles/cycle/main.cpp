#include "c/three.h"
