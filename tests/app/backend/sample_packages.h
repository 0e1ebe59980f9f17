#pragma once
// Item packages as the service stores them, made from the project's own glTF samples: a model
// folder with its "StickerData.json" zipped with the engine's packer, a mask document, and the
// hostile archives the packer will not make.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/backend/backend_fixture.h"
#include "engine/archive/zip_archive.h"
#include "engine/data/files.h"
#include "engine/data/json.h"
#include "backend/store/sticker_data.h"
#include "support/gltf_samples.h"
#include "support/hostile_zip.h"

namespace backend_testing {

class Packages {
public:
    // Writes the samples under folder (needs a running engine).
    explicit Packages(std::filesystem::path folder) : folder_(std::move(folder)) {
        std::string error;
        ok_ = testing_support::gltf_samples::WriteSamples(folder_ / "samples", &error);
        EXPECT_TRUE(ok_) << error;
    }

    // The zip of a sample's folder ("cube", "cube_glb", "missing_buffer"), with the settings file
    // unless told otherwise.
    std::string Model(const std::string& sample, bool withSettings = true) {
        namespace fs = std::filesystem;
        const fs::path work = folder_ / ("pkg-" + sample + (withSettings ? "" : "-bare"));
        fs::remove_all(work);
        fs::create_directories(work);
        for (const auto& e : fs::directory_iterator(folder_ / "samples" / sample))
            fs::copy_file(e.path(), work / e.path().filename());
        if (withSettings) {
            Sticker3D::StickerData data;
            data.orientation = {0, 180, 0};
            WriteText(work / Sticker3D::StickerData::kFileName, engine::json::ToJson(data));
        }
        return Pack(work);
    }

    // A user mask document with a preview and one painted layer.
    std::string Mask() {
        const auto work = folder_ / "pkg-mask";
        std::filesystem::remove_all(work);
        WriteText(work / "maskData.json", R"({"layers": [{"name": "paint"}]})");
        WriteText(work / "preview.png", PngBytes(64, 64));
        WriteText(work / "layers/0/texture.png", PngBytes(16, 16));
        return Pack(work);
    }

    // An archive written entry by entry (names as given, even hostile ones).
    std::string Raw(const std::vector<testing_support::RawZipEntry>& entries) {
        const auto path = folder_ / ("raw-" + std::to_string(next_++) + ".zip");
        EXPECT_TRUE(testing_support::WriteRawZip(path, entries));
        return ReadBytes(path);
    }

private:
    std::string Pack(const std::filesystem::path& work) {
        auto zip = work;
        zip += ".zip";
        auto packed = engine::ZipArchive::PackFolder(work, zip);
        EXPECT_TRUE(packed) << packed.error;
        return ReadBytes(zip);
    }

    std::filesystem::path folder_;
    bool ok_ = false;
    int next_ = 0;
};

}  // namespace backend_testing
