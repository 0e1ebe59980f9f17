#pragma once
// Caps on what a file from outside may make the engine allocate. Readers check a file's declared
// sizes against them before allocating, and refuse with an error naming the cap.
//
// Process-wide; set them before loading (tests lower or restore them). Any thread may read them.

#include <cstdint>

namespace engine {

struct ContentLimits {
    // A decoded picture (PNG, JPEG) or a GIF's logical screen: 64 megapixels, more than a phone
    // camera takes.
    int64_t maxImagePixels = 64'000'000;
    // Vertices of one imported mesh, and of one model: every node drawing a mesh counts its
    // vertices (each renderer holds draw buffers of its own), each blend shape as another copy.
    // Triangles of one model, counted the same way. Sized so that the largest model accepted stays
    // under 1 GB at its peak, drawn (bench/model_peak).
    int64_t maxMeshVertices = 500'000;
    int64_t maxModelVertices = 1'000'000;
    int64_t maxModelTriangles = 1'000'000;
    // Depth of a model's node hierarchy (a root alone is depth 1).
    int maxNodeDepth = 256;
    // Unpacked bytes of an archive over its size on disk.
    double maxArchiveCompressionRatio = 200;
    // Bytes of one answer's body from the network, by what the request expects (WebBodyKind): a
    // declared Content-Length over the limit is refused before any byte is kept.
    int64_t maxJsonAnswerBytes = int64_t{8} << 20;
    int64_t maxPictureAnswerBytes = int64_t{64} << 20;
    int64_t maxArchiveAnswerBytes = int64_t{1} << 30;
};

ContentLimits contentLimits();
void SetContentLimits(const ContentLimits& limits);

}  // namespace engine
