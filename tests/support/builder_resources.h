#pragma once
// The mask builder's built-in resources under assets/Resources, made here: "MaskBuilder/
// MaskTemplateEmpty.png", a transparent 512 x 512 picture. A test keeps the files in step; run it
// with OSTREL_WRITE_RESOURCES=1 to write them.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/gfx/image_codec.h"
#include "engine/gfx/texture2d.h"

namespace testing_support {

// Path under assets/Resources -> bytes.
inline std::map<std::string, std::vector<uint8_t>> BuilderResources() {
    std::map<std::string, std::vector<uint8_t>> files;
    engine::Texture2D empty(512, 512);
    files["MaskBuilder/MaskTemplateEmpty.png"] = engine::EncodeToPNG(empty);
    return files;
}

}  // namespace testing_support
