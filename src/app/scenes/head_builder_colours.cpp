/*
 * Builds the swatch panel with its back and reset samples, then adds one colour controller for the
 * eyes and one for the skin to the host. A single picker is shared: the builder, the exit panel
 * and both controllers hold pointers to it, and it is returned so that more can be attached to it.
 * The option and part controllers receive the colour controllers last, once both are wired.
 */
#include "app/scenes/head_builder_colours.h"

#include <vector>

#include "app/scenes/colour_panel_objects.h"
#include "app/scenes/ui_build.h"
#include "avatars/builder/avatar_builder.h"
#include "avatars/builder/builder_screens.h"
#include "avatars/builder/face_builder_controller.h"
#include "avatars/builder/head_colour_controllers.h"
#include "engine/core/game_object.h"
#include "engine/gui/image.h"
#include "ui/colours/color_picker_controller.h"
#include "ui/colours/color_sample.h"

namespace app::scenes {
namespace {
using engine::Color;
using engine::GameObject;
namespace av = Velmorant::Avatars;

// Text that FromHex cannot read becomes white instead of failing, so a mistyped swatch shows up as
// a white one.
Color Hex(const char* hex) { return Color::FromHex(hex).value_or(Color::white); }

const std::vector<Color> kSkins = {Hex("#F7D7C4"), Hex("#EEC1A2"), Hex("#D9A07C"), Hex("#B97A57"),
                                   Hex("#8D5A3B"), Hex("#5E3A24")};
// The first entry doubles as the eyes' default colour, because wire takes samples.front();
// reordering the list changes that default.
const std::vector<Color> kEyes = {Hex("#5B3A1E"), Hex("#8A6136"), Hex("#3F7A3A"), Hex("#3C6FA8"),
                                  Hex("#7A8C99"), Hex("#2B2B2B")};

// A row item showing an icon: the panel's back and reset samples.
GameObject& IconSample(const char* name, GameObject& templates, ui::Icon icon) {
    auto& item = SampleItem(name, templates);
    item.activeColor = ui::style::Palette::kAccent;  // the white icon stays readable when selected
    item.sample->SetSprite(ui::style::IconSprite(icon, 128));
    return item.gameObject();
}
}  // namespace

Velmorant::UI::ColorPickerController& BuildHeadBuilderColours(const HeadBuilderColourParts& p) {
    auto& picker = BuildColourPanel(p.canvas, kSkins);
    auto& templates = ui::Ui("ColourTemplates", p.canvas);
    // The samples made below hang under this inactive parent, so they serve only as patterns and
    // are not drawn themselves.
    templates.SetActive(false);
    picker.backButtonPref = &IconSample("BackSample", templates, ui::Icon::Back);
    picker.resetColorItemPref = &IconSample("ResetSample", templates, ui::Icon::Reset);
    p.builder.colorPickerController = &picker;
    p.exit.colorPicker = &picker;

    auto& button = ui::IconButton("Colour", p.topBar, ui::Icon::Palette, 0.25f, 0.5f, ui::style::Size::kIconButton,
                                  ui::Tone::Control);
    // A false answer from HideColorPanel is taken to mean that nothing was open to hide, so the
    // same tap then opens the panel.
    button.onClick.Add([picker = engine::Ref<Velmorant::UI::ColorPickerController>(&picker)] {
        if (!picker) return;
        if (!picker->HideColorPanel(true)) picker->ShowColorPanel();
    });
    button.gameObject().SetActive(false);

    auto wire = [&](av::HeadColourController& c, const std::vector<Color>& samples) {
        c.colorPicker = &picker;
        c.faceBuilderController = &p.faces;
        c.optionsController = &p.options;
        c.colorBnt = &button.gameObject();
        c.defaultColor = samples.front();
        c.defaultColors = samples;
    };
    auto& eyes = p.host.AddComponent<av::AvatarEyesColorController>();
    wire(eyes, kEyes);
    auto& skin = p.host.AddComponent<av::AvatarSkinRecoloringController>();
    wire(skin, kSkins);
    // Has to come after wire, which has just set the first skin sample as the default.
    skin.defaultColor = Color::white;  // the preset's own skin, untinted
    p.options.eyeColorController = &eyes;
    p.options.skinRecoloringController = &skin;
    p.parts.skinRecoloringController = &skin;
    return picker;
}

}  // namespace app::scenes
