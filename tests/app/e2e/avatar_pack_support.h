#pragma once
// The head builder's road tests: plain-colour PNGs and texture packs served from the loopback
// storage as "avatars/<name>".

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/e2e/e2e_support.h"
#include "devservice/dev_service.h"
#include "devservice/service_routes.h"
#include "engine/archive/zip_archive.h"
#include "engine/core/engine.h"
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

// Colours of the served pictures: the preset's list picture and its set's face texture.
inline const engine::Color kPresetPicture{0.9f, 0.5f, 0.6f, 1}, kPresetFace{0.2f, 0.8f, 0.25f, 1};

// The loopback storage the head builder opens on, started, serving "/storage": versions.json
// (previews 3, sets 1), the previews pack with the "mira rose" preset's picture and `previews`,
// the avatars pack with one body, and the "mira rose" set with its green face. Null, with the
// failure recorded, when it cannot be made.
inline std::unique_ptr<devservice::DevService> StartPackService(const std::filesystem::path& scratch,
                                                                Files previews = {}) {
    auto service = std::make_unique<devservice::DevService>();
    service->ServeBlobs("/storage");
    service->PutBlob("avatars/versions.json",
                     R"({"PreviewsVersion": 3, "PresetTexturesVersion": 1, "MorphTexturesVersion": 1})");
    previews.emplace(previews.begin(), "Presets/mira rose.png", Png(kPresetPicture));
    const std::pair<std::string, Files> packs[] = {
        {"previewTextures.zip", std::move(previews)},
        {"Avatars.zip", {{"Bodies/901/object/BodyData.json", "{}"}}},
        {"mira+rose.zip", {{"mira rose/Face_BaseColor.png", Png(kPresetFace)}}},
    };
    for (const auto& [name, files] : packs) {
        const std::string zip = Zip(scratch, name, files);
        if (zip.empty()) {
            ADD_FAILURE() << "cannot pack " << name;
            return nullptr;
        }
        service->PutBlob("avatars/" + name, zip, "application/zip");
    }
    std::string error;
    if (!service->Start(&error)) {
        ADD_FAILURE() << "the loopback storage does not start: " << error;
        return nullptr;
    }
    return service;
}

// The head builder's storage through `routes`, for runs that sign in: versions.json, the previews
// pack with the "mira rose" preset's picture (joining a "previewTextures.zip" of `sets`), its set,
// `sets` more, and the avatars pack made of the folder `avatars`. `fill` runs first, with an engine,
// to store what the packs carry. False, with the failure recorded, when a pack cannot be made.
inline bool PutPacks(devservice::ServiceRoutes& routes, const std::filesystem::path& scratch,
                     const std::filesystem::path& avatars, std::vector<std::pair<std::string, Files>> sets = {},
                     const std::function<bool()>& fill = nullptr) {
    routes.PutFile("avatars/versions.json",
                   R"({"PreviewsVersion": 3, "PresetTexturesVersion": 1, "MorphTexturesVersion": 1})", "application/json");
    {
        engine::Engine pictures;  // pictures need an engine
        if (fill && !fill()) return false;
        // A previews pack among `sets` gets the preset's picture too.
        auto previews = std::find_if(sets.begin(), sets.end(), [](const auto& set) { return set.first == "previewTextures.zip"; });
        if (previews == sets.end()) previews = sets.insert(sets.begin(), {"previewTextures.zip", {}});
        previews->second.emplace_back("Presets/mira rose.png", Png(kPresetPicture));
        sets.push_back({"mira+rose.zip", {{"mira rose/Face_BaseColor.png", Png(kPresetFace)}}});
        for (const auto& [name, files] : sets) {
            const std::string zip = Zip(scratch, name, files);
            if (zip.empty()) {
                ADD_FAILURE() << "cannot pack " << name;
                return false;
            }
            routes.PutFile("avatars/" + name, zip, "application/zip");
        }
    }
    if (!engine::ZipArchive::PackFolder(avatars, scratch / "Avatars.zip")) {
        ADD_FAILURE() << "cannot pack " << avatars;
        return false;
    }
    routes.PutFile("avatars/Avatars.zip", Read(scratch / "Avatars.zip"), "application/zip");
    return true;
}

// Signs the e-mail user in on the device folder `device`; later runs there start with the stored
// token. The run's exit code.
inline int SignInOnDevice(const std::filesystem::path& device, const std::string& baseUrl, const ScreenSize& screen,
                          const std::vector<std::string>& extra) {
    return RunScenario(device, baseUrl,
                       "wait-frames 3\ntap ComplexRecordingPanel/AccountButton\n" + EmailSignIn("secret") +
                           "wait-for AccountCanvas/SignedInNotice 120\nquit\n",
                       screen, nullptr, extra);
}

}  // namespace e2e
