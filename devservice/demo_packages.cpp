/*
 * Builds model, mask and GIF files in memory from the assets folder. Model and Mask share one
 * path: NewFolder makes a numbered folder under the scratch folder, the files are written into it,
 * and Pack zips it and reads the archive back as a string. SlidingGif needs no scratch folder and
 * encodes straight from decoded pixels. Failures come back as an empty optional, with the reason
 * in `error`, and files already written stay in the scratch folder until the destructor removes
 * it.
 */
#include "devservice/demo_packages.h"

#include <stdlib.h>

#include <system_error>

#include "engine/archive/zip_archive.h"
#include "engine/data/file_listing.h"
#include "engine/data/files.h"
#include "engine/data/json.h"
#include "engine/data/json_value.h"
#include "engine/gfx/image_codec.h"
#include "engine/media/gif_encoder.h"
#include "backend/store/sticker_data.h"

namespace devservice {
namespace fs = std::filesystem;

namespace {
// Accepts a null `error`, so callers may leave the reason out.
bool Fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return false;
}

// The string takes its length from the range, so zero bytes inside a zip or GIF survive.
std::string AsText(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }
}  // namespace

DemoPackages::DemoPackages(fs::path assets, std::string* error) : assets_(std::move(assets)) {
    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / "ostrel-devservice-demo-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs the writable buffer, and `pattern` then holds
    // the real folder name. On failure `work_` stays empty, which is what ok() and the destructor
    // test.
    if (ec || !mkdtemp(pattern.data())) {
        Fail(error, "cannot make a scratch folder in the temporary directory");
        return;
    }
    work_ = pattern;
}

DemoPackages::~DemoPackages() {
    if (work_.empty()) return;
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    fs::remove_all(work_, ec);
}

std::optional<std::string> DemoPackages::Asset(const fs::path& relative, std::string* error) const {
    auto bytes = engine::files::ReadFile(assets_ / relative, error);
    if (!bytes) return std::nullopt;
    return AsText(*bytes);
}

std::optional<fs::path> DemoPackages::NewFolder(const std::string& name, std::string* error) {
    if (!ok()) {
        Fail(error, "no scratch folder");
        return std::nullopt;
    }
    // The counter keeps folders apart when names repeat: a first model cube.gltf gives "0-cube", a
    // mask after it "1-mask".
    const fs::path folder = work_ / (std::to_string(next_++) + "-" + name);
    if (!engine::files::CreateFolders(folder, error)) return std::nullopt;
    return folder;
}

std::optional<std::string> DemoPackages::Pack(const std::string& folderName, std::string* error) {
    // The archive sits beside the folder, not in it, so it can't become part of what is being
    // packed.
    const fs::path zip = work_ / (folderName + ".zip");
    auto packed = engine::ZipArchive::PackFolder(work_ / folderName, zip);
    if (!packed) {
        Fail(error, "cannot pack " + folderName + ": " + packed.error);
        return std::nullopt;
    }
    auto bytes = engine::files::ReadFile(zip, error);
    if (!bytes) return std::nullopt;
    return AsText(*bytes);
}

std::optional<std::string> DemoPackages::Model(const std::vector<fs::path>& files, std::string* error) {
    if (files.empty()) {
        Fail(error, "a model package needs a model file");
        return std::nullopt;
    }
    auto folder = NewFolder(files.front().stem().string(), error);
    if (!folder) return std::nullopt;
    for (const fs::path& file : files) {
        auto bytes = Asset(file, error);
        // Only the file name is kept, so files from different asset folders land side by side and
        // need distinct names.
        if (!bytes || !engine::files::WriteFileAtomic(*folder / file.filename(), *bytes, error)) return std::nullopt;
    }
    if (!engine::files::WriteFileAtomic(*folder / Sticker3D::StickerData::kFileName,
                                        engine::json::ToJson(Sticker3D::StickerData{}), error))
        return std::nullopt;
    return Pack(folder->filename().string(), error);
}

std::optional<std::string> DemoPackages::Mask(const std::string& name, const fs::path& texture, std::string* error) {
    auto folder = NewFolder("mask", error);
    if (!folder) return std::nullopt;
    auto picture = Asset(texture, error);
    if (!picture) return std::nullopt;
    // One painted layer (type 2) on the face's texture layer 0.
    using engine::json::Json;
    const Json layer{{"name", "paint"}, {"type", 2}, {"textureLayer", 0}};
    const Json document{{"name", name}, {"author", "Dev User"}, {"layers", Json::array({layer})}};
    // The chain stops at the first failure, leaving that step's reason in `error`. The nested
    // folder must exist before the texture is written into it.
    if (!engine::files::CreateFolders(*folder / "layers" / "0", error) ||
        !engine::files::WriteFileAtomic(*folder / "maskData.json", document.dump(2), error) ||
        !engine::files::WriteFileAtomic(*folder / "preview.png", *picture, error) ||
        !engine::files::WriteFileAtomic(*folder / "layers" / "0" / "texture.png", *picture, error))
        return std::nullopt;
    return Pack(folder->filename().string(), error);
}

std::optional<std::string> DemoPackages::SlidingGif(const fs::path& picture, int frames, std::string* error) const {
    auto bytes = engine::files::ReadFile(assets_ / picture, error);
    if (!bytes) return std::nullopt;
    const engine::DecodedImage image = engine::DecodeImage(*bytes);
    // The copy below assumes four bytes per pixel, and the shift divides by `frames`.
    if (!image.ok || image.format != engine::TextureFormat::RGBA32 || frames < 1) {
        Fail(error, picture.string() + " is not an RGBA picture: " + image.error);
        return std::nullopt;
    }
    const int w = image.width, h = image.height;
    std::vector<std::vector<uint8_t>> sequence;
    for (int f = 0; f < frames; ++f) {
        std::vector<uint8_t>& frame = sequence.emplace_back(image.pixels.size());
        // Multiplying before dividing spreads the rounding: width 10 over 4 frames gives shifts 0,
        // 2, 5, 7. The full width is never reached, since it would repeat frame 0; the loop itself
        // closes the round. Columns past the right edge wrap to the left through the modulo.
        const int shift = w * f / frames;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < 4; ++c)
                    frame[(static_cast<size_t>(y) * w + x) * 4 + c] =
                        image.pixels[(static_cast<size_t>(y) * w + (x + shift) % w) * 4 + c];
    }
    std::vector<uint8_t> gif;
    engine::GifEncodeOptions options;
    // At 8 hundredths of a second per frame, 12 frames go round in 0.96 s.
    options.delayCentiseconds = 8;
    if (!engine::EncodeGif(w, h, sequence, options, gif, error)) return std::nullopt;
    return AsText(gif);
}

}  // namespace devservice
