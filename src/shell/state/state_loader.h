#pragma once
// The saved state a flow leaves behind before it sends the user to the system settings, so that
// the camera scene can resume it at its next start.

#include <string>
#include <string_view>

#include "engine/core/component.h"

// Saved by the sharing page, the upload flow and the media picking before a settings visit.

class StateLoader : public engine::Component {
public:
    void Start() override { CheckSavedStates(); }
    // Resumes the stored state once ("SaveToGallery" reopens the sharing page and saves the file
    // again; "ModelUpload" opens the upload flow; "BackgroundPicking" opens the gallery pick for
    // tracking), then clears it.
    static void CheckSavedStates();

    static inline const std::string PPSavedStateKey = "PPSavedState";
    static inline const std::string PPSavedStateParamKey = "PPSavedStateParam";
    static inline const std::string PPSavedStateParam2Key = "PPSavedStateParam2";

    // Writes the state name alone; parameters stored earlier stay.
    static void SaveState(std::string_view state);
    static void SaveState(std::string_view state, std::string_view param1, std::string_view param2);
    // Deletes each of the three keys that exists.
    static void ClearState();
    static void ClearKey(std::string_view key);
};
