#pragma once
// Values the scene builders take from the device profile, as an editor would have set them.

#include <string>

namespace app {

struct SceneSettings {
    std::string trackerConfig = "Head Tracker.cfg";
    float screenTextureScale = 0.5f;  // the rendered screen, relative to the device's screen
    // The web site of the sign-in screens' pages ("restore-password", "terms", "privacy-policy").
    std::string siteBaseUrl = "https://velmorant.example/";
    // Google sign-in's OAuth web client id; none is built in.
    std::string googleWebClientId;
    bool debugPanels = false;  // the camera scene's developer panels
    // The public storage folder of the avatars pack the start scene loads once; empty: none.
    std::string avatarPackBase;
    static SceneSettings& Current();
};

// Layer of the camera picture, drawn by the picture camera only.
inline constexpr int kVideoLayer = 8;
// Layer of the editor's interface, which the editor's own camera draws for its exports.
inline constexpr int kEditorLayer = 5;

}  // namespace app
