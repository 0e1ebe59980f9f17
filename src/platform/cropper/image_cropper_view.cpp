/*
 * Keeps a tree of GUI rectangles in step with the cropper and turns drags back into selections.
 * The cropper holds the selection in picture pixels; Sync reads its state, Fit finds the scale and
 * origin, and Layout places the pieces from them. Input runs the other way: a drag area hands the
 * finger's movement to Drag, which divides it by the same scale and calls SetSelection. BeginDrag
 * has to come before Drag, which starts from the rectangle saved there.
 */
#include "platform/cropper/image_cropper_view.h"

#include <algorithm>

#include "engine/core/clone_map.h"
#include "engine/gfx/texture2d.h"
#include "engine/gui/image.h"
#include "engine/gui/rect_transform.h"
#include "engine/gui/selectable.h"
#include "platform/cropper/image_cropper.h"

namespace platform {
namespace {
// Lays the rectangle out from its parent's lower left corner, in the parent's pixels.
void SetRect(engine::RectTransform* rect, engine::Rect r) {
    // With anchors and pivot at zero, the size delta is the size itself and the anchored position
    // is the lower left corner.
    if (!rect) return;
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({0, 0});
    rect->SetPivot({0, 0});
    rect->SetSizeDelta({std::max(0.0f, r.width), std::max(0.0f, r.height)});
    rect->SetAnchoredPosition({r.x, r.y});
}

bool MovesLeft(ImageCropperView::Part p) {
    return p == ImageCropperView::Part::LowerLeft || p == ImageCropperView::Part::UpperLeft;
}
bool MovesBottom(ImageCropperView::Part p) {
    return p == ImageCropperView::Part::LowerLeft || p == ImageCropperView::Part::LowerRight;
}
}  // namespace

void ImageCropperView::Remap(const engine::CloneMap& map) {
    map.Remap(screen);
    map.Remap(pictureArea);
    map.Remap(picture);
    for (auto& r : shade) map.Remap(r);
    map.Remap(selection);
    for (auto& r : handles) map.Remap(r);
    map.Remap(doneButton);
    map.Remap(cancelButton);
}

void ImageCropperView::Awake() {
    ImageCropper::Instance().onChanged.Add([this] { Sync(); }, this);
}

void ImageCropperView::Start() {
    if (doneButton) doneButton->onClick.Add([] { ImageCropper::Instance().Confirm(); }, this);
    if (cancelButton) cancelButton->onClick.Add([] { ImageCropper::Instance().Cancel(); }, this);
    Sync();
}

void ImageCropperView::LateUpdate() { Sync(); }

void ImageCropperView::Sync() {
    auto& cropper = ImageCropper::Instance();
    engine::Texture2D* image = cropper.image();
    const bool open = image != nullptr;
    if (open && picture && picture->texture.get() != image) picture->texture = image;
    // The second test catches a screen whose active state disagrees although shown_ does not, such
    // as one left active in the scene before anything was opened.
    if (open != shown_ || (screen && screen->activeSelf() != open)) {
        shown_ = open;
        if (screen) screen->SetActive(open);
        if (!open && picture) picture->texture.reset();
    }
    if (open) Layout();
}

void ImageCropperView::Fit() {
    engine::Texture2D* image = ImageCropper::Instance().image();
    scale_ = 0;
    origin_ = {0, 0};
    if (!image || !pictureArea) return;
    const engine::Rect area = pictureArea->rect();
    const float W = static_cast<float>(image->width()), H = static_cast<float>(image->height());
    // The tighter side decides, so the whole picture fits: 500x400 in an area of 1000x600 gives
    // min(2, 1.5) = 1.5, shown as 750x600 with its origin at (125, 0).
    scale_ = std::max(0.0f, std::min(area.width / W, area.height / H));
    origin_ = {(area.width - W * scale_) / 2, (area.height - H * scale_) / 2};
}

void ImageCropperView::Layout() {
    Fit();
    engine::Texture2D* image = ImageCropper::Instance().image();
    if (!image || scale_ <= 0) return;
    const engine::Rect pic(origin_.x, origin_.y, image->width() * scale_, image->height() * scale_);
    const engine::Rect sel = ImageCropper::Instance().Selection();
    const engine::Rect s(origin_.x + sel.x * scale_, origin_.y + sel.y * scale_, sel.width * scale_,
                         sel.height * scale_);
    if (picture) SetRect(engine::AsRectTransform(picture->transform()), pic);
    // The lower and upper strips span the picture's width and the side strips just the selection's
    // height, so no corner is shaded twice.
    SetRect(shade[0].get(), {pic.x, pic.y, pic.width, s.yMin() - pic.yMin()});
    SetRect(shade[1].get(), {pic.x, s.yMax(), pic.width, pic.yMax() - s.yMax()});
    SetRect(shade[2].get(), {pic.x, s.y, s.xMin() - pic.xMin(), s.height});
    SetRect(shade[3].get(), {s.xMax(), s.y, pic.xMax() - s.xMax(), s.height});
    SetRect(selection.get(), s);
    const engine::Vector2 corners[4] = {{s.xMin(), s.yMin()}, {s.xMin(), s.yMax()}, {s.xMax(), s.yMax()},
                                        {s.xMax(), s.yMin()}};
    for (int i = 0; i < 4; ++i) {
        engine::RectTransform* h = handles[static_cast<size_t>(i)].get();
        if (!h) continue;
        h->SetAnchorMin({0, 0});
        h->SetAnchorMax({0, 0});
        h->SetPivot({0.5f, 0.5f});
        h->SetAnchoredPosition(corners[i]);
    }
}

// Drag applies the whole movement to this snapshot, so rounding and clamping do not add up, and a
// finger that overshot the border picks the edge up again on its way back.
void ImageCropperView::BeginDrag(Part) { dragStart_ = ImageCropper::Instance().Selection(); }

void ImageCropperView::Drag(Part part, engine::Vector2 moved) {
    auto& cropper = ImageCropper::Instance();
    engine::Texture2D* image = cropper.image();
    Fit();
    if (!image || scale_ <= 0) return;
    const float W = static_cast<float>(image->width()), H = static_cast<float>(image->height());
    // Screen pixels become picture pixels: at scale 1.5, 30 on the screen are 20 in the picture.
    const float dx = moved.x / scale_, dy = moved.y / scale_;
    const engine::Rect r = dragStart_;
    if (part == Part::Move) {
        // The inner max keeps the upper bound from falling below the lower one, which std::clamp
        // does not allow.
        const float x = std::clamp(r.x + dx, 0.0f, std::max(0.0f, W - r.width));
        const float y = std::clamp(r.y + dy, 0.0f, std::max(0.0f, H - r.height));
        cropper.SetSelection({x, y}, {r.width, r.height}, ImageCropper::Pivot::None, true);
        return;
    }
    // The dragged corner moves; the opposite one stays.
    const float side = std::min({minSelectionSide / scale_, W, H});
    const bool left = MovesLeft(part), bottom = MovesBottom(part);
    float x0 = r.xMin(), x1 = r.xMax(), y0 = r.yMin(), y1 = r.yMax();
    // The moving edge stops at the picture's border and one minimum side short of the fixed edge;
    // 64 screen pixels at scale 1.5 are about 42.7 picture pixels.
    if (left)
        x0 = std::clamp(x0 + dx, 0.0f, std::max(0.0f, x1 - side));
    else
        x1 = std::clamp(x1 + dx, std::min(W, x0 + side), W);
    if (bottom)
        y0 = std::clamp(y0 + dy, 0.0f, std::max(0.0f, y1 - side));
    else
        y1 = std::clamp(y1 + dy, std::min(H, y0 + side), H);
    float w = x1 - x0, h = y1 - y0;
    const float minAspect = cropper.minAspectRatio(), maxAspect = cropper.maxAspectRatio();
    if (w > 0 && h > 0) {
        // The range is met by shrinking one side, never by growing the other, so the corner cannot
        // leave the picture: 300x100 with a maximum of 2 becomes 200x100.
        if (maxAspect > 0 && w / h > maxAspect) w = h * maxAspect;
        if (minAspect > 0 && w / h < minAspect) h = w / minAspect;
    }
    // Shrinking changed the size, so a moving left or bottom edge is measured again from the fixed
    // edge opposite.
    if (left) x0 = x1 - w;
    if (bottom) y0 = y1 - h;
    cropper.SetSelection({x0, y0}, {w, h}, ImageCropper::Pivot::None, true);
}

void ImageCropperDragArea::Remap(const engine::CloneMap& map) { map.Remap(view); }

void ImageCropperDragArea::OnBeginDrag(engine::PointerEventData&) {
    if (view) view->BeginDrag(part);
}

void ImageCropperDragArea::OnDrag(engine::PointerEventData& eventData) {
    if (view) view->Drag(part, eventData.position - eventData.pressPosition);
}

// The release position may differ from the last drag event; applying it again is harmless because
// Drag works from the snapshot.
void ImageCropperDragArea::OnEndDrag(engine::PointerEventData& eventData) { OnDrag(eventData); }

}  // namespace platform
