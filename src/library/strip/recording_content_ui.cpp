/*
 * Fills a content tile from one record and handles taps on it. Init picks the picture and connects
 * the button; a tap then goes through Tap, which reports the record to the owner and, for masks
 * and filters, switches the selection border. canDestroyTexture ties Init to CustomDestroy: it is
 * set when the tile shows a texture made for it, and only such a texture is destroyed with the
 * tile.
 */
#include "library/strip/recording_content_ui.h"

#include <algorithm>
#include <cstring>

#include "backend/search/sticker3d_request_controller.h"
#include "backend/store/object3d_loading_tool.h"
#include "engine/core/asset.h"
#include "engine/core/clone_map.h"
#include "engine/core/game_object.h"
#include "engine/gfx/texture2d.h"
#include "engine/gui/sprite.h"
#include "backend/records/content_id.h"
#include "hub/mode_hub.h"

void RecordingContentUI::Init(RecordingContentPtr content, Selection onSelect, std::function<void()> resetBorders) {
    canDestroyTexture = false;
    currContent = std::move(content);
    deactivateAllBorders = std::move(resetBorders);
    gameObject().SetActive(true);
    if (!currContent) currContent = std::make_shared<RecordingContent>();
    const RecordingContent& r = *currContent;

    // The record's own texture comes first, then its sprite, then a 2x2 blank handed to the store.
    // A sprite without a texture yields null and falls through to the blank too.
    engine::Texture* shown = r.previewTexture.get();
    if (!shown && r.previewImage) {
        shown = textureFromSprite(*r.previewImage);
        // True for a cropped copy, which the tile must free; false for the sprite's own texture,
        // which others may still show.
        canDestroyTexture = shown && shown != r.previewImage->texture().get();
    }
    if (!shown) {
        auto& blank = engine::AssetStore::Create<engine::Texture2D>(2, 2);
        shown = &blank;
        canDestroyTexture = true;
        auto* store = Backend::Object3DLoadingTool::Instance();
        if (const auto id = ParseContentId(r.id); id && store)
            store->GetTexturePreviewById(*id, blank, r.contentType, srControll.get(), nullptr);
    }
    if (contentImage) contentImage->texture = shown;
    if (additionalText) additionalText->SetText(r.additionalText);

    if (contentButton) {
        contentButton->onClick.Clear();
        engine::Ref<RecordingContentUI> self(this);
        contentButton->onClick.Add([self, onSelect] {
            if (self) self->Tap(onSelect);
        });
    }
}

void RecordingContentUI::Tap(const Selection& onSelect) {
    const auto kind = currContent->contentType;
    if (kind != RecordingContentType::Filter && !ModeHub::CanPerformAction()) return;
    // The local copy keeps this record alive through the callback, even if the tile is given
    // another one meanwhile.
    RecordingContentPtr content = currContent;
    if (onSelect) onSelect(content);
    if (kind == RecordingContentType::Mask || kind == RecordingContentType::Filter) SwitchBorder();
}

void RecordingContentUI::SwitchBorder() {
    // Read before the callback, which may clear this tile's flag: tapping a marked tile leaves it
    // unmarked, tapping an unmarked one marks it.
    const bool wasOn = active;
    if (deactivateAllBorders) deactivateAllBorders();
    if (!wasOn) ActivateBorder();
}

void RecordingContentUI::ActivateBorder() {
    if (borderImage) borderImage->gameObject().SetActive(true);
    active = true;
}

void RecordingContentUI::DeactivateBorder() {
    if (borderImage) borderImage->gameObject().SetActive(false);
    active = false;
}

void RecordingContentUI::Disable() { gameObject().SetActive(false); }

void RecordingContentUI::CustomDestroy() {
    // Clearing the flag below makes a second call do nothing, so an early call and the one from
    // OnDestroy can both happen.
    if (!canDestroyTexture || !contentImage || !contentImage->texture) return;
    engine::Object::Destroy(contentImage->texture.get());
    contentImage->texture = nullptr;
    canDestroyTexture = false;
}

engine::Texture* RecordingContentUI::textureFromSprite(const engine::Sprite& sprite) {
    engine::Texture* source = sprite.texture().get();
    if (!source) return nullptr;
    const engine::Rect rect = sprite.rect();
    if (static_cast<int>(rect.width) == source->width()) return source;
    const int x0 = static_cast<int>(rect.x), y0 = static_cast<int>(rect.y);
    const int w = std::max(1, static_cast<int>(rect.width)), h = std::max(1, static_cast<int>(rect.height));
    auto& copy = engine::AssetStore::Create<engine::Texture2D>(w, h, source->format());
    const auto* from = static_cast<const uint8_t*>(source->nativeHandle());
    auto to = copy.GetRawTextureData();
    const size_t bpp = source->bytesPerPixel();
    // Copies row by row, since source rows are rowBytes apart while the copy's are packed. A
    // rectangle reaching outside the source copies nothing: x0 = 128 with w = 64 fits a 256-wide
    // source (192 <= 256), but not a 160-wide one.
    if (from && x0 >= 0 && y0 >= 0 && x0 + w <= source->width() && y0 + h <= source->height())
        for (int y = 0; y < h; ++y)
            std::memcpy(to.data() + y * w * bpp, from + ((y0 + y) * source->rowBytes()) + x0 * bpp, w * bpp);
    copy.Apply();
    return &copy;
}

std::unique_ptr<engine::Component> RecordingContentUI::Clone() const { return CloneAs<RecordingContentUI>(); }

void RecordingContentUI::Remap(const engine::CloneMap& map) {
    map.Remap(contentButton);
    map.Remap(contentImage);
    map.Remap(borderImage);
    map.Remap(additionalText);
}

void RCMoreButton::InitButton(std::function<void()> callback) {
    action = std::move(callback);
    if (!mainButton) return;
    engine::Ref<RCMoreButton> self(this);
    // The listener reads action at click time, so replacing action later changes what the button
    // does.
    mainButton->onClick.Add([self] {
        if (self) self->MainButtonClick();
    });
}

void RCMoreButton::MainButtonClick() {
    if (action) action();
}

std::unique_ptr<engine::Component> RCMoreButton::Clone() const { return CloneAs<RCMoreButton>(); }

void RCMoreButton::Remap(const engine::CloneMap& map) { map.Remap(mainButton); }
