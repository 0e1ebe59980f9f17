/*
 * Renders the camera on demand into a texture of its own and saves the result as a numbered PNG. A
 * button press leads to `SavePreview`, which gets the texture from `Target` and reuses it for
 * later pictures. The component owns that texture and destroys it in `OnDestroy`.
 */
#include "tools/avatars/create_preview.h"

#include <string>

#include "engine/core/asset.h"
#include "engine/core/log.h"
#include "engine/data/file_listing.h"
#include "engine/data/files.h"
#include "engine/data/paths.h"
#include "engine/gfx/image_codec.h"

namespace fs = std::filesystem;

void CreatePreview::Awake() {
    if (createPreviewBtn) createPreviewBtn->onClick.Add(this, &CreatePreview::Pressed);
}

void CreatePreview::OnDestroy() {
    if (createPreviewBtn) createPreviewBtn->onClick.Remove(this, &CreatePreview::Pressed);
    if (texture_) engine::Object::Destroy(texture_.get());
}

// Creates the texture on first need and then keeps it, so later changes to the width or the
// camera's size do not alter it. Returns null when no size above zero can be worked out.
engine::RenderTexture* CreatePreview::Target() {
    if (!texture_ && renderCamera && renderCamera->pixelWidth() > 0 && previewImageWidth > 0) {
        // A 1920 x 1080 camera at width 1024 gives 1080 * 1024 / 1920 = 576. The product is taken
        // in 64 bits so that large sizes do not overflow.
        const int height = static_cast<int>(int64_t{renderCamera->pixelHeight()} * previewImageWidth /
                                            renderCamera->pixelWidth());
        if (height > 0) texture_ = &engine::AssetStore::Create<engine::RenderTexture>(previewImageWidth, height, 24);
    }
    return texture_.get();
}

bool CreatePreview::SavePreview() {
    engine::RenderTexture* target = Target();
    if (!target) {
        engine::Log::Error("CreatePreview: no camera to take the picture with");
        return false;
    }
    renderCamera->targetTexture = engine::Ref<engine::RenderTexture>(*target);
    renderCamera->Render();
    // The target is needed for this one render only; the camera is left without a target texture.
    renderCamera->targetTexture.reset();
    const auto png = engine::EncodeToPNG(*target);
    const fs::path folder = dataFolder.empty() ? engine::Paths::persistentDataPath() : dataFolder;
    const fs::path path = folder / (std::to_string(saveTextureIndex) + ".png");
    std::string error = "the picture does not encode";
    if (png.empty() || !engine::files::CreateFolders(folder, &error) || !engine::files::WriteFileAtomic(path, png, &error)) {
        engine::Log::Error("CreatePreview: cannot write " + path.string() + ": " + error);
        return false;
    }
    // Moves on only after a successful write, so a failed picture leaves no gap in the numbers.
    ++saveTextureIndex;
    engine::Log::Info("Saved at path " + path.string());
    return true;
}
