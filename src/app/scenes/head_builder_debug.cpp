/*
 * Builds the panel with its title, scrolling column and close button, plus an open button over the
 * head's picture, and hands them to one list component together with the face builder and the
 * slider template.
 */
#include "app/scenes/head_builder_debug.h"

#include "app/scenes/scroll_column.h"
#include "app/scenes/ui_build.h"
#include "avatars/builder/debug_blendshapes_list.h"
#include "avatars/builder/face_builder_controller.h"
#include "ui/colours/bs_slider.h"

namespace app::scenes {
using namespace ui;

void BuildHeadBuilderDebugList(engine::GameObject& host, engine::GameObject& canvas, engine::GameObject& previewArea,
                               Velmorant::Avatars::FaceBuilderController& faces,
                               Velmorant::Avatars::UI::BSSlider& sliderTemplate) {
    auto& panel = Panel("BlendShapesDebug", canvas);
    style::Background(panel, style::Palette::kScreen, 0);
    Label("Title", panel, 0.5f, 0.95f, "Blendshapes", style::Size::kTitle).alignment = engine::TextAnchor::MiddleCenter;
    // The component sits on the host and not on the panel it controls, so switching the panel off
    // does not switch the component off with it.
    auto& list = host.AddComponent<Velmorant::Avatars::DEBUG_blendshapesList>();
    list.panel = &panel;
    list.sliderTemplate = &sliderTemplate;
    list.container = &ScrollColumn("Sliders", panel, {0.05f, 0.03f}, {0.95f, 0.9f}).transform();
    list.faceBuilderController = &faces;
    // Both buttons are only handed over here; no click handler is added, so binding them is left
    // to the list component.
    list.DEBUG_close = &IconButton("Close", panel, Icon::Close, 0.08f, 0.95f, style::Size::kIconButton, Tone::Control);
    list.DEBUG_button = &IconButton("BlendShapesDebugOpen", previewArea, Icon::Settings, 0.07f, 0.93f,
                                    style::Size::kIconButton, Tone::Control);
}

}  // namespace app::scenes
