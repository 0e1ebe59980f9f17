/*
 * Dresses a cloned button for its type and forwards its clicks. The type's number indexes the
 * title, name and icon tables alike, so their order must follow the enum.
 */
#include "shell/side_panel/side_panel_button.h"

#include "engine/gui/image.h"
#include "engine/gui/selectable.h"
#include "engine/gui/text.h"

namespace NewUI {

const char* SidePanelButton::TitleOf(SideButtonType type) {
    static constexpr const char* kTitles[] = {"",           "Explore",   "Upload",     "Upload Parts",
                                              "Create Mask", "Create Head", "Edit Head", "Randomize",
                                              "Animations", "Edit Avatar", "Edit Enviroment"};
    const auto index = static_cast<size_t>(type);
    return index < std::size(kTitles) ? kTitles[index] : nullptr;
}

// Names differ from titles: EditBody is 9, giving the object name "EditBody" here but the title
// "Edit Avatar". A value of 11 or more falls back to "SideButton".
const char* SidePanelButton::NameOf(SideButtonType type) {
    static constexpr const char* kNames[] = {"Placeholder", "Explore",   "Upload",    "UploadMaskPart",
                                             "CreateMask",  "CreateHead", "EditHead", "Randomize",
                                             "Animate",     "EditBody",   "EditEnviroment"};
    const auto index = static_cast<size_t>(type);
    return index < std::size(kNames) ? kNames[index] : "SideButton";
}

void SidePanelButton::InitButton(SideButtonType type, std::function<void()> clickAction) {
    const auto index = static_cast<size_t>(type);
    // A placeholder keeps its place in the column but shows nothing and takes no touch.
    for (engine::Graphic* graphic : gameObject().GetComponentsInChildren<engine::Graphic>(true))
        graphic->SetEnabled(type != SideButtonType::Placeholder);
    if (icon) {
        icon->SetEnabled(type != SideButtonType::Placeholder);
        if (index < iconSet.size()) icon->SetSprite(iconSet[index].get());
    }
    // A type past the title table yields null and leaves the present title alone.
    if (const char* text = TitleOf(type); text && title) title->SetText(text);
    onClickAction = std::move(clickAction);
}

// Points a clone at its own icon, title and button; otherwise InitButton on a copy would alter the
// template's parts.
void SidePanelButton::Remap(const engine::CloneMap& map) {
    map.Remap(icon);
    map.Remap(title);
    map.Remap(button);
}

void SidePanelButton::Start() {
    if (!button) return;
    engine::Ref<SidePanelButton> self = this;
    // The action is looked up at click time, so InitButton may run before or after Start, and
    // again later, without a second listener.
    button->onClick.Add([self] {
        if (self && self->onClickAction) self->onClickAction();
    });
}

}  // namespace NewUI
