/*
 * Builds font assets from a fixed table of names and DejaVu file names, in table order, leaving
 * out faces whose file is absent.
 */
#include "engine/gui/font.h"

#include <system_error>

namespace engine {

std::vector<Font*> Font::CreateDejaVuFonts(const std::filesystem::path& folder) {
    static const std::pair<const char*, const char*> kFaces[] = {
        {"Sans", "DejaVuSans.ttf"},
        {"Serif", "DejaVuSerif.ttf"},
        {"Mono", "DejaVuSansMono.ttf"},
        {"Sans Bold", "DejaVuSans-Bold.ttf"},
        {"Serif Bold", "DejaVuSerif-Bold.ttf"},
        {"Mono Bold", "DejaVuSansMono-Bold.ttf"},
        {"Sans Condensed", "DejaVuSansCondensed.ttf"},
        {"Serif Condensed", "DejaVuSerifCondensed.ttf"},
        {"Sans Light", "DejaVuSans-ExtraLight.ttf"},
        {"Serif Italic", "DejaVuSerif-Italic.ttf"},
    };
    std::vector<Font*> fonts;
    for (const auto& [name, file] : kFaces) {
        std::error_code ec;
        // The error_code overload reports a missing folder as no file instead of throwing, so the
        // result may simply be shorter or empty.
        if (!std::filesystem::is_regular_file(folder / file, ec)) continue;
        fonts.push_back(&AssetStore::Create<Font>(name, folder / file));
    }
    return fonts;
}

}  // namespace engine
