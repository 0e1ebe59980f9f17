/*
 * Includes c/other.h; the path in its macro is only a string.
 */
#pragma once
#include "c/other.h"
#define NAME "a/one.h"
