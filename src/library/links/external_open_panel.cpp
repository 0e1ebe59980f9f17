/*
 * Runs the dialog from link to tap. ShowPanel rebinds the buttons, sets the title, drops the old
 * picture and asks the store for a new one; PreviewReceived then takes the texture over and
 * activates the object. lastID ties the two together, since an answer may come after a later
 * request. The panel owns the texture in shown_ and destroys it when it is replaced or the panel
 * is destroyed.
 */
#include "library/links/external_open_panel.h"

#include "backend/store/object3d_loading_tool.h"
#include "engine/core/game_object.h"
#include "engine/gfx/texture2d.h"
#include "engine/gui/image.h"
#include "engine/gui/selectable.h"
#include "engine/gui/text.h"

using Backend::SearchTypes;

void ExternalOpenPanel::Unbind() {
    if (auto* b = BuyButton.get(); b && buyListener_) b->onClick.Remove(buyListener_);
    if (auto* b = CancelButton.get(); b && cancelListener_) b->onClick.Remove(cancelListener_);
    // An id of 0 means nothing is bound, so a second Unbind removes nothing.
    buyListener_ = cancelListener_ = 0;
}

void ExternalOpenPanel::DropPreview() {
    if (auto* texture = shown_.get()) engine::Object::DestroyImmediate(texture);
    shown_.reset();
    if (auto* p = Preview.get()) p->texture.reset();
}

void ExternalOpenPanel::ShowPanel(const Backend::Object3d::Object3d& obj, SearchTypes sType,
                                  std::function<void()> download) {
    lastID = obj.id;
    Unbind();
    engine::Ref<ExternalOpenPanel> self(this);
    if (auto* b = BuyButton.get())
        buyListener_ = b->onClick.Add([self] { if (self) self->BuyModel(); }, this);
    if (auto* b = CancelButton.get())
        cancelListener_ = b->onClick.Add([self] { if (self) self->HidePanel(); }, this);
    onDownload = std::move(download);
    if (auto* t = Title.get()) {
        if (sType == SearchTypes::sticker3d) t->SetText(modelBuyText);
        if (sType == SearchTypes::masks) t->SetText(MaskBuyText);
        // The range test relies on the avatar kinds standing together in SearchTypes, from
        // avatarBodies to avatarHair.
        if (sType >= SearchTypes::avatarBodies && sType <= SearchTypes::avatarHair) t->SetText(AvatarBuyText);
    }
    DropPreview();
    auto* store = Backend::Object3DLoadingTool::Instance();
    if (!store) return;
    const int64_t forId = obj.id;
    store->GetTexturePreview(
        obj,
        [self, forId](engine::Texture2D* texture) {
            // With the panel gone nobody else takes the texture over, so it is destroyed here.
            if (self)
                self->PreviewReceived(texture, forId);
            else if (texture)
                engine::Object::DestroyImmediate(texture);
        },
        nullptr, nullptr, sType);
}

void ExternalOpenPanel::PreviewReceived(engine::Texture2D* texture, int64_t forId) {
    if (!texture) return;
    if (forId != lastID) {  // a later link asked for another item
        engine::Object::DestroyImmediate(texture);
        return;
    }
    // Asking twice for the same item can bring two answers with a matching id; the first texture
    // is destroyed before the second takes its place.
    DropPreview();
    shown_ = texture;
    if (auto* p = Preview.get()) p->texture = texture;
    gameObject().SetActive(true);
}

void ExternalOpenPanel::HidePanel() {
    Unbind();
    gameObject().SetActive(false);
}

void ExternalOpenPanel::BuyModel() {
    if (onDownload) onDownload();
}

void ExternalOpenPanel::OnDestroy() { DropPreview(); }
