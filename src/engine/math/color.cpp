/*
 * Converts colours between float RGB and HSV, and between floats and hex text. Hue is a fraction
 * of a full turn, split into six sectors that both HSV directions number from red. The hex pair
 * goes through Color32, so text keeps 8 bits per channel.
 */
#include "engine/math/color.h"

#include <cmath>

namespace engine {

void Color::RGBToHSV(const Color& rgb, float& h, float& s, float& v) {
    const float max = rgb.maxColorComponent();
    const float min = std::min(std::min(rgb.r, rgb.g), rgb.b);
    const float delta = max - min;
    v = max;
    s = max > 0 ? delta / max : 0;
    // Greys have no hue; leaving here also keeps the divisions below from dividing by zero.
    if (delta <= 0) {
        h = 0;
        return;
    }
    float sector;
    if (max == rgb.r)
        sector = (rgb.g - rgb.b) / delta;
    else if (max == rgb.g)
        sector = 2 + (rgb.b - rgb.r) / delta;
    else
        sector = 4 + (rgb.r - rgb.g) / delta;
    h = sector / 6;
    // Hues between magenta and red come out negative: (1, 0, 1) gives sector -1 and h = -1/6,
    // wrapped to 5/6.
    if (h < 0) h += 1;
}

Color Color::HSVToRGB(float h, float s, float v) {
    h -= std::floor(h);
    s = Mathf::Clamp01(s);
    v = Mathf::Clamp01(v);
    const float scaled = h * 6;
    // A tiny negative h can round up to exactly 1 in the wrap above, making scaled 6; the modulo
    // sends that to sector 0, red.
    const int sector = static_cast<int>(scaled) % 6;
    const float f = scaled - std::floor(scaled);
    const float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (sector) {
        case 0: return {v, t, p, 1};
        case 1: return {q, v, p, 1};
        case 2: return {p, v, t, 1};
        case 3: return {p, q, v, 1};
        case 4: return {t, p, v, 1};
        default: return {v, p, q, 1};
    }
}

std::string Color::ToHex(bool withAlpha) const {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    const Color32 c(*this);
    std::string out;
    for (uint8_t byte : {c.r, c.g, c.b, c.a}) {
        if (out.size() == 6 && !withAlpha) break;
        out += kDigits[byte >> 4];
        out += kDigits[byte & 15];
    }
    return out;
}

std::optional<Color> Color::FromHex(std::string_view text) {
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    const size_t n = text.size();
    if (n != 3 && n != 4 && n != 6 && n != 8) return std::nullopt;
    const bool shortForm = n <= 4;
    uint8_t channels[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < (shortForm ? n : n / 2); ++i) {
        int hi = digit(text[shortForm ? i : 2 * i]);
        int lo = digit(text[shortForm ? i : 2 * i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        // A short digit d stands for dd, and 16d + d = 17d: 'F' gives 255, '8' gives 136.
        channels[i] = static_cast<uint8_t>(shortForm ? hi * 17 : hi * 16 + lo);
    }
    return Color(Color32(channels[0], channels[1], channels[2], channels[3]));
}

}  // namespace engine
