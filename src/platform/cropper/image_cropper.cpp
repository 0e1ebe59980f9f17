/*
 * Holds the state of one cropping screen at a time: Show opens it on a picture, SetSelection moves
 * the selection, and Confirm or Cancel closes it through Answer. The selection is kept in picture
 * pixels as floats and is fitted and rounded to whole pixels only when Confirm cuts it out.
 * Listeners of onChanged hear of each change at once, while the result callback runs later from
 * the main-thread queue.
 */
#include "platform/cropper/image_cropper.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/log.h"
#include "engine/core/main_thread_queue.h"
#include "engine/core/per_run.h"
#include "engine/gfx/cover_fit.h"

namespace platform {
namespace {
engine::PerRun<ImageCropper> instance;

// Maps negative, infinite and NaN limits to 0, which Fitted takes as no limit on that side.
float Bound(float v) { return std::isfinite(v) && v > 0 ? v : 0; }
}  // namespace

ImageCropper& ImageCropper::Instance() { return instance.get(); }

void ImageCropper::SetAspectRatioRange(float min, float max) {
    min = Bound(min);
    max = Bound(max);
    // Swapped only when both limits are set: 2 and 1 become 1 and 2, but 2 and 0 stay a lone
    // minimum. Fitted relies on this order.
    if (min > 0 && max > 0 && min > max) std::swap(min, max);
    minAspect_ = min;
    maxAspect_ = max;
    onChanged.Raise();
}

// Inside the picture, then shrunk (keeping its centre) until its aspect is within the range.
engine::Rect ImageCropper::Fitted(engine::Rect r) const {
    if (!image_) return {};
    const float W = static_cast<float>(image_->width()), H = static_cast<float>(image_->height());
    float x0 = std::clamp(r.xMin(), 0.0f, W), x1 = std::clamp(r.xMax(), 0.0f, W);
    float y0 = std::clamp(r.yMin(), 0.0f, H), y1 = std::clamp(r.yMax(), 0.0f, H);
    float w = std::max(0.0f, x1 - x0), h = std::max(0.0f, y1 - y0);
    const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    if (w > 0 && h > 0) {
        // A 200 x 100 selection with a maximum of 1.5 becomes 150 x 100, losing 25 pixels on each
        // side.
        if (maxAspect_ > 0 && w / h > maxAspect_) w = h * maxAspect_;
        // A 50 x 100 selection with a minimum of 1 becomes 50 x 50. Both steps only shrink around
        // the centre, so the result stays inside the picture.
        if (minAspect_ > 0 && w / h < minAspect_) h = w / minAspect_;
    }
    return engine::Rect(cx - w / 2, cy - h / 2, w, h);
}

bool ImageCropper::Show(engine::Texture2D& image, Result onResult, Settings settings, ResizePolicy resize) {
    if (open_) {
        engine::Log::Error("ImageCropper.Show: the cropping screen is already open");
        return false;
    }
    if (image.width() <= 0 || image.height() <= 0) {
        engine::Log::Error("ImageCropper.Show: the picture has no pixels");
        return false;
    }
    open_ = true;
    ++shows_;
    image_ = &image;
    onResult_ = std::move(onResult);
    resize_ = std::move(resize);
    settings_ = settings;
    SetAspectRatioRange(settings.selectionMinAspectRatio, settings.selectionMaxAspectRatio);
    // Needs image_ and the aspect range set first, as Fitted reads both. The selection starts as
    // the largest centred area that the range allows.
    selection_ = Fitted(engine::Rect(0, 0, static_cast<float>(image.width()), static_cast<float>(image.height())));
    onChanged.Raise();
    return true;
}

void ImageCropper::SetSelection(engine::Vector2 position, engine::Vector2 size, Pivot pivot, bool shrinkToFit) {
    // NaN or infinity would pass through the clamping and rounding later, so such a call leaves
    // the selection as it was.
    if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(size.x) || !std::isfinite(size.y))
        return;
    size = {std::max(0.0f, size.x), std::max(0.0f, size.y)};
    // A centre of (100, 80) with size 40 x 20 gives the corner (80, 70).
    if (pivot == Pivot::Centre) position = position - size * 0.5f;
    engine::Rect r(position.x, position.y, size.x, size.y);
    selection_ = shrinkToFit ? Fitted(r) : r;
    onChanged.Raise();
}

