/*
 * Builds the makeup panel and its controller, then extends the builder's shared colour panel with
 * an area for material sliders. The picker already exists when this runs and is changed in place,
 * so its other users see the same object with the sliders attached.
 */
#include "app/scenes/head_builder_looks.h"

#include <vector>

#include "app/scenes/ui_build.h"
#include "avatars/builder/builder_screens.h"
#include "avatars/builder/face_builder_controller.h"
#include "avatars/builder/makeup_controller.h"
#include "avatars/builder/preset_list_item.h"
#include "ui/colours/bs_slider.h"
#include "ui/colours/color_picker_controller.h"

namespace app::scenes {

namespace {
using engine::Color;
using engine::GameObject;
using namespace ui;
namespace av = Velmorant::Avatars;

// Components run from 0 to 1 and the last one is alpha, so these samples are fully opaque.
const std::vector<Color> kMakeupSampleColours = {
    {0.78f, 0.16f, 0.26f, 1}, {0.93f, 0.45f, 0.55f, 1}, {0.55f, 0.27f, 0.2f, 1}, {0.2f, 0.2f, 0.22f, 1},
    {0.42f, 0.25f, 0.6f, 1},  {0.2f, 0.45f, 0.75f, 1},  {0.95f, 0.8f, 0.35f, 1},
};
}  // namespace

void BuildHeadBuilderLooks(const HeadBuilderPieces& p) {
    auto& makeupPanel = Area("MakeupPanel", p.builderPanel, {0, 0}, {1, 1});
    makeupPanel.SetActive(false);
    auto& makeup = p.host.AddComponent<av::MakeupController>();
    makeup.faceBuilderController = &p.faces;
    makeup.panel = &makeupPanel;
    makeup.cellTemplate = &p.cell;
    // The grid comes from a function the scene passes in, which keeps its cell layout the same as
    // in the builder's other lists.
    makeup.container = &p.grid("MakeupCells", makeupPanel, {0.04f, 0.05f}, {0.96f, 0.8f}, 200);
    makeup.defaultMakeupColors = kMakeupSampleColours;
    auto& colours = MakeButton("Colours", makeupPanel, Shows(Icon::Edit, "Colours"), 0.8f, 0.9f, 320, 110);
    makeup.colorBnt = &colours.gameObject();
    makeup.multiTapNotification =
        &Popup("MakeupNotice", p.canvas, "This kind is full: tap a chosen one to take it off first.");

    // The layer's material sliders above the swatch row (which draws over their area); the area
    // shows with the panel while it holds sliders.
    Velmorant::UI::ColorPickerController& picker = p.colours;
    // Parented to the picker and not to the makeup panel, so it moves and hides with the colour
    // panel.
    auto& sliders = Area("MaterialSlidersPanel", picker.gameObject(), {0, 0}, {1, 0.33f});
    style::Background(sliders, style::Palette::kScreen, 0);
    picker.wheelContainer =
        engine::AsRectTransform(p.column("MaterialSliders", sliders, {0.05f, 0.32f}, {0.95f, 1}));
    // The same slider template that the builder's other panels use; the picker gets its object,
    // not the BSSlider component.
    picker.sliderPrefab = &p.slider.gameObject();
    picker.colorWheelPanel = &sliders;
    picker.useBars = true;
    sliders.SetActive(false);
    colours.onClick.Add([c = engine::Ref<Velmorant::UI::ColorPickerController>(&picker)] {
        if (c) c->ToggleColorPanel();
    });
    makeup.colorPicker = &picker;
    p.tabs.makeupPanel = &makeupPanel;
    p.tabs.makeupController = &makeup;
}

}  // namespace app::scenes
