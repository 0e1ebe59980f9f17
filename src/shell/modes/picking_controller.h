#pragma once
// The start panel: the switch between face masks (front camera) and AR objects (back camera with
// AR) over the mode hub, and media picked from the device camera or a picker for the editor.

#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/gfx/texture2d.h"

namespace Backend {
struct UserProfile;
}
namespace platform::camera {
struct CaptureAnswer;
}

class PickingController : public engine::Component {
public:
    // The picker's orientation of a picked image.
    enum class ImageOrientation { Up = 0, Down = 1, Left = 2, Right = 3, UpMirrored = 4, DownMirrored = 5,
                                  LeftMirrored = 6, RightMirrored = 7 };

    engine::Ref<engine::GameObject> panelPicking;
    engine::Ref<engine::GameObject> activateProfilePanel;
    std::string upload3DStickerSceneName;

    // AR is on / the device supports it, as the mode hub has it.
    bool isInAR() const;
    bool isArSupported() const;
    // Masks (false) or AR (true); nothing when already in that mode.
    void setMode(bool ar);

    void HidePickingPanel();
    // Opens a picked file in the editor by its kind; an unknown kind is ignored.
    void StartPostprocess(const std::string& path);
    // A picked image with the picker's orientation; a GIF goes to the GIF editor.
    void ImageSelectedHandler(const std::string& path, ImageOrientation orientation);
    // The device camera's answer: its URI is resolved into a received copy before editing.
    void CameraAnswerHandler(const platform::camera::CaptureAnswer& answer);
    void CheckProfileAndOpenScene(const Backend::UserProfile& profile);

    // An upright copy, the caller's; an unknown orientation is handled as Up (logged).
    static engine::Texture2D& RotateTexture(const engine::Texture2D& image, ImageOrientation orientation);
    // Loads with the orientation-correcting loader and opens the editor; a picture that does not
    // decode shows a message instead.
    static void SetTextureFromNative(const std::string& path);

    std::string typeName() const override { return "PickingController"; }
};
