#pragma once
// A font asset: a name and the face file its glyphs are drawn from. The DejaVu families installed
// on the device are offered as a font list; texts without a font use the glyph cache's default face.

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/asset.h"

namespace engine {

class Font : public Asset {
public:
    Font(std::string name, std::filesystem::path faceFile) : faceFile_(std::move(faceFile)) {
        SetName(std::move(name));
    }
    const std::filesystem::path& faceFile() const { return faceFile_; }

    // New font assets (the caller's) for the DejaVu faces present in `folder`, in a fixed order
    // ("Sans", "Serif", "Mono", then their bold, condensed, light and italic faces).
    static std::vector<Font*> CreateDejaVuFonts(
        const std::filesystem::path& folder = "/usr/share/fonts/truetype/dejavu");

private:
    std::filesystem::path faceFile_;
};

}  // namespace engine
