#pragma once
// The AR roads' shared parts: the standing cube's package and reading screenshots.

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <regex>
#include <filesystem>
#include <string>

#include "devservice/service_routes.h"
#include "engine/archive/zip_archive.h"
#include "engine/core/engine.h"
#include "engine/data/files.h"
#include "engine/data/json.h"
#include "engine/gfx/image_codec.h"
#include "engine/math/vector.h"
#include "backend/store/sticker_data.h"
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

struct Pose {
    engine::Vector3 at, scale, turned;
};

// A log line's pose "at (x, y, z) scale (x, y, z) turned (x, y, z)" after `lead`.
// The standing cube served as media 5001 "Cube", its package built under `work`.
inline void ServeStandingCube(devservice::ServiceRoutes& routes, const fs::path& work) {
    routes.PutFile("archives/5001.zip", StandingCubeArchive(work), "application/zip");
    routes.AddMedia({.id = 5001, .title = "Cube", .archive = "archives/5001.zip"});
}

inline std::regex PoseAfter(const std::string& lead) {
    return std::regex(lead + R"(at \(([-0-9.]+), ([-0-9.]+), ([-0-9.]+)\) scale \(([-0-9.]+), ([-0-9.]+), ([-0-9.]+)\) turned \(([-0-9.]+), ([-0-9.]+), ([-0-9.]+)\))");
}

// The last pose `pose` finds (nine numbers: at, scale, turned) after each "step: NAME" line of the
// log; poses before the first step go under `first`.
inline std::map<std::string, Pose> PosesBySteps(const std::vector<std::string>& lines, const std::regex& pose,
                                                const std::string& first = "") {
    std::map<std::string, Pose> out;
    std::string step = first;
    for (const std::string& line : lines) {
        if (auto at = line.find("step: "); at != std::string::npos) step = line.substr(at + 6);
        std::smatch m;
        if (step.empty() || !std::regex_search(line, m, pose)) continue;
        auto f = [&](int i) { return std::stof(m[i]); };
        out[step] = {{f(1), f(2), f(3)}, {f(4), f(5), f(6)}, {f(7), f(8), f(9)}};
    }
    return out;
}

inline Picture Load(const fs::path& file) {
    Picture p;
    auto bytes = engine::files::ReadFile(file);
    EXPECT_TRUE(bytes) << file;
    if (bytes) p.image = engine::DecodeImage(*bytes);
    EXPECT_TRUE(p.image.ok) << file;
    return p;
}


}  // namespace ar_road
