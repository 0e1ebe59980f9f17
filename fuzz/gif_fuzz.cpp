// Animated GIFs: the header walk and the full composited decode.

#include <cstddef>
#include <cstdint>

#include "engine/media/gif_decoder.h"
#include "engine_quiet.h"
#include "fuzz_support.h"

// Each input is written to the scratch file and read twice, once for the header and once in full.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietEngineLog();
    const auto path = fuzz::WriteInput(data, size, "in.gif");
    const engine::GifInfo info = engine::ReadGifInfo(path);
    engine::GifAnimation animation = engine::DecodeGif(path);
    // A decode that reports ok must hold frames, with one delay for each.
    if (animation.ok && (animation.frames.empty() || animation.frames.size() != animation.delays.size()))
        fuzz::Broken();
    animation.DestroyFrames();
    (void)info;
    return 0;
}
