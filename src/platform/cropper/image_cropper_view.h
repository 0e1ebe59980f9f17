#pragma once
// What the device's cropping screen shows and how it is touched. Put on an object that stays active;
// `screen` is shown while the ImageCropper is open and hidden once it has answered, following the
// cropper's onChanged at once. The picture is fitted into `pictureArea`; the outside of the
// selection is shaded; dragging inside the selection moves it, dragging a corner handle resizes it
// with the opposite corner fixed. Every change goes through ImageCropper::SetSelection with
// shrinkToFit, so the selection stays in the picture and the aspect range. Done confirms, Cancel
// cancels. The pieces are laid out in `pictureArea`'s pixels from its lower left corner.

#include <array>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/gui/event_interfaces.h"
#include "engine/math/rect.h"
#include "engine/math/vector.h"

namespace engine {
class Button;
class RawImage;
class RectTransform;
}  // namespace engine

namespace platform {

class ImageCropperView : public engine::Component {
public:
    enum class Part { Move, LowerLeft, UpperLeft, UpperRight, LowerRight };

    engine::Ref<engine::GameObject> screen;
    engine::Ref<engine::RectTransform> pictureArea;
    engine::Ref<engine::RawImage> picture;  // a child of pictureArea
    // Below, above, left of and right of the selection, inside the picture (children of pictureArea).
    std::array<engine::Ref<engine::RectTransform>, 4> shade;
    engine::Ref<engine::RectTransform> selection;  // a child of pictureArea
    // Centred on the selection's lower left, upper left, upper right and lower right corners.
    std::array<engine::Ref<engine::RectTransform>, 4> handles;
    engine::Ref<engine::Button> doneButton;
    engine::Ref<engine::Button> cancelButton;
    // The smallest side a handle drag leaves, in screen pixels.
    float minSelectionSide = 64;

    void Awake() override;
    void Start() override;
    void LateUpdate() override;  // also follows a screen resized while open
    void Remap(const engine::CloneMap& map) override;

    // A drag on a part, by the finger's movement since it went down (screen pixels).
    void BeginDrag(Part part);
    void Drag(Part part, engine::Vector2 moved);

    // The picture's scale on the screen and its lower left corner in pictureArea; scale 0 while
    // nothing is open.
    float scale() const { return scale_; }
    engine::Vector2 pictureOrigin() const { return origin_; }

    std::unique_ptr<engine::Component> Clone() const override { return CloneAs<ImageCropperView>(); }
    std::string typeName() const override { return "ImageCropperView"; }

private:
    // Shows or hides the screen and lays it out from the cropper's state.
    void Sync();
    void Fit();
    void Layout();
    bool shown_ = false;
    float scale_ = 0;
    engine::Vector2 origin_;
    engine::Rect dragStart_;
};

// A touchable part of the cropping screen (the selection or a handle) handing its drags to the view.
class ImageCropperDragArea : public engine::Component,
                             public engine::IBeginDragHandler,
                             public engine::IDragHandler,
                             public engine::IEndDragHandler {
public:
    engine::Ref<ImageCropperView> view;
    ImageCropperView::Part part = ImageCropperView::Part::Move;

    void OnBeginDrag(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnEndDrag(engine::PointerEventData& eventData) override;
    void Remap(const engine::CloneMap& map) override;

    std::unique_ptr<engine::Component> Clone() const override { return CloneAs<ImageCropperDragArea>(); }
    std::string typeName() const override { return "ImageCropperDragArea"; }
};

}  // namespace platform