void ImageCropper::Cancel() {
    if (!open_) return;
    Answer(false, nullptr);
}

// Returns true only when a crop was made. A selection without area leaves the screen open for
// another try, whereas a vanished picture closes it with an unconfirmed answer.
bool ImageCropper::Confirm() {
    if (!open_) {
        engine::Log::Error("ImageCropper.Confirm: the cropping screen is not open");
        return false;
    }
    if (!image_) {  // the picture went away while open
        Answer(false, nullptr);
        return false;
    }
    // Fitted again, because SetSelection may have stored a rectangle outside the picture or the
    // range may have changed since.
    const engine::Rect r = Fitted(selection_);
    const int W = image_->width(), H = image_->height();
    const int x0 = std::clamp(static_cast<int>(std::lround(r.xMin())), 0, W);
    const int y0 = std::clamp(static_cast<int>(std::lround(r.yMin())), 0, H);
    // Rounding position and width separately can overshoot by a pixel: in a picture 101 wide, 0.5
    // and 100.5 round to 1 and 101, and the width is cut to 100.
    const int w = std::clamp(static_cast<int>(std::lround(r.width)), 0, W - x0);
    const int h = std::clamp(static_cast<int>(std::lround(r.height)), 0, H - y0);
    if (w < 1 || h < 1) {
        engine::Log::Error("ImageCropper.Confirm: the selection has no area");
        return false;
    }
    const std::vector<engine::Color32> all = image_->GetPixels32();
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    // Copied row by row, because a row of the crop is shorter than the picture's stride W.
    for (int y = 0; y < h; ++y)
        std::memcpy(&rgba[static_cast<size_t>(y) * w * 4], &all[static_cast<size_t>(y0 + y) * W + x0],
                    static_cast<size_t>(w) * 4);
    int outW = w, outH = h;
    if (resize_) resize_(outW, outH);
    if (outW < 1 || outH < 1 || outW > engine::kMaxTextureSize || outH > engine::kMaxTextureSize) {
        engine::Log::Warning("ImageCropper.Confirm: the resize policy's size is refused; the crop keeps its own");
        outW = w;
        outH = h;
    }
    auto& cropped = engine::AssetStore::Create<engine::Texture2D>(outW, outH);
    cropped.SetName("cropped");
    if (outW == w && outH == h)
        cropped.LoadRawTextureData(rgba);
    else
        engine::ScaleToCoverRgba(rgba.data(), w, h, cropped.GetRawTextureData().data(), outW, outH);
    cropped.Apply();
    Answer(true, &cropped);
    return true;
}

// The screen is closed and its members emptied before anyone is told, so a listener or the
// callback can call Show again. The references are taken before image_ is reset, because the
// posted task needs them.
void ImageCropper::Answer(bool confirmed, engine::Texture2D* cropped) {
    open_ = false;
    engine::Ref<engine::Texture2D> original = image_;
    engine::Ref<engine::Texture2D> result = cropped;
    Result callback = std::move(onResult_);
    onResult_ = nullptr;
    resize_ = nullptr;
    image_.reset();
    onChanged.Raise();
    engine::MainThreadQueue::Post([callback, original, result, confirmed] {
        if (callback) {
            callback(confirmed, original.get(), result.get());
        } else if (result) {
            // With no callback nobody takes over the new texture, so it is destroyed here.
            engine::Object::DestroyImmediate(result.get());
        }
    });
}

}  // namespace platform
