#pragma once
#include "b/two.h"
#include "a/own.h"
#include "support/elsewhere.h"
