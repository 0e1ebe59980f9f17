#pragma once
// The saved state a flow leaves behind before it sends the user to the system settings, so that
// the camera scene can resume it at its next start.

#include "engine/core/component.h"
#include "hub/saved_state.h"

// Saved by the sharing page, the upload flow and the media picking before a settings visit.

class StateLoader : public engine::Component, public SavedState {
public:
    void Start() override { CheckSavedStates(); }
    // Resumes the stored state once ("SaveToGallery" reopens the sharing page and saves the file
    // again; "ModelUpload" opens the upload flow; "BackgroundPicking" opens the gallery pick for
    // tracking), then clears it.
    static void CheckSavedStates();
};
