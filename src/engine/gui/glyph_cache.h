#pragma once
// Glyph pictures for drawing texts: one white texture per code point and pixel size, its alpha the
// glyph's coverage, rasterised with FreeType from one monospace font file. The font is a setting; by
// default Debian's DejaVu Sans Mono. Without a readable font no glyph is made (logged once).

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
};

class GlyphCache {
public:
    static void SetFontFile(std::filesystem::path path);
    static std::filesystem::path fontFile();

    // The glyph of a code point at a pixel size (1..512); nullptr when no font can be read.
    static const Glyph* Get(char32_t codePoint, int pixelSize);
    // How far the font's ascender reaches above the baseline at a pixel size.
    static float Ascender(int pixelSize);
    // The font's advance per character at a pixel size of 1 (all its glyphs advance alike).
    static float AdvancePerPixel();
};

}  // namespace engine
