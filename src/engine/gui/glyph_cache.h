#pragma once
// Glyph pictures for drawing texts: one white texture per face, code point and pixel size, its
// alpha the glyph's coverage, rasterised with FreeType. Each face file is opened once per engine
// run and keeps its own glyphs. The default face is a setting; by default Debian's DejaVu Sans
// Mono. A face that cannot be read makes no glyphs (logged once per face).

#include <cstdint>
#include <filesystem>

#include "engine/core/object.h"
#include "engine/gfx/texture2d.h"

namespace engine {

struct Glyph {
    Ref<Texture2D> texture;  // none for a blank glyph (a space)
    int left = 0;    // from the pen position to the picture's left edge, pixels
    int top = 0;     // from the baseline up to the picture's top edge, pixels
    int width = 0;
    int height = 0;
    float advance = 0;  // how far the face moves the pen after it, pixels
};

class GlyphCache {
public:
    static void SetFontFile(std::filesystem::path path);
    static std::filesystem::path fontFile();

    // An empty face path means the default face.
    // The glyph of a code point at a pixel size (1..512); nullptr when the face cannot be read.
    static const Glyph* Get(char32_t codePoint, int pixelSize, const std::filesystem::path& face = {});
    // How far the face's ascender reaches above the baseline at a pixel size.
    static float Ascender(int pixelSize, const std::filesystem::path& face = {});
    // The face's advance of a digit at a pixel size of 1: the width of a character cell.
    static float AdvancePerPixel(const std::filesystem::path& face = {});
};

}  // namespace engine
