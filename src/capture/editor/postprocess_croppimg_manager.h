#pragma once
// Owner of the editor's crop button and of the picture a crop starts from. The cropping screen is
// a scene object; while it is active a crop is open.

#include "engine/core/game_object.h"
#include "engine/gfx/texture2d.h"
#include "ui/core/singleton.h"

class PostprocessCroppimgManager : public UniUtils::Singleton<PostprocessCroppimgManager> {
public:
    engine::Ref<engine::GameObject> croppingButton;
    engine::Ref<engine::GameObject> imageCropper;  // the cropping screen

    // Keeps the picture (the editor owns it).
    void HoldScreenshotLocal(engine::Texture2D& screenshot);
    engine::Texture2D* holdedScreenshot() const { return holdedScreenshot_.get(); }
    void Activate();
    void Deactivate();

    bool IsCropOpen() const;
    // Closes an open cropping screen without a result.
    void CancelCrop();

private:
    engine::Ref<engine::Texture2D> holdedScreenshot_;
};
