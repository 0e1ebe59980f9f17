/*
 * Declares the two components of the texture picker: an entry that shows one record and reports a
 * tap, and the panel that creates the entries and closes after a choice. Both share the Select
 * callback type, through which the record travels as a shared_ptr, so an entry, the list and the
 * receiver can each hold it. The panel's entries are copies of entryTemplate placed under
 * objectsParent.
 */
#pragma once
// The texture picker of the material settings: the empty entry (no texture), one entry per listed
// texture, and an image picked from the device (a new owned record, not added to the entries). It
// hands the chosen record to its caller.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/gui/image.h"
#include "engine/gui/selectable.h"
#include "sticker3d/sticker_texture.h"

namespace Sticker3D {

// One entry of the picker. A null texture_ marks the empty entry, which is drawn with
// notSelectedTexture.
class TextureUIController : public engine::Component {
public:
    using Select = std::function<void(std::shared_ptr<StickerTexture>)>;

    engine::Ref<engine::Texture> notSelectedTexture;

    // Sets the callback and the fallback image before the record; create entries through this
    // rather than by a bare AddComponent.
    static TextureUIController& Initialize(engine::GameObject& object, std::shared_ptr<StickerTexture> texture,
                                           Select onSelect, engine::Texture* noneTexture);
    const std::shared_ptr<StickerTexture>& Texture() const { return texture_; }
    void Texture(std::shared_ptr<StickerTexture> texture);
    void SetSelected(bool selected);
    void Start() override;

    std::unique_ptr<Component> Clone() const override { return CloneAs<TextureUIController>(); }
    std::string typeName() const override { return "TextureUIController"; }

private:
    void SelectHandler();
    engine::RawImage* previewImage();
    std::shared_ptr<StickerTexture> texture_;
    Select onSelect_;
    bool bound_ = false;
};

class TexturesPanelController : public engine::Component {
public:
    using Select = TextureUIController::Select;
    static constexpr const char* kLoadError = "Error While Loading Image!\n";

    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::GameObject> objectsParent;
    engine::Ref<engine::GameObject> entryTemplate;
    engine::Ref<engine::Texture> noneTexture;
    engine::Ref<engine::Button> closeBtn, addImageBtn;
    // Refs to the entries on the copied objects. After ResetTextures the empty entry is at index
    // 0, so listed texture n is at n + 1.
    std::vector<engine::Ref<TextureUIController>> uiTextures;
    std::shared_ptr<StickerTextureList> textures;  // the list the entries show

    void Start() override;
    // A null selected record marks the empty entry as chosen.
    void OpenPanel(Select onSelect, std::shared_ptr<StickerTexture> selected);
    void ResetTextures(std::shared_ptr<StickerTextureList> list);
    void AddTexture(std::shared_ptr<StickerTexture> texture);
    void StickerTextureSelected(std::shared_ptr<StickerTexture> texture);
    void AddImageHandler();
    void ImageSelectedHandler(const std::vector<std::string>& paths);
    void ImageSelectingEError(const std::string& message);
    void ClosePanel();
    bool IsOpen() const;

    std::unique_ptr<Component> Clone() const override { return CloneAs<TexturesPanelController>(); }
    std::string typeName() const override { return "TexturesPanelController"; }

private:
    Select onSelect_;
    // Compared with each record in AddTexture; a choice made in the panel does not update it.
    std::shared_ptr<StickerTexture> selectedTexture_;
    bool bound_ = false;
};

}  // namespace Sticker3D
