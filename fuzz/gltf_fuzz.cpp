// The worker half of a glTF/GLB import (container, JSON, links, accessors, images), with the sample
// cube's buffer and texture beside the input so seeds that link them get far.

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "engine/gltf/gltf_parse.h"
#include "engine_quiet.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietEngineLog();
    static const bool fixtures = [] {
        fuzz::CopyFixture("assets/samples/models/cube/cube.bin", "model/cube.bin");
        fuzz::CopyFixture("assets/samples/models/cube/cube.png", "model/cube.png");
        fuzz::CopyFixture("assets/masks/Silver/horn.bin", "model/horn.bin");
        return true;
    }();
    (void)fixtures;
    const std::atomic<bool> stopping{false};
    engine::gltf::ParseResult result = engine::gltf::ParseFile(fuzz::WriteInput(data, size, "model/model.gltf"), stopping);
    (void)result;
    return 0;
}
