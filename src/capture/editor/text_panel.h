#pragma once
// The style panel of the selected text: a colour list (for the text or its outline) and a font
// list, one shown at a time, built once from the scene's colours and fonts as toggles. A colour or
// font is applied when its toggle turns on; the panel remembers nothing per text.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/gui/font.h"
#include "engine/math/color.h"
#include "ui/core/singleton.h"

namespace engine {
class Button;
class Image;
class Outline;
class Text;
class Toggle;
class ToggleGroup;
}  // namespace engine

class TextPanel : public UniUtils::Singleton<TextPanel> {
public:
    enum class colorType { main = 0, outline = 1 };
    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::GameObject> colorsPanel;
    engine::Ref<engine::GameObject> fontsPanel;
    engine::Ref<engine::GameObject> colorFontsButtons;
    engine::Ref<engine::GameObject> colorToggleTemplate;  // a Toggle with an Image
    engine::Ref<engine::ToggleGroup> colorToggleParent;
    engine::Ref<engine::GameObject> fontToggleTemplate;  // a Toggle with a Text below it
    engine::Ref<engine::ToggleGroup> fontToggleParent;
    engine::Ref<engine::GameObject> addTextButton;
    engine::Ref<engine::Button> openTextColorButton;
    engine::Ref<engine::Button> outlineButton;
    engine::Ref<engine::Button> openTextFontButton;
    engine::Ref<engine::Image> textColorButtonImage;
    engine::Ref<engine::Image> outlineColoeButtonImage;
    std::vector<engine::Color> colors;
    std::vector<engine::Ref<engine::Font>> fonts;

    std::vector<engine::Ref<engine::Toggle>> colorToggles;
    std::vector<engine::Ref<engine::Toggle>> fontToggles;
    colorType currentCollorType = colorType::main;
    engine::Ref<engine::Text> currentText;
    engine::Ref<engine::Outline> textOutline;
    bool ignoreToggles = false;

    void Start() override;
    void ShowPanel(engine::Text* text);
    void HidePanel();
    void ShowTextFontPanel();
    void ShowTextColorPanel();
    void ShowTextOutlinePanel();
    void SetColor(engine::Color color);
    void SetFont(engine::Font* font);
    // The first font of that name; the first font when none has it; none for an empty list.
    engine::Font* GetFontByName(const std::string& name) const;

    std::string typeName() const override { return "TextPanel"; }

private:
    void ShowColors(colorType type);
};
