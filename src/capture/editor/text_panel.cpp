/*
 * Restyles one selected text at a time through two lists of toggles, one of colours and one of
 * fonts. Start builds the toggles once and hooks the buttons; ShowPanel then takes the text and
 * its outline as the target, and a toggle that turns on passes its own colour or font to SetColor
 * or SetFont. The ignoreToggles flag is raised while lists or panels are switched, so toggles that
 * change during the switch leave the text alone. The colour list serves both the text and its
 * outline, and currentCollorType decides which of them a picked colour reaches.
 */
#include "capture/editor/text_panel.h"

#include "capture/editor/editor_support.h"
#include "engine/core/log.h"
#include "engine/gui/event_system.h"
#include "engine/gui/image.h"
#include "engine/gui/input_field.h"
#include "engine/gui/layout_rebuilder.h"
#include "engine/gui/rect_transform.h"
#include "engine/gui/outline.h"
#include "engine/gui/selectable.h"
#include "engine/gui/text.h"
#include "engine/gui/toggle.h"

namespace {
// Gives the interface focus to a toggle (highlighting it) unless a field is being typed into.
void Focus(const engine::Ref<engine::Toggle>& toggle) {
    engine::EventSystem* es = engine::EventSystem::current();
    if (!toggle || !es || es->alreadySelecting()) return;
    if (auto* selected = es->currentSelectedGameObject())
        if (auto* field = selected->GetComponent<engine::InputField>(); field && field->isFocused()) return;
    toggle->Select();
}

// Lays out a list that has just been shown, so layout groups on it place its toggles.
void Relayout(const engine::Ref<engine::GameObject>& list) {
    if (!list || !list->activeInHierarchy()) return;
    if (auto* rect = engine::AsRectTransform(list->transform())) engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
}

engine::Toggle* MakeToggle(const engine::Ref<engine::GameObject>& tmpl, engine::ToggleGroup* group) {
    if (!tmpl || !group) return nullptr;
    auto& go = engine::GameObject::Instantiate(*tmpl, &group->transform(), false);
    // The template may be kept inactive in the scene, and its copy would then stay invisible
    // without this.
    go.SetActive(true);
    auto* toggle = go.GetComponent<engine::Toggle>();
    if (toggle) toggle->SetGroup(group);
    return toggle;
}
}  // namespace

void TextPanel::Start() {
    if (openTextColorButton) openTextColorButton->onClick.Add(this, &TextPanel::ShowTextColorPanel);
    if (outlineButton) outlineButton->onClick.Add(this, &TextPanel::ShowTextOutlinePanel);
    if (openTextFontButton) openTextFontButton->onClick.Add(this, &TextPanel::ShowTextFontPanel);
    for (const engine::Color& color : colors) {
        engine::Toggle* toggle = MakeToggle(colorToggleTemplate, colorToggleParent.get());
        if (!toggle) break;
        toggle->gameObject().SetName("Color" + std::to_string(colorToggles.size()));
        if (auto* image = toggle->gameObject().GetComponent<engine::Image>()) image->color = color;
        // The colour is captured by value because the loop variable is gone when the toggle is
        // used later. Turning off is ignored, so when the group switches from one toggle to
        // another just the new one applies.
        toggle->onValueChanged.Add(
            [this, color](bool on) {
                if (on && !ignoreToggles) SetColor(color);
            },
            this);
        colorToggles.emplace_back(toggle);
    }
    for (const auto& font : fonts) {
        if (!font) continue;
        engine::Toggle* toggle = MakeToggle(fontToggleTemplate, fontToggleParent.get());
        if (!toggle) break;
        toggle->gameObject().SetName(font->name());
        if (auto* label = toggle->gameObject().GetComponentInChildren<engine::Text>(true)) {  // the list may be hidden
            // The whole name, so that the faces of one family read apart ("Serif", "Serif Bold").
            label->font = font;
            label->SetText(font->name());
        }
        engine::Ref<engine::Font> chosen = font;
        toggle->onValueChanged.Add(
            [this, chosen](bool on) {
                if (on && !ignoreToggles) SetFont(chosen.get());
            },
            this);
        fontToggles.emplace_back(toggle);
    }
}

// A null text is accepted: the panel opens without a target and picks change no text. The outline
// is null too when the text has no Outline component, and outline picks are then dropped.
void TextPanel::ShowPanel(engine::Text* text) {
    SetShown(panel, true);
    currentText = text;
    textOutline = text ? text->gameObject().GetComponent<engine::Outline>() : nullptr;
    SetShown(colorFontsButtons, true);
    SetShown(addTextButton, false);
    ShowTextFontPanel();
    ignoreToggles = false;
}

void TextPanel::HidePanel() {
    // The flag goes up and the targets are dropped before anything is hidden, so a toggle that
    // changes as its list disappears cannot restyle the text.
    ignoreToggles = true;
    currentText.reset();
    textOutline.reset();
    SetShown(panel, false);
    SetShown(colorFontsButtons, false);
    SetShown(addTextButton, true);
    ignoreToggles = false;
}

void TextPanel::ShowTextFontPanel() {
    ignoreToggles = true;
    // An open list is left as it is, and the flag must come down here too or later picks would be
    // ignored.
    if (fontsPanel && fontsPanel->activeSelf()) {
        ignoreToggles = false;
        return;
    }
    SetShown(colorsPanel, false);
    SetShown(fontsPanel, true);
    Relayout(fontsPanel);
    ignoreToggles = false;
    if (!fontToggles.empty()) Focus(fontToggles.front());
}

void TextPanel::ShowTextColorPanel() { ShowColors(colorType::main); }
void TextPanel::ShowTextOutlinePanel() { ShowColors(colorType::outline); }

void TextPanel::ShowColors(colorType type) {
    ignoreToggles = true;
    // Set before the early return below, so pressing the outline button while the list is open for
    // the text keeps the list and sends the next colour to the outline.
    currentCollorType = type;
    if (colorsPanel && colorsPanel->activeSelf()) {
        ignoreToggles = false;
        return;
    }
    SetShown(colorsPanel, true);
    SetShown(fontsPanel, false);
    Relayout(colorsPanel);
    ignoreToggles = false;
    if (!colorToggles.empty()) Focus(colorToggles.front());
}

void TextPanel::SetColor(engine::Color color) {
    if (currentCollorType == colorType::outline) {
        if (!textOutline) return;
        // An outline that was switched off becomes visible with its first colour.
        textOutline->SetEnabled(true);
        textOutline->effectColor = color;
        if (outlineColoeButtonImage) outlineColoeButtonImage->color = color;
        return;
    }
    if (currentText) currentText->color = color;
    engine::Log::Info("set color - RGBA(" + std::to_string(color.r) + ", " + std::to_string(color.g) + ", " +
                      std::to_string(color.b) + ", " + std::to_string(color.a) + ")");
    if (textColorButtonImage) textColorButtonImage->color = color;
}

void TextPanel::SetFont(engine::Font* font) {
    if (currentText) currentText->font = font;
}

engine::Font* TextPanel::GetFontByName(const std::string& name) const {
    for (const auto& font : fonts)
        if (font && font->name() == name) return font.get();
    return fonts.empty() ? nullptr : fonts.front().get();
}
