#pragma once
// Blurs a picture in place on the processor: a Gaussian of `Radial` pixels by three box blurs.

namespace engine {
class Texture2D;
}

class TextureBlur {
public:
    static constexpr int Radial = 6;

    struct Result {
        bool done = false;
        double timeUsedMilliseconds = 0;
    };
    // Blurs and applies the picture; refuses (done false) anything but an RGBA32 picture.
    static Result GaussianBlur(engine::Texture2D& texture);
};
