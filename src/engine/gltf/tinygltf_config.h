#pragma once
// tinygltf as this module uses it: no file system access of its own (linked files go through the
// importer's confined callbacks), no stb (images are decoded by engine::DecodeImage). Every file
// that includes tiny_gltf.h does so through this header, so all see the same declarations.

#include <nlohmann/json.hpp>  // first, so tinygltf reuses it rather than including it again

#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_FS
#include <tiny_gltf.h>
