/*
 * Checks the picture, waits for the end of the frame in a routine, then opens the platform's
 * cropper and turns its answer into static events. A missing picture, a cropper already open, a
 * refused screen and an unconfirmed crop all end in the cancel event.
 */
#include "capture/editor/test_img_cropping.h"

#include "engine/core/log.h"
#include "engine/gfx/texture2d.h"
#include "platform/cropper/image_cropper.h"

void TestImgCropping::CropImage(engine::Texture2D* imageFromGallery) {
    if (!imageFromGallery) {
        engine::Log::Info("image from screenshot is NULL");
        OnCroppingCanceled.RaiseIfExists();
        return;
    }
    StartRoutine(Crop(imageFromGallery));
}

// The picture is taken as a Ref by value, so the routine has its own reference across the wait and
// can test it again afterwards.
engine::Routine TestImgCropping::Crop(engine::Ref<engine::Texture2D> image) {
    engine::Log::Info("image from screenshot is not NULL");
    co_await engine::EndOfFrame{};
    auto& cropper = platform::ImageCropper::Instance();
    if (!image || cropper.IsOpen()) {
        OnCroppingCanceled.RaiseIfExists();
        co_return;
    }
    platform::ImageCropper::Settings settings;
    settings.ovalSelection = false;
    settings.autoZoomEnabled = true;
    settings.imageBackground = engine::Color(0, 0, 0, 0);
    settings.markTextureNonReadable = false;  // the crop is encoded later
    settings.selectionMinAspectRatio = minAspectRatio;
    settings.selectionMaxAspectRatio = maxAspectRatio;
    // The answer lambda captures nothing and uses static events only, so it does not depend on
    // this component.
    bool shown = cropper.Show(
        *image,
        [](bool confirmed, engine::Texture2D*, engine::Texture2D* cropped) {
            if (confirmed && cropped) {
                // The cropped texture has to end up with an owner: a listener if there is one,
                // otherwise it is destroyed here.
                if (OnImageCropped.get() && !OnImageCropped->empty())
                    OnImageCropped.RaiseIfExists(cropped);
                else
                    engine::Object::DestroyImmediate(cropped);  // nobody takes it
            } else {
                OnCroppingCanceled.RaiseIfExists();
            }
        },
        settings, [](int&, int&) {});  // the crop keeps its size
    if (!shown) OnCroppingCanceled.RaiseIfExists();
}
