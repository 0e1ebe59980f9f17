#pragma once
// The saved state a flow leaves behind before it sends the user to the system settings, so that
// the camera scene can resume it at its next start (StateLoader, in the shell, resumes it).

#include <string>
#include <string_view>

struct SavedState {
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
