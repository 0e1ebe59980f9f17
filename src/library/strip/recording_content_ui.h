#pragma once
// One content tile: the record's preview, its caption, a selection border and the tap rule (taps on
// anything but filters are ignored within 2 s of a camera change). Used by the content strip, the
// camera-screen carousel and the avatar composer's body list; each creates a tile and calls Init
// once.

#include <functional>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/gui/image.h"
#include "engine/gui/selectable.h"
#include "engine/gui/text.h"
#include "backend/records/recording_content.h"

namespace Backend {
class Sticker3DRequestController;
}
namespace engine {
class Texture;
}

class RecordingContentUI : public engine::Component {
public:
    using Selection = std::function<void(const RecordingContentPtr&)>;

    engine::Ref<engine::Button> contentButton;
    engine::Ref<engine::RawImage> contentImage;
    engine::Ref<engine::Image> borderImage;
    engine::Ref<engine::Text> additionalText;
    // The 3D-media client a preview missing from the store is fetched through; may be unset.
    engine::Ref<Backend::Sticker3DRequestController> srControll;

    RecordingContentPtr currContent;
    bool active = false;
    std::function<void()> deactivateAllBorders;
    // The tile made the texture it shows and destroys it with itself.
    bool canDestroyTexture = false;

    void Init(RecordingContentPtr content, Selection onSelect, std::function<void()> resetBorders);
    const RecordingContentPtr& GetContent() const { return currContent; }
    void SwitchBorder();
    void ActivateBorder();
    void DeactivateBorder();
    void Disable();
    void CustomDestroy();
    void OnDestroy() override { CustomDestroy(); }

    // The sprite's own texture when the sprite is as wide as it, else a new texture holding a copy
    // of the sprite's rectangle (whole pixels), which belongs to the caller.
    static engine::Texture* textureFromSprite(const engine::Sprite& sprite);

    std::unique_ptr<Component> Clone() const override;
    void Remap(const engine::CloneMap& map) override;
    std::string typeName() const override { return "RecordingContentUI"; }

private:
    void Tap(const Selection& onSelect);
};

// The button that ends a list of tiles.
class RCMoreButton : public engine::Component {
public:
    engine::Ref<engine::Button> mainButton;
    std::function<void()> action;

    void InitButton(std::function<void()> callback);
    void MainButtonClick();

    std::unique_ptr<Component> Clone() const override;
    void Remap(const engine::CloneMap& map) override;
    std::string typeName() const override { return "RCMoreButton"; }
};
