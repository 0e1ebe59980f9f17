/*
 * Maps a state and an event to the next state and keeps nothing itself: the caller stores the
 * result, and an empty one means it stays where it is.
 */
#include "maskbuilder/flow/screen_state.h"

namespace MaskBuilder {

std::optional<ScreenState> NextScreenState(ScreenState state, ScreenEvent event) {
    switch (state) {
        case ScreenState::Main:
            if (event == ScreenEvent::OpenTexturePanel) return ScreenState::TextureEdit;
            if (event == ScreenEvent::Preview) return ScreenState::Preview;
            if (event == ScreenEvent::Close) return ScreenState::Main;
            return std::nullopt;
        case ScreenState::TextureEdit:
            if (event == ScreenEvent::Done || event == ScreenEvent::Cancel) return ScreenState::Main;
            // Switching tabs during an edit goes straight to the next texture panel, without
            // passing through Main.
            if (event == ScreenEvent::OpenTexturePanel) return ScreenState::TextureEdit;
            return std::nullopt;
        case ScreenState::Preview:
            if (event == ScreenEvent::ExitPreview) return ScreenState::Main;
            return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace MaskBuilder
