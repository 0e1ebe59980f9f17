#pragma once
// A user mask folder for tests: the document as "maskData.json" and, for each object layer, the
// glTF cube of gltf_samples with default sticker settings in "layers"/{n}.

#include <filesystem>
#include <string>

#include "engine/data/files.h"
#include "engine/data/json.h"
#include "facetracking/document/mask_document.h"
#include "backend/store/sticker_data.h"
#include "support/gltf_samples.h"

namespace testing_support {

// Replaces `folder` with the mask; the samples are written under `scratch`. Needs a running engine.
inline bool WriteUserMask(const std::filesystem::path& folder, const std::filesystem::path& scratch,
                          const newMaskData& document, std::string* error = nullptr) {
    namespace fs = std::filesystem;
    if (!gltf_samples::WriteSamples(scratch, error)) return false;
    std::error_code ec;
    fs::remove_all(folder, ec);
    for (size_t n = 0; n < document.layers.size(); ++n) {
        if (document.layers[n].type != 1) continue;
        const fs::path layer = folder / "layers" / std::to_string(n);
        fs::create_directories(layer, ec);
        for (const auto& entry : fs::directory_iterator(scratch / "cube"))
            fs::copy_file(entry.path(), layer / entry.path().filename(), ec);
        if (ec) {
            if (error) *error = ec.message();
            return false;
        }
        if (!engine::files::WriteFileAtomic(layer / Sticker3D::StickerData::kFileName,
                                            engine::json::ToJson(Sticker3D::StickerData{}), error))
            return false;
    }
    fs::create_directories(folder, ec);
    return engine::files::WriteFileAtomic(folder / "maskData.json", engine::json::ToJson(document), error);
}

// A document of one object layer (the cube) on vertex 92.
inline newMaskData OneObjectLayerDocument() {
    newMaskData document;
    document.maskDataVersion = 3;
    document.UVversion = 2;
    LayerData object;
    object.type = 1;
    object.point = 92;
    document.layers.push_back(object);
    return document;
}

}  // namespace testing_support
