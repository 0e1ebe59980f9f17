/*
 * Turns the chosen tool, colour, texture and size into the settings of one painter, and owns the
 * drawing mask instance and the decal's picture. Changes to currTool pass through
 * OnDrawingToolChangedHandler, which picks a Setup method; that switches all painters off, then
 * its own on. Stamps and stickers arrive by events and bypass this path, leaving the tool type at
 * None. The mask must be instantiated before layers can be restored, as the saved textures go into
 * the layers of its DrawViewChanger.
 */
#include "maskbuilder/drawing/drawing_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "maskbuilder/camera/mask_builder_camera_controller.h"
#include "maskbuilder/drawing/brush_preview.h"
#include "maskbuilder/drawing/decal_hit_screen.h"
#include "maskbuilder/stickers/stickers_panel_controller.h"
#include "ui/input/global_events.h"
#include "maskbuilder/head/draw_view_changer.h"
#include "maskbuilder/host/mask_builder_controller.h"
#include "maskbuilder/stamps/stamp_controller.h"
#include "maskbuilder/stamps/stamp_panel_controller.h"
#include "maskbuilder/undo/undo_redo_controller.h"

namespace MaskBuilder {
using MasksBuilder::DrawingTool;
using MasksBuilder::ToolType;

namespace {
// Accepts null, so painters that are not assigned in the scene can be passed without a check.
void SetObjectActive(const engine::Component* c, bool active) {
    if (c) c->gameObject().SetActive(active);
}
}  // namespace

// Zero, negative, NaN and infinite thickness all give the smallest radius, 1e-4; only a finite
// thickness can reach kMostRadius. The radius is therefore always above zero.
float DrawingController::RadiusOf(float thickness) {
    if (!std::isfinite(thickness) || !(thickness > 0)) return 1e-4f;
    return std::clamp(thickness * brushScale, 1e-4f, kMostRadius);
}

void DrawingController::Start() {
    currTool.color = engine::Color(1, 1, 1, 1);
    currTool.texture2D = {};
    currTool.lineThickness = 0.1f;
    // No painter is active until a tool, stamp or sticker is chosen.
    DeactivateAllPainters();
    if (auto* grip = bSizeHandler.get()) {
        // The callbacks hold a Ref and test it, so a grip that outlives this controller calls
        // nothing.
        engine::Ref<DrawingController> self(this);
        grip->InitHandler(
            [self] {
                if (self) self->OnShowBrush();
            },
            [self] {
                if (self) self->OnHideBrush();
            });
    }
}

void DrawingController::OnEnable() {
    MaskBuilderController::OnOpenMaskBuilder.Create().AddUnique(this, &DrawingController::OpenBuilderHandler);
    MasksBuilder::StampPanelController::OnStampSelected.Create().AddUnique(this, &DrawingController::StampSelectedHandler);
    MasksBuilder::StickersPanelController::OnTextureSelected.Create().AddUnique(this, &DrawingController::OnStickerSelectedHandler);
    if (auto* slider = BrushSizeSlider.get()) slider->onValueChanged.AddUnique(this, &DrawingController::OnBrushSizeChanged);
}

void DrawingController::OnDisable() {
    // Uses get() where OnEnable uses Create(), so unsubscribing does not create an event that does
    // not exist.
    if (auto* e = MaskBuilderController::OnOpenMaskBuilder.get()) e->Remove(this, &DrawingController::OpenBuilderHandler);
    if (auto* e = MasksBuilder::StampPanelController::OnStampSelected.get())
        e->Remove(this, &DrawingController::StampSelectedHandler);
    if (auto* e = MasksBuilder::StickersPanelController::OnTextureSelected.get())
        e->Remove(this, &DrawingController::OnStickerSelectedHandler);
    if (auto* slider = BrushSizeSlider.get()) slider->onValueChanged.Remove(this, &DrawingController::OnBrushSizeChanged);
}

// The decal texture is this controller's own copy, so it is destroyed here.
void DrawingController::OnDestroy() {
    SubscribeDecalGestures(false);
    if (auto* texture = decalTexture_.get()) engine::Object::Destroy(texture);
    decalTexture_ = {};
}

void DrawingController::OpenBuilderHandler(engine::Texture* mask) { InstantiateDrawingMask(mask); }

// The old mask goes first, even when there is no prefab to replace it. The starting texture is set
// before Activate so that the layer has it when it is activated, and slot 0 then becomes the
// target of the drawing brushes.
void DrawingController::InstantiateDrawingMask(engine::Texture* startingTexture) {
    DestroyDrawingMask();
    if (!drawingMaskPrefab) return;
    auto& copy = engine::GameObject::Instantiate(*drawingMaskPrefab, drawingMaskParent.get());
    copy.SetName("DrawingMask");
    copy.SetActive(true);
    currDrawingMask_ = &copy;
    if (DrawViewChanger* view = CurrDrawViewChanger())
        if (engine::PaintableTexture* first = view->GetPaintableTexture(0)) {
            first->startingTexture = startingTexture;
            first->Activate();
            SetDrawingTargetTexture(first);
        }
}

void DrawingController::DestroyDrawingMask() {
    // Immediate destruction ensures that the old mask is gone before a new copy is instantiated.
    if (currDrawingMask_) engine::Object::DestroyImmediate(currDrawingMask_.get());
    currDrawingMask_ = {};
}

DrawViewChanger* DrawingController::CurrDrawViewChanger() const {
    return currDrawingMask_ ? currDrawingMask_->GetComponent<DrawViewChanger>() : nullptr;
}

void DrawingController::ToolChanged(ToolType type) {
    currTool.toolType = type;
    OnDrawingToolChangedHandler();
}

// An empty list or an empty first entry keeps the current colour. The texture is dropped before
// the handler runs, because a remaining texture would make it choose the textured set-up. The new
// colour brings its own alpha, replacing one set by AlphaChanged.
void DrawingController::ColorChanged(const std::vector<std::optional<engine::Color>>& colors) {
    if (!colors.empty() && colors.front()) currTool.color = *colors.front();
    currTool.texture2D = {};
    OnDrawingToolChangedHandler();
    if (auto* preview = _brushPreview.get()) preview->SetColor(currTool.color);
}

void DrawingController::TextureChanged(engine::Texture* texture) {
    currTool.texture2D = texture;
    // White leaves the texture untinted while the alpha is kept: (1, 0, 0, 0.4) becomes (1, 1, 1,
    // 0.4).
    currTool.color = engine::Color(1, 1, 1, currTool.color.a);
    OnDrawingToolChangedHandler();
    if (auto* preview = _brushPreview.get()) preview->SetTexture(texture);
}

void DrawingController::AlphaChanged(float alpha) {
    // NaN has to be refused here, since clamp would let it through; finite values are limited, so
    // 1.5 becomes 1.
    if (!std::isfinite(alpha)) return;
    currTool.color.a = std::clamp(alpha, 0.0f, 1.0f);
    OnDrawingToolChangedHandler();
}

// Applies the size to the tool at once, unlike OnBrushSizeChanged, which only remembers it and
// resizes the preview until the grip is released.
void DrawingController::BrushSizeChanged(float size) {
    if (!std::isfinite(size)) return;
    currTool.lineThickness = size;
    OnDrawingToolChangedHandler();
}

void DrawingController::OnBrushSizeChanged(float value) {
    if (!std::isfinite(value)) return;
    brushSize = value;
    BrushPreview* preview = _brushPreview.get();
    if (!preview) return;
    // The camera's distance from the world origin; 0 when there is no camera.
    const float d = mbCamera ? mbCamera->transform().position().magnitude() : 0;
    // The disc shrinks as the camera moves away: value 0.1 gives 0.1 * 100 * (20 - 15) = 50 at
    // distance 1, and 200 at distance 0. From a distance of 4/3 on the factor is zero or negative,
    // and SetSize holds the size at 0.
    preview->SetSize(value * 100 * (20 - 15 * d));
    if (bSizeHandler) preview->Move(bSizeHandler->transform().position());
}

void DrawingController::OnShowBrush() {
    // Reads the slider first, so the disc and brushSize are right even if the grip is pressed and
    // released without moving.
    if (BrushSizeSlider) OnBrushSizeChanged(BrushSizeSlider->value());
    if (auto* preview = _brushPreview.get()) preview->ShowPreview();
}

// Releasing the grip is what commits the remembered size to the tool and its painter.
void DrawingController::OnHideBrush() {
    currTool.lineThickness = brushSize;
    OnDrawingToolChangedHandler();
    if (auto* preview = _brushPreview.get()) preview->HidePreview(false);
}

void DrawingController::OnDrawingToolChangedHandler() {
    const bool textured = static_cast<bool>(currTool.texture2D);
    // This must be a copy: the Setup methods take it by reference and first call
    // DeactivateAllPainters, which resets currTool.toolType to None. A reference to currTool would
    // lose the type they test and write back.
    const DrawingTool tool = currTool;
    switch (tool.toolType) {
        case ToolType::Draw: textured ? SetupForTexture(tool) : SetupForDraw(tool); break;
        case ToolType::Erase: SetupForErase(tool); break;
        case ToolType::Fill: textured ? SetupForTexture(tool) : SetupForFill(tool); break;
        case ToolType::Soften: SetupForSoften(tool); break;
        case ToolType::Blend:
        // Nothing is set up and no painter is switched off. With None, as after a stamp or sticker
        // is chosen, a change of colour, alpha or size is only stored in currTool and does not
        // disturb the active stamp or decal.
        case ToolType::None: break;
    }
}

// Also forgets the tool type, so a Setup method has to restore it afterwards. Colour, texture and
// thickness are kept for the next tool.
void DrawingController::DeactivateAllPainters() {
    currTool.toolType = ToolType::None;
    for (const engine::Component* painter : std::initializer_list<const engine::Component*>{
             paintLine.get(), paintClear.get(), paintTexture.get(), paintFill.get(), paintSoften.get(),
             paintStamp.get(), paintDecal.get()})
        SetObjectActive(painter, false);
}

void DrawingController::SetupForDraw(const DrawingTool& tool) {
    DeactivateAllPainters();
    if (auto* p = paintLine.get()) {
        SetObjectActive(p, true);
        p->color = tool.color;
        p->opacity = tool.color.a;
        p->radius = RadiusOf(tool.lineThickness);
    }
    // Restored even when the painter is missing, so later changes still go to this tool.
    currTool.toolType = tool.toolType;
}

// Takes only the size and the alpha; the tool's colour and texture play no part in erasing.
void DrawingController::SetupForErase(const DrawingTool& tool) {
    DeactivateAllPainters();
    if (auto* p = paintClear.get()) {
        SetObjectActive(p, true);
        p->radius = RadiusOf(tool.lineThickness);
        p->opacity = tool.color.a;
    }
    currTool.toolType = tool.toolType;
}

void DrawingController::SetupForFill(const DrawingTool& tool) {
    DeactivateAllPainters();
    if (auto* p = paintFill.get()) {
        SetObjectActive(p, true);
        p->color = tool.color;
        p->opacity = tool.color.a;
        // The handler comes here only without a texture, so this assignment removes one left by an
        // earlier textured fill.
        p->texture = tool.texture2D;
    }
    currTool.toolType = tool.toolType;
}

void DrawingController::SetupForSoften(const DrawingTool& tool) {
    DeactivateAllPainters();
    if (auto* p = paintSoften.get()) {
        SetObjectActive(p, true);
        p->opacity = tool.color.a;
        p->radius = RadiusOf(tool.lineThickness);
    }
    currTool.toolType = tool.toolType;
}

// Serves both Draw and Fill when a texture is chosen. Fill uses the fill painter and needs no
// radius; Draw uses the texture painter, not the line painter.
void DrawingController::SetupForTexture(const DrawingTool& tool) {
    DeactivateAllPainters();
    if (tool.toolType == ToolType::Fill) {
        if (auto* p = paintFill.get()) {
            SetObjectActive(p, true);
            p->color = tool.color;
            p->opacity = tool.color.a;
            p->texture = tool.texture2D;
        }
    } else if (auto* p = paintTexture.get()) {
        SetObjectActive(p, true);
        p->color = tool.color;
        p->opacity = tool.color.a;
        p->radius = RadiusOf(tool.lineThickness);
        p->blendTexture = tool.texture2D;
        p->blendColor = tool.color;
    }
    currTool.toolType = tool.toolType;
}

// Covers the five brushes that share the drawing layer. The stamp and decal painters have setters
// of their own because they paint on other layers.
void DrawingController::SetDrawingTargetTexture(engine::PaintableTexture* layer) {
    if (paintLine) paintLine->target = layer;
    if (paintFill) paintFill->target = layer;
    if (paintClear) paintClear->target = layer;
    if (paintSoften) paintSoften->target = layer;
    if (paintTexture) paintTexture->target = layer;
}

void DrawingController::SetStampTargetTexture(engine::PaintableTexture* layer) {
    if (!paintStamp) return;
    // The stamp's target is held by the PaintFill on the same object, so that is where the layer
    // is set.
    if (auto* fill = paintStamp->gameObject().GetComponent<engine::PaintFill>()) fill->target = layer;
}

// The stamp type is not used. The tool type stays None, so later brush changes do not switch the
// stamp off.
void DrawingController::StampSelectedHandler(engine::Texture* texture, engine::Color color, MasksBuilder::StampType) {
    DeactivateAllPainters();
    if (!paintStamp) return;
    SetObjectActive(paintStamp.get(), true);
    DrawViewChanger* view = CurrDrawViewChanger();
    // The collider comes from the current mask and is null when there is none.
    paintStamp->SetStamp(texture, color, view ? view->GetCollider() : nullptr);
    if (undoRedo) undoRedo->ShowUndoRedoButtons(paintStamp->GetTargetTexture());
}

void DrawingController::SetStickerTargetTexture(engine::PaintableTexture* layer) {
    if (paintDecal) paintDecal->target = layer;
}

DecalHitScreen* DrawingController::GetDecalHitScreen() const {
    return paintDecal ? paintDecal->gameObject().GetComponent<DecalHitScreen>() : nullptr;
}

void DrawingController::SubscribeDecalGestures(bool on) {
    auto* events = GlobalEvents::Instance();
    if (!events) return;
    if (on) {
        events->Rotating.AddUnique(this, &DrawingController::ChangeDecalRotation);
        events->Pinching.AddUnique(this, &DrawingController::ChangeDecalScale);
    } else {
        events->Rotating.Remove(this, &DrawingController::ChangeDecalRotation);
        events->Pinching.Remove(this, &DrawingController::ChangeDecalScale);
    }
}

// With a null sticker the other painters are still switched off, but the decal set-up is left
// alone.
void DrawingController::OnStickerSelectedHandler(engine::Texture* sticker) {
    DeactivateAllPainters();
    if (!paintDecal || !sticker) return;
    // Its own copy: the picture's owner may destroy it at any time.
    engine::Texture2D* copy = MaskBuilderController::CopyTexture(*sticker);
    const int side = std::max(copy->width(), copy->height());
    if (side > kMostDecalSide) {
        // One factor for both sides keeps the proportions, and the minimum of 1 stops a very thin
        // picture from rounding to zero pixels.
        const float k = static_cast<float>(kMostDecalSide) / static_cast<float>(side);
        copy->ScaleBilinear(std::max(1, static_cast<int>(std::lround(copy->width() * k))),
                            std::max(1, static_cast<int>(std::lround(copy->height() * k))));
    }
    // The old copy is destroyed only after the new one is made, so the chosen sticker may even be
    // the old copy itself.
    if (auto* old = decalTexture_.get()) engine::Object::Destroy(old);
    decalTexture_ = copy;
    SetObjectActive(paintDecal.get(), true);
    paintDecal->texture = copy;
    // Scale, angle and radius are reset so that the previous sticker's pinches and turns do not
    // carry over.
    paintDecal->scale = {1, 1};
    paintDecal->angle = 0;
    paintDecal->radius = kDecalRadius;
    // The camera jumps without animation, so the preview starts from the front view rather than
    // from a moving camera.
    if (maskBuilderCameraController) maskBuilderCameraController->SetFrontPosition(false);
    SubscribeDecalGestures(true);
    ShowPreviewDecal();
    if (undoRedo) {
        engine::Ref<DrawingController> self(this);
        // The two callbacks hide the decal preview and bring it back; like the grip's callbacks,
        // they do nothing once this controller is gone.
        undoRedo->ShowUndoRedoButtons(
            paintDecal->target.get(),
            [self] {
                if (self) self->RemovePreviewDecal();
            },
            [self] {
                if (self) self->ShowPreviewDecal();
            });
    }
}

void DrawingController::ShowPreviewDecal() {
    if (DecalHitScreen* screen = GetDecalHitScreen()) screen->Activate(true);
}

// Hides the preview and stops the cursor's finger events, but keeps the painter's object active
// with its settings, unlike CancelDecalPlacing.
void DrawingController::RemovePreviewDecal() {
    if (DecalHitScreen* screen = GetDecalHitScreen()) screen->Activate(false);
}

void DrawingController::ChangeDecalRotation(float degrees) {
    // Turns add up with the opposite sign: a gesture of 10 degrees takes an angle of 0 to -10.
    if (paintDecal && std::isfinite(degrees)) paintDecal->angle -= degrees;
}

// The same step is added to both axes, so a scale that starts at {1, 1} stays uniform and testing
// x is enough for the limits. With a pinch speed of 1, a delta of 0.1 takes it to {1.1, 1.1}, if
// the limits allow.
void DrawingController::ChangeDecalScale(float delta) {
    if (!paintDecal || !std::isfinite(delta)) return;
    engine::Vector2 scale = paintDecal->scale + engine::Vector2(delta, delta) * DecalPinchSpeed;
    if (scale.x < MinDecalScale) scale = {MinDecalScale, MinDecalScale};
    if (scale.x > MaxDecalScale) scale = {MaxDecalScale, MaxDecalScale};
    paintDecal->scale = scale;
    engine::Log::Info("ChangeDecalScale " + std::to_string(delta));
    engine::Log::Info("paintDecal.Scale (" + std::to_string(scale.x) + ", " + std::to_string(scale.y) + ")");
}

// The decal stays active after painting, so the same sticker can be placed several times.
void DrawingController::PlaceDecal() {
    DecalHitScreen* screen = GetDecalHitScreen();
    if (screen && screen->IsActive()) screen->PainCurrent();
}

void DrawingController::CancelDecalPlacing() {
    SetObjectActive(paintDecal.get(), false);
    // Needed besides switching the object off: it clears the active flag, so enabling the object
    // again does not bring back the finger events. The decal texture is kept until the next
    // sticker or OnDestroy.
    if (DecalHitScreen* screen = GetDecalHitScreen()) screen->Activate(false);
    SubscribeDecalGestures(false);
}

void DrawingController::SetStickerTextureDirectly(const engine::Texture* saved) { SetTextureDirectly(2, saved); }

void DrawingController::SetDrawingTextureDirectly(const engine::Texture* saved) { SetTextureDirectly(0, saved); }

void DrawingController::SetStampTextureDirectly(const engine::Texture* saved) { SetTextureDirectly(1, saved); }

// Slots are 0 for drawing, 1 for stamps and 2 for stickers. Without a mask or such a layer nothing
// happens; a null texture empties the layer.
void DrawingController::SetTextureDirectly(int slot, const engine::Texture* saved) {
    DrawViewChanger* view = CurrDrawViewChanger();
    engine::PaintableTexture* layer = view ? view->GetPaintableTexture(slot) : nullptr;
    if (!layer) return;
    if (saved)
        layer->Replace(*saved);
    else
        layer->Clear();
    // Drops the undo states, so an undo cannot go back to what the layer held before the saved
    // picture was put in.
    layer->ClearStates();
}

}  // namespace MaskBuilder
