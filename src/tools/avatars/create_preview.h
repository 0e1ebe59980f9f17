#pragma once
// A one-button camera snapshot: each press renders `renderCamera` into a picture `previewImageWidth`
// wide (the camera's aspect kept) and writes it as <index>.png (0.png, 1.png, ...) into the data
// folder, logging "Saved at path <path>".

#include <filesystem>

#include "engine/core/component.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/render_texture.h"
#include "engine/gui/selectable.h"

class CreatePreview : public engine::Component {
public:
    engine::Ref<engine::Camera> renderCamera;
    engine::Ref<engine::Button> createPreviewBtn;
    int previewImageWidth = 1024;
    // Where the pictures go; empty: the persistent data folder.
    std::filesystem::path dataFolder;

    int saveTextureIndex = 0;

    // Renders and writes the next picture; false (logged) when there is no camera or the file
    // cannot be written.
    bool SavePreview();

    void Awake() override;
    void OnDestroy() override;
    std::string typeName() const override { return "CreatePreview"; }

private:
    void Pressed() { SavePreview(); }
    engine::RenderTexture* Target();

    engine::Ref<engine::RenderTexture> texture_;
};
