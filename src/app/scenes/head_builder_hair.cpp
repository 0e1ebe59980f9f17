/*
 * Builds the hair panel and a spawner on the host, then ties the spawner to the shared colour
 * panel, the tabs, the option previews and the morphs. Previews and spawner reach each other
 * through callbacks: the previews ask for the current hair and its colour, and the spawner asks
 * the generator to spawn, recolour or cancel. The face builder's accessory calls go through the
 * morph controller, which is given the same spawner. The callbacks hold references and test them,
 * so a call after the target is gone does nothing or gives a fallback.
 */
#include "app/scenes/head_builder_hair.h"

#include <vector>

#include "app/scenes/ui_build.h"
#include "avatars/builder/builder_camera.h"
#include "avatars/builder/builder_panels.h"
#include "avatars/builder/builder_screens.h"
#include "avatars/builder/face_builder_controller.h"
#include "avatars/builder/hair_accessories_spawner.h"
#include "avatars/builder/preset_list_item.h"
#include "avatars/builder/preview_generator.h"
#include "engine/core/game_object.h"
#include "engine/gui/grid_layout_group.h"
#include "engine/gui/selectable.h"
#include "engine/gui/text.h"
#include "library/search/search_panel_controller.h"
#include "ui/colours/color_picker_controller.h"

namespace app::scenes {
namespace {
using engine::Color;
using engine::GameObject;
using namespace ui;
namespace av = Velmorant::Avatars;

Color Hex(const char* hex) { return Color::FromHex(hex).value_or(Color::white); }

// The first entry is also the colour the spawner starts with.
const std::vector<Color> kHairColours = {Hex("#3B2A20"), Hex("#111111"), Hex("#8A5A32"), Hex("#D8B26E"),
                                         Hex("#A8442A"), Hex("#9A9A9A"), Hex("#5A3C8C")};
// The avatars pack's hairstyles.
const std::vector<int64_t> kPackHairstyles = {7101, 7102};

// The search cell: its caption over the whole cell.
av::PresetListItem& SearchCellTemplate(GameObject& templates) {
    auto& go = Place(Ui("SearchCell", templates), 0.5f, 0.5f, 230, 230);
    auto& cell = go.AddComponent<av::PresetListItem>();
    style::Background(go, style::Palette::kControl);
    cell.button = &go.AddComponent<engine::Button>();
    auto& caption = Area("Caption", go, {0.05f, 0.05f}, {0.95f, 0.95f});
    cell.titleBackground = &caption;
    cell.nameText = &style::AddText(caption, "Name", "", style::Size::kCaption);
    // The caption covers nearly the whole cell, so it is kept out of hit testing and the tap goes
    // to the cell's button.
    cell.nameText->raycastTarget = false;
    go.SetActive(false);
    return cell;
}
}  // namespace

void BuildHeadBuilderHair(const HeadBuilderHairPieces& p) {
    auto& panel = Area("HairPanel", p.builderPanel, {0, 0}, {1, 1});
    panel.SetActive(false);
    auto& spawner = p.host.AddComponent<av::ARFaceAccessoriesSpawner>();
    spawner.panel = &panel;
    spawner.cellTemplate = &p.cell;
    // The search template is placed beside the ordinary cell, under the same templates object, so
    // p.cell must already have a parent when this runs.
    spawner.searchCellTemplate = &SearchCellTemplate(p.cell.transform().parent()->gameObject());
    auto& row = Area("HairCells", panel, {0.04f, 0.04f}, {0.96f, 0.8f});
    auto& grid = row.AddComponent<engine::GridLayoutGroup>();
    grid.SetCellSize({Units(145), Units(145)});
    grid.SetSpacing({Units(20), Units(20)});
    grid.SetChildAlignment(engine::TextAnchor::UpperCenter);
    spawner.optionsContainer = &row.transform();
    auto& colour = MakeButton("HairColour", panel, Shows(Icon::Palette, "Colour"), 0.8f, 0.9f, 320, 110);
    colour.onClick.Add([c = engine::Ref<Velmorant::UI::ColorPickerController>(&p.picker)] {
        if (c && !c->HideColorPanel(true)) c->ShowColorPanel();
    });
    spawner.colorBtn = &colour.gameObject();
    spawner.colorPicker = &p.picker;
    // The argument true lets the search find a panel that is switched off. With no such panel in
    // the scene the pointer stays null.
    spawner.searchPanel = GameObject::FindObjectOfType<SearchPanelController>(true);
    spawner.defaultHairColors = kHairColours;
    spawner.currentColor = kHairColours.front();
    spawner.faceBuilderController = &p.faces;
    spawner.DefaultHairstilesID = kPackHairstyles;
    spawner.cameraController = &p.camera;
    // The option previews wear the user's hairstyle in its colour.
    if (auto* previews = p.host.GetComponent<av::AvatarPreviewGeneratorController>()) {
        engine::Ref<av::ARFaceAccessoriesSpawner> hair(&spawner);
        // An id of 0 or below, or a spawner that is gone, is reported as -1; an id such as 7101
        // passes through unchanged.
        previews->hair.currentHairID = [hair] { return hair && hair->currentHairID > 0 ? hair->currentHairID : -1; };
        previews->hair.currentColor = [hair] { return hair ? hair->currentColor : engine::Color::black; };
        engine::Ref<av::AvatarPreviewGeneratorController> generator(previews);
        spawner.spawnPreviewHair = [generator] { if (generator) generator->SpawnPreviewHair(); };
        spawner.updatePreviewHairColor = [generator] { if (generator) generator->UpdateHairColor(); };
        spawner.cancelPreviews = [generator] { if (generator) generator->CancelCurrentTasks(); };
    }
    p.tabs.hairPanel = &panel;
    p.tabs.hairController = &spawner;

    // Set before the two callbacks below are installed, since they reach the spawner through the
    // morph controller.
    p.morphs.accessoriesController = &spawner;
    // With the morph controller gone the answer is false, the same as for an accessory that was
    // not spawned.
    p.faces.spawnMorphPresetAcc = [m = engine::Ref<av::FaceBuilderMorphController>(&p.morphs)](int64_t id) {
        return m && m->SpawnMorphPresetAcc(id);
    };
    p.faces.destroyMorphPresetAcc = [m = engine::Ref<av::FaceBuilderMorphController>(&p.morphs)] {
        if (m) m->DestroyMorphPresetAcc();
    };
}

}  // namespace app::scenes
