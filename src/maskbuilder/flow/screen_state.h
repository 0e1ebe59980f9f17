#pragma once
// The builder's screens as an explicit state machine: the main screen, a texture layer being
// edited, and the on-face preview. Events that a state does not take change nothing.

#include <optional>

namespace MaskBuilder {

enum class ScreenState { Main, TextureEdit, Preview };
enum class ScreenEvent { OpenTexturePanel, Done, Cancel, Preview, ExitPreview, Close };

// The state an event leads to, or none when the state does not take it.
std::optional<ScreenState> NextScreenState(ScreenState state, ScreenEvent event);

}  // namespace MaskBuilder
