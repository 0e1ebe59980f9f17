/*
 * Builds the dialog as one object tree: a dimmed backdrop carrying the picker, and in it a box
 * with the current colour on top, the choices in the middle and the two buttons below. One colour
 * list feeds both the swatch images and the picker's own list, so an index means the same colour
 * in both. The picker gets its references here and is returned to the caller for the rest of the
 * wiring.
 */
#include "app/scenes/color_dialog_objects.h"

#include <string>
#include <vector>

#include "app/scenes/ui_build.h"
#include "engine/gui/image.h"
#include "maskbuilder/ui/color_picker.h"

namespace app::scenes {

const std::vector<engine::Color>& SampleColors() {
    static const std::vector<engine::Color> colors = {
        {1, 1, 1, 1}, {0.9f, 0.1f, 0.1f, 1}, {1, 0.55f, 0.1f, 1}, {1, 0.9f, 0.15f, 1},
        {0.15f, 0.35f, 0.95f, 1}, {0.1f, 0.7f, 0.3f, 1}, {0.6f, 0.2f, 0.8f, 1}, {0.05f, 0.05f, 0.05f, 1}};
    return colors;
}

MasksBuilder::ColorPicker& BuildColorDialog(engine::GameObject& canvas) {
    auto& dialog = ui::Panel("ColorDialog", canvas);
    dialog.AddComponent<engine::Image>().color = engine::Color{0, 0, 0, 0.6f};
    auto& picker = dialog.AddComponent<MasksBuilder::ColorPicker>();
    auto& box = ui::Area("Box", dialog, {0.06f, 0.38f}, {0.94f, 0.62f});
    ui::style::Background(box, ui::style::Palette::kPanel);
    picker.sample = &ui::Place(ui::Ui("Sample", box), 0.5f, 0.78f, 200, 110).AddComponent<engine::Image>();
    // The sample only displays a colour, so it must not take touches.
    picker.sample->raycastTarget = false;
    const auto& colors = SampleColors();
    for (size_t i = 0; i < colors.size(); ++i) {
        const std::string name = "Choice-" + std::to_string(i);
        // Spreads the centres evenly: with eight colours they fall at 0.5/8 = 0.0625 up to 7.5/8 =
        // 0.9375 of the box's width. A longer list moves them closer while each swatch stays 90
        // wide.
        auto& choice = ui::Place(ui::Ui(name.c_str(), box), (static_cast<float>(i) + 0.5f) / static_cast<float>(colors.size()),
                                 0.48f, 90, 90)
                           .AddComponent<engine::Button>();
        choice.gameObject().AddComponent<engine::Image>().color = colors[i];
        choice.targetGraphic = choice.gameObject().GetComponent<engine::Image>();
        picker.swatches.emplace_back(&choice);
    }
    // Must keep the order in which the swatches were added above.
    picker.swatchColors = colors;
    picker.cancelButton = &ui::MakeButton("Cancel", box, "Cancel", 0.28f, 0.16f, 260, 110);
    picker.acceptButton = &ui::MakeButton("OK", box, "OK", 0.72f, 0.16f, 260, 110);
    return picker;
}

}  // namespace app::scenes
