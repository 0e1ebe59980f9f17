#pragma once
// Captures what the screen shows into a new texture owned by the caller. The renderer registers
// the texture it presents; with none registered the capture is transparent black.

#include <functional>

#include "engine/core/object.h"

namespace engine {

class Texture2D;
class RenderTexture;

class ScreenCapture {
public:
    static Texture2D& CaptureScreenshotAsTexture();
    static void SetScreenSource(Ref<RenderTexture> screen);
};

}  // namespace engine
