#pragma once
// Owner of the editor's crop button and of the picture a crop starts from: the picture the still
// edit was opened with, so every crop starts again from it. The crop button crops while enabled.

#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/gfx/texture2d.h"
#include "ui/core/singleton.h"

class TestImgCropping;

class PostprocessCroppimgManager : public UniUtils::Singleton<PostprocessCroppimgManager> {
public:
    engine::Ref<engine::GameObject> croppingButton;  // carries a Button
    engine::Ref<TestImgCropping> imageCropper;

    // Keeps the picture (the editor owns it).
    void HoldScreenshotLocal(engine::Texture2D& screenshot);
    engine::Texture2D* holdedScreenshot() const { return holdedScreenshot_.get(); }
    void Activate();
    void Deactivate();
    // Nothing without a held picture; otherwise the editor's selection is cleared and the held
    // picture goes to the cropping screen.
    void Crop();

    void OnEnable() override;
    void Start() override { OnEnable(); }  // a button set after the component came up
    void OnDisable() override;

    // Whether the device's cropping screen is open, and closing it without a result.
    bool IsCropOpen() const;
    void CancelCrop();

private:
    engine::Ref<engine::Texture2D> holdedScreenshot_;
    engine::ListenerId cropListener_ = 0;
};
