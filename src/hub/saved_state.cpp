/*
 * Keeps a state name and two parameters as separate string preferences, so that each can be
 * written or deleted on its own.
 */
#include "hub/saved_state.h"

#include "engine/data/prefs.h"

using engine::Prefs;

void SavedState::SaveState(std::string_view state) { Prefs::SetString(PPSavedStateKey, state); }

void SavedState::SaveState(std::string_view state, std::string_view param1, std::string_view param2) {
    Prefs::SetString(PPSavedStateKey, state);
    Prefs::SetString(PPSavedStateParamKey, param1);
    Prefs::SetString(PPSavedStateParam2Key, param2);
}

void SavedState::ClearState() {
    for (const auto& key : {PPSavedStateKey, PPSavedStateParamKey, PPSavedStateParam2Key}) ClearKey(key);
}

// Checks first, so clearing a key that was never stored does nothing.
void SavedState::ClearKey(std::string_view key) {
    if (Prefs::HasKey(key)) Prefs::DeleteKey(key);
}
