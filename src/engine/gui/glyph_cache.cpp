/*
 * Rasterises characters with FreeType on first request and keeps the results for the engine run. A
 * request resolves its face path, opens the face if this is its first use, then looks up the code
 * point and pixel size and draws only on a miss. Requests for one face share a single FT_Face,
 * whose pixel size and glyph slot change with each load, so results are copied out at once and the
 * size is set again before it matters.
 */
#include "engine/gui/glyph_cache.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <map>
#include <memory>
#include <utility>

#include "engine/core/asset.h"
#include "engine/core/log.h"
#include "engine/core/per_run.h"
#include "engine/gfx/texture2d.h"

namespace engine {
namespace {

std::filesystem::path& FontSetting() {
    static std::filesystem::path path = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
    return path;
}

// One face, opened once per engine run; its glyph textures belong to that run's asset store.
struct Face {
    FT_Face face = nullptr;
    // Set before the open attempt, so a face that failed is neither opened nor logged again.
    bool tried = false;
    int size = 0;  // the pixel size the face is set to
    std::map<std::pair<char32_t, int>, Glyph> glyphs;

    bool SetSize(int pixelSize) {
        if (size == pixelSize) return true;
        if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0) return false;
        // Recorded only after FreeType accepts the size, so a refused size is not mistaken for the
        // current one.
        size = pixelSize;
        return true;
    }
};

struct FontState {
    FT_Library library = nullptr;
    bool libraryTried = false;
    std::map<std::filesystem::path, Face> faces;

    ~FontState() {
        // Faces go before the library: FT_Done_FreeType frees its remaining faces, and closing one
        // afterwards would touch freed memory.
        for (auto& [path, face] : faces)
            if (face.face) FT_Done_Face(face.face);
        if (library) FT_Done_FreeType(library);
    }

    Face* Open(const std::filesystem::path& requested) {
        // The default is resolved on each call, so a changed setting counts from the next request,
        // and an empty path shares its entry with the default's own path.
        const std::filesystem::path path = requested.empty() ? FontSetting() : requested;
        if (!libraryTried) {
            libraryTried = true;
            if (FT_Init_FreeType(&library) != 0) library = nullptr;
        }
        Face& face = faces[path];
        if (!face.tried) {
            face.tried = true;
            if (!library || FT_New_Face(library, path.c_str(), 0, &face.face) != 0) {
                face.face = nullptr;
                Log::Warning("Texts are not drawn: the font '" + path.string() + "' cannot be read");
            }
        }
        return face.face ? &face : nullptr;
    }
};
PerRun<std::shared_ptr<FontState>> fonts;

Face* FaceOf(const std::filesystem::path& path) {
    auto& state = fonts.get();
    if (!state) state = std::make_shared<FontState>();
    return state->Open(path);
}

}  // namespace

void GlyphCache::SetFontFile(std::filesystem::path path) { FontSetting() = std::move(path); }
std::filesystem::path GlyphCache::fontFile() { return FontSetting(); }

const Glyph* GlyphCache::Get(char32_t codePoint, int pixelSize, const std::filesystem::path& facePath) {
    if (pixelSize < 1 || pixelSize > 512) return nullptr;
    Face* font = FaceOf(facePath);
    if (!font) return nullptr;
    auto key = std::make_pair(codePoint, pixelSize);
    if (auto it = font->glyphs.find(key); it != font->glyphs.end()) return &it->second;
    Glyph glyph;
    // When this fails, the blank glyph with zero advance is still stored below, so the load is not
    // repeated.
    if (font->SetSize(pixelSize) && FT_Load_Char(font->face, codePoint, FT_LOAD_RENDER) == 0) {
        const FT_GlyphSlot slot = font->face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        glyph.left = slot->bitmap_left;
        glyph.top = slot->bitmap_top;
        glyph.width = static_cast<int>(bitmap.width);
        glyph.height = static_cast<int>(bitmap.rows);
        // FreeType advances are in 64ths of a pixel: 640 means 10 pixels.
        glyph.advance = static_cast<float>(slot->advance.x) / 64.0f;
        if (glyph.width > 0 && glyph.height > 0 && bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
            auto& texture = AssetStore::Create<Texture2D>(glyph.width, glyph.height);
            texture.SetName("glyph");
            // Clamped: a stem on one edge must not bleed into the opposite edge when sampled there.
            texture.wrapMode = TextureWrapMode::Clamp;
            auto pixels = texture.GetRawTextureData();
            // FreeType rows run top down; texture rows bottom up.
            for (int y = 0; y < glyph.height; ++y) {
                // Rows are stepped by pitch, the byte distance between them, because it can be
                // larger than the width.
                const uint8_t* row = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
                uint8_t* out = pixels.data() + static_cast<size_t>(glyph.height - 1 - y) * glyph.width * 4;
                for (int x = 0; x < glyph.width; ++x) {
                    out[x * 4 + 0] = out[x * 4 + 1] = out[x * 4 + 2] = 255;
                    out[x * 4 + 3] = row[x];
                }
            }
            texture.Apply();
            glyph.texture = &texture;
        }
    }
    // Map nodes do not move, so the returned pointer outlives later insertions.
    return &font->glyphs.emplace(key, glyph).first->second;
}

float GlyphCache::Ascender(int pixelSize, const std::filesystem::path& facePath) {
    Face* font = FaceOf(facePath);
    if (!font || !font->SetSize(pixelSize)) return 0.8f * static_cast<float>(pixelSize);
    return static_cast<float>(font->face->size->metrics.ascender) / 64.0f;
}

float GlyphCache::AdvancePerPixel(const std::filesystem::path& facePath) {
    Face* font = FaceOf(facePath);
    if (!font || font->face->units_per_EM == 0) return 0.6f;
    // Unscaled metrics are in font units, whatever size the face is set to: an advance of 1200
    // with 2000 units per em gives 0.6.
    if (FT_Load_Char(font->face, U'0', FT_LOAD_NO_SCALE) != 0) return 0.6f;
    return static_cast<float>(font->face->glyph->advance.x) / static_cast<float>(font->face->units_per_EM);
}

}  // namespace engine
