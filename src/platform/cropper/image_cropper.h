#pragma once
// The interactive image-cropping screen of the device, one per run. The application opens it on a
// picture with a result callback; the user's side (Confirm, Cancel, SetSelection) is driven by
// its screen (ImageCropperView), tests and scenario scripts. Confirm crops the current selection into a new RGBA32 texture (the
// callback's owner's) and answers in a later frame; Cancel answers cancelled, also in a later frame.
// The selection is in the picture's pixels, origin at its lower left corner. Main thread only.

#include <functional>
#include <optional>
#include <string>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/gfx/texture2d.h"
#include "engine/math/color.h"
#include "engine/math/rect.h"
#include "engine/math/vector.h"

namespace platform {

// What the cropping screen is opened with.
struct ImageCropperSettings {
    bool ovalSelection = false;
    bool autoZoomEnabled = true;
    engine::Color imageBackground{0, 0, 0, 1};
    bool markTextureNonReadable = true;
    // Bounds of the selection's width / height; 0 leaves that side free.
    float selectionMinAspectRatio = 0;
    float selectionMaxAspectRatio = 0;
};

class ImageCropper {
public:
    using Settings = ImageCropperSettings;
    // confirmed, the picture it was opened on, the crop (none unless confirmed).
    using Result = std::function<void(bool confirmed, engine::Texture2D* original, engine::Texture2D* cropped)>;
    // Takes the crop's size and may change it; the crop is scaled to what it leaves.
    using ResizePolicy = std::function<void(int& width, int& height)>;
    enum class Pivot { None, Centre };

    static ImageCropper& Instance();

    // Raised after it opens, after every change of the selection or the aspect range, and once it
    // has answered (closed), so that its screen shows the state at once.
    engine::Event<> onChanged;

    bool IsOpen() const { return open_; }
    // False (logged) while open or for a picture without pixels. The selection starts as the
    // whole picture shrunk into the aspect range, centred.
    bool Show(engine::Texture2D& image, Result onResult, Settings settings = {}, ResizePolicy resize = {});
    // Closes without a crop.
    void Cancel();
    // min <= max enforced (swapped); non-positive or non-finite values leave that side free.
    void SetAspectRatioRange(float min, float max);
    // A selection at position with size, moved by the pivot (None: position is the lower left
    // corner; Centre: its centre); shrinkToFit clamps it into the picture and the aspect range.
    void SetSelection(engine::Vector2 position, engine::Vector2 size, Pivot pivot = Pivot::None,
                      bool shrinkToFit = true);
    // Frames the selection (counted; the stand-in shows nothing).
    void ResetView() { ++resetViews_; }
    engine::Vector2 SelectionSize() const { return {selection_.width, selection_.height}; }
    engine::Rect Selection() const { return selection_; }
    // The picture it is open on; none while closed.
    engine::Texture2D* image() const { return open_ ? image_.get() : nullptr; }

    // The user's side. False (logged) when nothing is open or the selection has no area.
    bool Confirm();

    // What it was asked, for tests.
    const Settings& settings() const { return settings_; }
    int shows() const { return shows_; }
    int resetViews() const { return resetViews_; }
    float minAspectRatio() const { return minAspect_; }
    float maxAspectRatio() const { return maxAspect_; }

private:
    engine::Rect Fitted(engine::Rect r) const;
    void Answer(bool confirmed, engine::Texture2D* cropped);

    bool open_ = false;
    engine::Ref<engine::Texture2D> image_;
    Result onResult_;
    ResizePolicy resize_;
    Settings settings_;
    engine::Rect selection_;
    float minAspect_ = 0, maxAspect_ = 0;
    int shows_ = 0;
    int resetViews_ = 0;
};

}  // namespace platform
