// The one translation unit that compiles tinygltf's implementation.
#define TINYGLTF_IMPLEMENTATION
#include <fstream>

#include "engine/gltf/tinygltf_config.h"
