#pragma once
// The head builder's road tests: plain-colour PNGs and texture packs served from the loopback
// storage as "avatars/<name>".

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "devservice/dev_service.h"
#include "engine/archive/zip_archive.h"
#include "engine/core/asset.h"
#include "engine/data/files.h"
#include "engine/gfx/image_codec.h"
#include "engine/gfx/texture2d.h"

namespace e2e {

inline std::string Png(engine::Color color, int side = 8) {
    auto& texture = engine::AssetStore::Create<engine::Texture2D>(side, side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) texture.SetPixel(x, y, color);
    texture.Apply();
    const auto bytes = engine::EncodeToPNG(texture);
    engine::Object::DestroyImmediate(&texture);
    return std::string(bytes.begin(), bytes.end());
}

using Files = std::vector<std::pair<std::string, std::string>>;

// The zip of a folder holding `files`, made under `scratch`; empty when it cannot be made.
inline std::string Zip(const std::filesystem::path& scratch, const std::string& name, const Files& files) {
    const std::filesystem::path folder = scratch / ("pack-" + name);
    for (const auto& [file, bytes] : files) {
        std::filesystem::create_directories((folder / file).parent_path());
        if (!engine::files::WriteFileAtomic(folder / file, std::vector<uint8_t>(bytes.begin(), bytes.end()))) return {};
    }
    const std::filesystem::path zip = scratch / name;
    if (!engine::ZipArchive::PackFolder(folder, zip)) return {};
    const auto bytes = engine::files::ReadFile(zip);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// The zip of `files` offered by the service's avatar storage as `name`.
inline void PutPack(devservice::DevService& service, const std::filesystem::path& scratch, const std::string& name,
                    const Files& files) {
    const std::string zip = Zip(scratch, name, files);
    ASSERT_FALSE(zip.empty()) << name;
    service.PutBlob("avatars/" + name, zip, "application/zip");
}

}  // namespace e2e
