#pragma once
// The device's cropping screen: a canvas above the editor showing the picture, the selection with
// its corner handles, the aspect-ratio choices and Cancel / Done while the ImageCropper is open.

namespace platform {
class ImageCropperView;
}

namespace app::scenes {

// Built on the given layer (the editor's controls layer, so its touches never reach the elements).
platform::ImageCropperView& BuildCropScreen(int layer);

}  // namespace app::scenes
