#pragma once
// The editor's sticker picker panel: shown, hidden, and whether it is shown.

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/per_run.h"

class StickersPanelController : public engine::Component {
public:
    // True while the picker is shown.
    static inline engine::PerRun<bool> IsPanelShown;

    engine::Ref<engine::GameObject> panel;

    static StickersPanelController* Find();
    void ShowStickersPanel();
    void HideStickersPanel();
    void HideImmediately();
};
