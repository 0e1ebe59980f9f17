#pragma once
// The files of the demo library, made from the project's assets as the service stores them: model
// packages (a glTF model with its "StickerData.json", zipped), user mask packages (a document with
// one painted layer), avatar parts, and looping GIFs made from a still picture.
//
//   devservice::DemoPackages packages(assets, &error);   // a scratch folder, removed by the destructor
//   std::string zip = packages.Model({"samples/models/cube/cube.gltf", ...}, &error);

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace devservice {

class DemoPackages {
public:
    // Packs under a new private folder in the temporary directory; ok() is false (with `error`)
    // when it cannot be made.
    DemoPackages(std::filesystem::path assets, std::string* error);
    ~DemoPackages();
    DemoPackages(const DemoPackages&) = delete;
    DemoPackages& operator=(const DemoPackages&) = delete;
    bool ok() const { return !work_.empty(); }

    // The bytes of an asset file (relative to the assets folder), or nullopt with `error`.
    std::optional<std::string> Asset(const std::filesystem::path& relative, std::string* error) const;
    // A model package: the asset files (the model first, then what it links) and a default
    // StickerData.json, zipped flat.
    std::optional<std::string> Model(const std::vector<std::filesystem::path>& files, std::string* error);
    // A user mask package: maskData.json with one painted layer named `name` whose texture is the
    // asset picture, which is also its preview.
    std::optional<std::string> Mask(const std::string& name, const std::filesystem::path& texture,
                                    std::string* error);
    // A looping GIF of the asset picture (PNG) sliding sideways once round, `frames` frames.
    std::optional<std::string> SlidingGif(const std::filesystem::path& picture, int frames, std::string* error) const;

private:
    // Zips the folder `name` under the scratch folder and reads the archive back.
    std::optional<std::string> Pack(const std::string& name, std::string* error);
    std::optional<std::filesystem::path> NewFolder(const std::string& name, std::string* error);

    std::filesystem::path assets_;
    std::filesystem::path work_;
    int next_ = 0;
};

}  // namespace devservice
