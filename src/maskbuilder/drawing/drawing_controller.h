#pragma once
// The builder's painting controller: makes the paintable head model when the builder opens and
// destroys it when it closes, turns the tool choice (draw, erase, fill, soften; a colour or a
// texture), brush size and transparency into the settings of one active painter, and points the
// painters at the layer being edited. Exactly one painter object is active, or none.
//
// A sticker is placed as a decal: choosing one shows it on the head at the decal hit source's
// cursor (dragged, turned and pinched by the user) until it is placed or the placement cancelled.
// The controller keeps its own copy of the sticker picture, at most 1024 on a side.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/texture.h"
#include "engine/gfx/texture2d.h"
#include "engine/math/color.h"
#include "engine/paint/paint_decal.h"
#include "engine/paint/paint_fill.h"
#include "engine/paint/paint_sphere.h"
#include "engine/paint/paint_sphere_blur.h"
#include "engine/gui/slider.h"
#include "maskbuilder/stamps/stamps_data.h"
#include "ui/colours/dragable_handler.h"

namespace MaskBuilder {

class BrushPreview;
class DecalHitScreen;
class DrawViewChanger;
class MaskBuilderCameraController;
class StampController;
class UndoRedoController;

}  // namespace MaskBuilder

namespace MasksBuilder {

enum class ToolType { Draw = 0, Erase = 1, Fill = 2, Soften = 3, Blend = 4, None = 5 };

struct DrawingTool {
    engine::Color color{1, 1, 1, 1};
    engine::Ref<engine::Texture> texture2D;
    ToolType toolType = ToolType::Draw;
    float lineThickness = 0.1f;
};

}  // namespace MasksBuilder

namespace MaskBuilder {

class DrawingController : public engine::Component {
public:
    // Thickness (slider units) to painter radius (metres of the head, whose face is 0.16 m wide).
    static constexpr float brushScale = 0.04f;
    static constexpr float kMostRadius = 0.05f;
    static constexpr float MinDecalScale = 0.2f, MaxDecalScale = 3, DecalPinchSpeed = 1;
    static constexpr float kDecalRadius = 0.04f;
    static constexpr int kMostDecalSide = 1024;
    // A quick tap while a decal is placed; nothing in the builder listens.
    static inline engine::StaticEvent<> externalPlaceStamp;

    engine::Ref<engine::GameObject> drawingMaskPrefab;
    engine::Ref<engine::Transform> drawingMaskParent;
    engine::Ref<engine::PaintSphere> paintLine, paintClear, paintTexture;
    engine::Ref<engine::PaintFill> paintFill;
    engine::Ref<engine::PaintSphereBlur> paintSoften;
    engine::Ref<StampController> paintStamp;
    engine::Ref<engine::PaintDecal> paintDecal;
    engine::Ref<MaskBuilderCameraController> maskBuilderCameraController;
    engine::Ref<UndoRedoController> undoRedo;
    engine::Ref<engine::Camera> mbCamera;
    engine::Ref<engine::Slider> BrushSizeSlider;
    engine::Ref<BrushPreview> _brushPreview;
    engine::Ref<Velmorant::UI::DragableHandler> bSizeHandler;  // the size slider's grip

    MasksBuilder::DrawingTool currTool;
    float brushSize = 0.5f;

    void OpenBuilderHandler(engine::Texture* mask);
    void InstantiateDrawingMask(engine::Texture* startingTexture);
    void DestroyDrawingMask();
    DrawViewChanger* CurrDrawViewChanger() const;
    engine::GameObject* currDrawingMask() const { return currDrawingMask_.get(); }

    void ToolChanged(MasksBuilder::ToolType type);
    // The first entry, when it holds a colour, becomes the tool colour; the texture is dropped.
    void ColorChanged(const std::vector<std::optional<engine::Color>>& colors);
    void TextureChanged(engine::Texture* texture);
    void AlphaChanged(float alpha);
    void BrushSizeChanged(float size);
    // The slider moved: only the preview follows (v x 100 x (20 - 15 x the camera's distance from
    // the head)); the painted radius changes when the grip is released.
    void OnBrushSizeChanged(float value);
    void OnShowBrush();
    void OnHideBrush();
    float GetBrushSize() const { return brushSize; }
    void OnDrawingToolChangedHandler();
    void PausePainting() { DeactivateAllPainters(); }
    void ResumePainting() { OnDrawingToolChangedHandler(); }
    void DeactivateAllPainters();
    void SetupForDraw(const MasksBuilder::DrawingTool& tool);
    void SetupForErase(const MasksBuilder::DrawingTool& tool);
    void SetupForFill(const MasksBuilder::DrawingTool& tool);
    void SetupForSoften(const MasksBuilder::DrawingTool& tool);
    void SetupForTexture(const MasksBuilder::DrawingTool& tool);
    void SetDrawingTargetTexture(engine::PaintableTexture* layer);
    void SetStampTargetTexture(engine::PaintableTexture* layer);
    void SetStickerTargetTexture(engine::PaintableTexture* layer);
    // Cancel of an edit: the saved texture copied into the layer (none: cleared), no history.
    void SetDrawingTextureDirectly(const engine::Texture* saved);
    void SetStampTextureDirectly(const engine::Texture* saved);
    void SetStickerTextureDirectly(const engine::Texture* saved);

    // A sticker chosen: the decal painter takes a copy of it (scale 1, angle 0) and its preview
    // shows at the cursor, with the undo buttons for the sticker layer (the first undo removes the
    // preview, a redo brings it back).
    void OnStickerSelectedHandler(engine::Texture* sticker);
    void ShowPreviewDecal();
    void RemovePreviewDecal();
    void ChangeDecalRotation(float degrees);
    // Scale grows by the pinch (inches) on both axes, kept within MinDecalScale..MaxDecalScale by x.
    void ChangeDecalScale(float delta);
    // Paints the decal once at the cursor while its hit source is active.
    void PlaceDecal();
    void CancelDecalPlacing();
    DecalHitScreen* GetDecalHitScreen() const;
    // Paints the stamp over the stamp layer and shows the undo buttons for that layer.
    void StampSelectedHandler(engine::Texture* texture, engine::Color color, MasksBuilder::StampType type);
    // The painter radius of a thickness: times brushScale, within (0, kMostRadius].
    static float RadiusOf(float thickness);

    void Awake() override { externalPlaceStamp.Create(); }
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    std::string typeName() const override { return "DrawingController"; }

private:
    void SetTextureDirectly(int slot, const engine::Texture* saved);
    void SubscribeDecalGestures(bool on);
    engine::Ref<engine::Texture2D> decalTexture_;
    engine::Ref<engine::GameObject> currDrawingMask_;
};

}  // namespace MaskBuilder
