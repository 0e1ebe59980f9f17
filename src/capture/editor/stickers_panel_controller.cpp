#include "capture/editor/stickers_panel_controller.h"

StickersPanelController* StickersPanelController::Find() {
    return engine::GameObject::FindObjectOfType<StickersPanelController>(true);
}

void StickersPanelController::ShowStickersPanel() {
    if (panel) panel->SetActive(true);
    IsPanelShown.get() = true;
}

void StickersPanelController::HideStickersPanel() {
    if (panel) panel->SetActive(false);
    IsPanelShown.get() = false;
}

void StickersPanelController::HideImmediately() { HideStickersPanel(); }
