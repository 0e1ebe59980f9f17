/*
 * Mixes one painter colour into one RGBA texel: the bytes are widened to a float Color, changed by
 * the mode's formula and written back.
 */
#include "engine/paint/blend_mode.h"

#include "engine/math/mathf.h"

namespace engine::paint {

void BlendTexel(BlendMode mode, uint8_t* texel, const Color& color, float strength) {
    const float s = Mathf::Clamp01(strength);
    // The negated test also turns back a NaN strength, leaving the texel untouched.
    if (!(s > 0)) return;
    const Color dst = Color32(texel[0], texel[1], texel[2], texel[3]);
    Color out = dst;
    switch (mode) {
        case BlendMode::AlphaBlend: {
            const float a = Mathf::Clamp01(color.a) * s;
            // Straight alpha needs the division by outA. Over an opaque texel, a = 0.5 gives outA
            // = 1 and an even mix; over a clear one outA = a, so the colour arrives undimmed.
            const float outA = a + dst.a * (1 - a);
            if (outA > 0) {
                out.r = (color.r * a + dst.r * dst.a * (1 - a)) / outA;
                out.g = (color.g * a + dst.g * dst.a * (1 - a)) / outA;
                out.b = (color.b * a + dst.b * dst.a * (1 - a)) / outA;
            }
            out.a = outA;
            break;
        }
        case BlendMode::Erase:
            out.a = dst.a * (1 - Mathf::Clamp01(color.a) * s);
            break;
        case BlendMode::Replace:
            out = Color(dst.r + (color.r - dst.r) * s, dst.g + (color.g - dst.g) * s, dst.b + (color.b - dst.b) * s,
                        dst.a + (color.a - dst.a) * s);
            break;
    }
    const Color32 bytes(out);
    texel[0] = bytes.r;
    texel[1] = bytes.g;
    texel[2] = bytes.b;
    texel[3] = bytes.a;
}

}  // namespace engine::paint
