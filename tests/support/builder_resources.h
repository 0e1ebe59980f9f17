#pragma once
// The mask builder's built-in resources under assets/Resources, made here: "MaskBuilder/
// MaskTemplateEmpty.png" (a transparent 512 x 512 picture) and the stamps under "Masks/Stamps":
// the list "stamps.json", whole-face stamp pictures in the face model's texture layout (white,
// shaped by their alpha) in "Stamps/" and tattoo previews in "Previews/". A test keeps the files
// in step; run it with OSTREL_WRITE_RESOURCES=1 to write them.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/gfx/image_codec.h"
#include "engine/gfx/texture2d.h"

namespace testing_support {

namespace builder_shapes {
// Coverage 0..1 of a shape at a point of the unit square.
using Shape = std::function<float(float u, float v)>;

// An ellipse with a soft rim.
inline float Ellipse(float u, float v, float cu, float cv, float su, float sv) {
    const float du = (u - cu) / su, dv = (v - cv) / sv;
    return std::clamp((1 - std::sqrt(du * du + dv * dv)) / 0.15f, 0.0f, 1.0f);
}
// A thin arc over an eye: a parabola of half width w peaking h above the line v = cv.
inline float Arc(float u, float v, float cu, float cv, float w, float h, float thickness) {
    const float k = (u - cu) / w;
    if (std::abs(k) > 1) return 0;
    const float line = cv + h * (1 - k * k);
    return std::clamp(1 - std::abs(v - line) / thickness, 0.0f, 1.0f);
}
inline float Star(float u, float v, float cu, float cv, float r) {
    const float du = u - cu, dv = v - cv, rho = std::sqrt(du * du + dv * dv);
    const float reach = r * (0.45f + 0.55f * std::pow(std::abs(std::cos(2.5f * std::atan2(du, dv))), 4.0f));
    return std::clamp((reach - rho) / (0.1f * r), 0.0f, 1.0f);
}
inline float Heart(float u, float v, float cu, float cv, float r) {
    const float x = (u - cu) / r, y = (v - cv) / r + 0.1f;
    const float a = x * x + y * y - 1;
    return a * a * a - x * x * y * y * y < 0 ? 1.0f : 0.0f;
}

// The face model's grid: u = column / 18, v = row / 20; lips on rows 5-8 between the mouth corners
// (columns 7 and 11), eyes on row 12 at columns 6 and 12.
inline float Lips(float u, float v) { return Ellipse(u, v, 0.5f, 0.325f, 0.125f, 0.07f); }
inline float Eyelid(float u, float v) {
    return std::max(Ellipse(u, v, 1 / 3.0f, 0.645f, 0.085f, 0.04f), Ellipse(u, v, 2 / 3.0f, 0.645f, 0.085f, 0.04f));
}
inline float Eyelash(float u, float v) {
    return std::max(Arc(u, v, 1 / 3.0f, 0.61f, 0.08f, 0.025f, 0.009f), Arc(u, v, 2 / 3.0f, 0.61f, 0.08f, 0.025f, 0.009f));
}
inline float CheekStar(float u, float v) { return Star(u, v, 0.74f, 0.45f, 0.055f); }
inline float ForeheadHeart(float u, float v) { return Heart(u, v, 0.5f, 0.86f, 0.05f); }
}  // namespace builder_shapes

// White, with the shape's coverage as alpha.
inline std::vector<uint8_t> ShapePicture(int side, const builder_shapes::Shape& shape) {
    engine::Texture2D picture(side, side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const float a = shape((static_cast<float>(x) + 0.5f) / static_cast<float>(side),
                                  (static_cast<float>(y) + 0.5f) / static_cast<float>(side));
            picture.SetPixel(x, y, engine::Color(1, 1, 1, a));
        }
    picture.Apply();
    return engine::EncodeToPNG(picture);
}

// Path under assets/Resources -> bytes.
inline std::map<std::string, std::vector<uint8_t>> BuilderResources() {
    namespace s = builder_shapes;
    std::map<std::string, std::vector<uint8_t>> files;
    engine::Texture2D empty(512, 512);
    files["MaskBuilder/MaskTemplateEmpty.png"] = engine::EncodeToPNG(empty);
    files["Masks/StampKinds/lips.png"] = ShapePicture(512, s::Lips);
    files["Masks/StampKinds/eyelid.png"] = ShapePicture(512, s::Eyelid);
    files["Masks/StampKinds/eyelash.png"] = ShapePicture(512, s::Eyelash);
    files["Masks/Stamps/Stamps/star.png"] = ShapePicture(512, s::CheekStar);
    files["Masks/Stamps/Stamps/heart.png"] = ShapePicture(512, s::ForeheadHeart);
    files["Masks/Stamps/Previews/star.png"] = ShapePicture(128, [](float u, float v) { return s::Star(u, v, 0.5f, 0.5f, 0.45f); });
    files["Masks/Stamps/Previews/heart.png"] = ShapePicture(128, [](float u, float v) { return s::Heart(u, v, 0.5f, 0.5f, 0.4f); });
    // The stamp list generator's output for the two tattoos above.
    const std::string list =
        "{\"stamps\":[{\"name\":\"heart\",\"previewPath\":\"heart.png\",\"texturePath\":\"heart.png\"},"
        "{\"name\":\"star\",\"previewPath\":\"star.png\",\"texturePath\":\"star.png\"}]}";
    files["Masks/Stamps/stamps.json"] = std::vector<uint8_t>(list.begin(), list.end());
    return files;
}

}  // namespace testing_support
