#pragma once
// The AR roads' shared parts: the standing cube's package and reading screenshots.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>

#include "engine/archive/zip_archive.h"
#include "engine/core/engine.h"
#include "engine/data/files.h"
#include "engine/data/json.h"
#include "engine/gfx/image_codec.h"
#include "sticker3d/sticker_data.h"
#include "support/gltf_samples.h"

namespace ar_road {
namespace fs = std::filesystem;
namespace samples = testing_support::gltf_samples;

// The cube sample standing on its origin, still: a unit cube from y = 0 to 1, with its settings.
inline std::string StandingCubeArchive(const fs::path& work) {
    std::vector<uint8_t> png;
    {
        engine::Engine encoder;
        png = samples::CubeTexturePng();
    }
    samples::GltfWriter cube = samples::CubeWriter("cube.png", png);
    cube.doc["nodes"][0]["translation"] = {0.0, 0.0, 0.0};
    cube.doc["nodes"][0].erase("rotation");
    cube.doc["nodes"][1]["translation"] = {0.0, 0.5, 0.0};
    cube.doc.erase("animations");
    const fs::path folder = work / "cube";
    fs::create_directories(folder);
    EXPECT_TRUE(engine::files::WriteFileAtomic(folder / "cube.gltf", cube.GltfText("cube.bin")));
    EXPECT_TRUE(engine::files::WriteFileAtomic(folder / "cube.bin", cube.bin));
    EXPECT_TRUE(engine::files::WriteFileAtomic(folder / "cube.png", png));
    EXPECT_TRUE(engine::files::WriteFileAtomic(folder / Sticker3D::StickerData::kFileName,
                                               engine::json::ToJson(Sticker3D::StickerData{})));
    auto zip = engine::ZipArchive::PackFolder(folder, work / "cube.zip");
    EXPECT_TRUE(zip) << zip.error;
    return engine::files::ReadTextFile(work / "cube.zip").value_or("");
}

struct Picture {
    engine::DecodedImage image;
    // Pixel (x, y) counted from the top-left (the decoded rows start at the bottom).
    std::array<int, 3> at(int x, int y) const {
        size_t i = (static_cast<size_t>(image.height - 1 - y) * image.width + x) * 4;
        return {image.pixels[i], image.pixels[i + 1], image.pixels[i + 2]};
    }
};

inline Picture Load(const fs::path& file) {
    Picture p;
    auto bytes = engine::files::ReadFile(file);
    EXPECT_TRUE(bytes) << file;
    if (bytes) p.image = engine::DecodeImage(*bytes);
    EXPECT_TRUE(p.image.ok) << file;
    return p;
}


}  // namespace ar_road
