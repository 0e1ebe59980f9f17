#pragma once
// The undo and redo buttons of the layer being edited: each press undoes or redoes one stored
// state of that paint layer, with an optional custom step on top (custom undo first, then the
// layer's states). `undoActionMade` tells that the user undid a layer step; `silentUndo` undoes one
// step of the given layer without any notice or refresh. The buttons follow every finished finger drag while shown.

#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/gui/image.h"
#include "engine/gui/selectable.h"
#include "engine/math/color.h"
#include "engine/paint/paintable_texture.h"

class UndoTip;

namespace MaskBuilder {

class UndoRedoBtn : public engine::Component {
public:
    engine::Ref<engine::Button> _button;
    engine::Ref<engine::Image> _image;
    void MakeActive(bool active, const engine::Color& activeColor, const engine::Color& inactiveColor);
    bool isActive() const { return _button && _button->interactable(); }
    std::string typeName() const override { return "UndoRedoBtn"; }
};

class UndoRedoController : public engine::Component {
public:
    static inline engine::StaticEvent<> undoActionMade{true};
    static inline engine::StaticEvent<engine::PaintableTexture*> silentUndo{true};

    engine::Ref<UndoRedoBtn> undoBtn, redoBtn;
    engine::Color activeColor{1, 1, 1, 1}, inactiveColor{1, 1, 1, 0.4f};
    engine::Ref<UndoTip> uTip;

    engine::Ref<engine::PaintableTexture> curTexture;
    std::function<void()> customUndo, customRedo;
    bool customUndoNext = false, customRedoNext = false;

    enum class Binding { None, UndoTexture, CustomUndo, RedoTexture, CustomRedo };
    Binding undoBinding() const { return undoBinding_; }
    Binding redoBinding() const { return redoBinding_; }

    void ShowUndoRedoButtons(engine::PaintableTexture* layer, std::function<void()> customUndo = nullptr,
                             std::function<void()> customRedo = nullptr);
    void HideButtons();
    void SetButtonStatesByTextureState();
    void UndoTexture();
    void RedoTexture();
    void CustomUndo();
    void CustomRedo();
    void UndoWithoutNotify(engine::PaintableTexture* layer);

    void Start() override;
    void OnDestroy() override;
    std::string typeName() const override { return "UndoRedoController"; }

private:
    void PressUndo();
    void PressRedo();
    void Refresh() { SetButtonStatesByTextureState(); }

    Binding undoBinding_ = Binding::None, redoBinding_ = Binding::None;
    bool subscribedSilent_ = false;
};

}  // namespace MaskBuilder
