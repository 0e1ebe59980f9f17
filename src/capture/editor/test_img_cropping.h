#pragma once
// The driver of the device's image-cropping screen: opens it on a picture at the end of the frame
// with the editor's settings and hands the result on through static events. A confirmed crop's
// texture belongs to whoever takes it from OnImageCropped.

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/routine.h"

namespace engine {
class Texture2D;
}

class TestImgCropping : public engine::Component {
public:
    static inline engine::StaticEvent<engine::Texture2D*> OnImageCropped{true};
    static inline engine::StaticEvent<> OnCroppingCanceled{true};
    static inline engine::StaticEvent<engine::Texture2D*> OnImageCroppedPreview{true};

    // Bounds of the selection's aspect ratio (width / height); 0 leaves a side free.
    float minAspectRatio = 0;
    float maxAspectRatio = 0;

    // No picture: logged, and the crop counts as cancelled without opening the screen.
    void CropImage(engine::Texture2D* imageFromGallery);

    std::unique_ptr<engine::Component> Clone() const override { return CloneAs<TestImgCropping>(); }
    std::string typeName() const override { return "TestImgCropping"; }

private:
    engine::Routine Crop(engine::Ref<engine::Texture2D> image);
};
