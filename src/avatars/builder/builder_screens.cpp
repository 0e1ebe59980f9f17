/*
 * Runs the editing screens of the head builder and the moves between them. A category tab leads to
 * the parts list, a part to its option grid, and the grid to the advanced sliders; BindBack names
 * the way back for each stage and OnBack carries it out. Grid and sliders both change the
 * controller's current face and hand the history one record with the weights before and after. The
 * screens close each other through their show and hide methods, which also destroy cells and
 * switch colouring, so the order of those calls matters.
 */
#include "avatars/builder/builder_screens.h"

#include "avatars/builder/advanced_slider_math.h"
#include "avatars/builder/builder_history.h"
#include "avatars/builder/builder_lists.h"
#include "avatars/builder/builder_panels.h"
#include "avatars/builder/face_builder_controller.h"
#include "avatars/builder/head_colour_controllers.h"
#include "avatars/builder/hair_accessories_spawner.h"
#include "avatars/builder/makeup_controller.h"
#include "avatars/builder/preset_list_item.h"
#include "avatars/builder/preview_generator.h"
#include "engine/core/game_object.h"
#include "engine/gui/selectable.h"
#include "library/search/search_tab_item.h"
#include "ui/colours/bs_slider.h"
#include "ui/colours/color_picker_controller.h"

namespace Velmorant::Avatars {

// --- sliders ---------------------------------------------------------------------------------

void FaceBuilderAdwancedBSController::DestroySliders() { DestroyAll(sliders); }

void FaceBuilderAdwancedBSController::HideSliders() {
    DestroySliders();
    ShowObject(slidersPanel, false);
}

void FaceBuilderAdwancedBSController::ShowSlidersForOption(FacePart part) {
    currType = part;
    // None is the request to close the sliders; the category tabs use it that way.
    if (part == FacePart::None) {
        HideSliders();
        return;
    }
    ShowObject(slidersPanel, true);
    DestroySliders();
    FaceWeights* face = faceBuilderController ? faceBuilderController->GetCurrentFace() : nullptr;
    if (!sliderTemplate || !face) return;
    for (const FacePartFormsAdvanced& set : ConfigLoader::currentConfig().AdvancedForms(part)) {
        UI::BSSlider& slider = SpawnFrom(sliderTemplate, container.get(), set.name);
        const SliderRange range = RangeOf(set);
        // The slider starts where the face's present weights place it, or at 0 when PositionFor
        // finds no position.
        const float at = PositionFor(set, *face).value_or(0);
        // Both callbacks hold copies of send that share this buffer, so it outlives the loop pass
        // and is not allocated anew for each slider event. The set itself is captured by value.
        auto values = std::make_shared<std::vector<float>>(set.blendshapes.size(), 0.0f);
        auto send = [this, set, values](float v, bool saveSnap) {
            if (ValuesAt(set, v, *values)) SetBSValues(set.blendshapes, *values, saveSnap);
        };
        // The first callback only changes the face; the second also completes the history record.
        slider.InitSlider(
            set.name, range.min, range.max, at, [send](float v) { send(v, false); },
            [send](float v) { send(v, true); });
        sliders.push_back(&slider);
    }
}

void FaceBuilderAdwancedBSController::SetBSValues(const std::vector<std::string>& names,
                                                  const std::vector<float>& values, bool saveSnap) {
    FaceWeights* face = faceBuilderController ? faceBuilderController->GetCurrentFace() : nullptr;
    if (!face) return;
    // The weights a drag starts from are those before its first change.
    if (dragStart_.empty()) dragStart_ = face->GetAllFaceBS();
    // Names and values are paired up to the shorter list. Weights are stored times 100, so 0.25
    // reaches the face as 25.
    for (size_t i = 0; i < names.size() && i < values.size(); ++i)
        face->SetBSValues(names[i], 100 * values[i]);
    // Changes during a drag stop here, so a drag with twenty changes and one final save gives a
    // single record, from the weights before the first to those after the last.
    if (!saveSnap) return;
    AvatarHistoryAction action;
    action.facePart = currType;
    action.before = std::move(dragStart_);
    action.after = face->GetAllFaceBS();
    // A moved-from vector has no guaranteed content. The explicit clear makes it empty, which the
    // test above relies on to recognise the start of the next drag.
    dragStart_.clear();
    if (history) history->RecordAction(std::move(action));
}

// --- option grid -------------------------------------------------------------------------------

bool FaceBuilderFaceOptionsController::visible() const {
    return optionsPanel && optionsPanel->activeInHierarchy();
}

// Each button has its own flag, so one that is absent does not affect the other, and repeated
// enabling does not stack listeners that would run an action twice per click.
void FaceBuilderFaceOptionsController::OnEnable() {
    if (advancedButton && !advancedBound_) {
        advancedButton->onClick.Add(this, &FaceBuilderFaceOptionsController::ShowAdvancedForCurrentType);
        advancedBound_ = true;
    }
    if (backButton && !backBound_) {
        backButton->onClick.Add(this, &FaceBuilderFaceOptionsController::OnBack);
        backBound_ = true;
    }
}

void FaceBuilderFaceOptionsController::OnDisable() {
    if (advancedButton && advancedBound_)
        advancedButton->onClick.Remove(this, &FaceBuilderFaceOptionsController::ShowAdvancedForCurrentType);
    if (backButton && backBound_) backButton->onClick.Remove(this, &FaceBuilderFaceOptionsController::OnBack);
    advancedBound_ = backBound_ = false;
}

// Parts leaves the grid for the parts list, Grid leaves the sliders for the grid, and
// PartsThroughGrid takes both steps in one press.
void FaceBuilderFaceOptionsController::OnBack() {
    switch (back_) {
        case Back::Parts:
            BackButtonAction();
            break;
        case Back::Grid:
            HideAdwanced();
            break;
        case Back::PartsThroughGrid:
            BackToParts();
            break;
        case Back::None:
            break;
    }
}

void FaceBuilderFaceOptionsController::ClearCells() { DestroyAll(items); }

// Showing only opens the panel and its buttons; SpawnOptions must follow to fill the grid. Hiding
// also destroys the cells and turns all colouring off.
void FaceBuilderFaceOptionsController::ShowOptionPanel(bool show) {
    if (show) {
        BindBack(Back::Parts);
    } else {
        if (auto* previews = AvatarPreviewGeneratorController::Instance()) previews->CancelCurrentTasks();
        ClearCells();
        DeactivateAllColoring();
        if (skinRecoloringController) skinRecoloringController->HidePanel();
        BindBack(Back::None);
    }
    ShowObject(optionsPanel, show);
    if (backButton) backButton->gameObject().SetActive(show);
    if (advancedButton) advancedButton->gameObject().SetActive(show);
}

void FaceBuilderFaceOptionsController::SpawnOptions(FacePart part) {
    ClearCells();
    currentType = part;
    // Everything is switched off first, so at most one colouring is active afterwards: skin for
    // Face and None, eyes for Eyes, neither for the other parts. This comes before the template
    // check and so works without a grid.
    DeactivateAllColoring();
    if (part == FacePart::Face || part == FacePart::None) {
        if (skinRecoloringController) skinRecoloringController->ActivateSkinColoring(true);
    } else if (part == FacePart::Eyes) {
        if (eyeColorController) eyeColorController->ActivateEyeColoring(true);
    }
    if (!cellTemplate) return;
    const FaceOptions& options = ConfigLoader::currentConfig();
    const FaceConfig& config = FaceBuilderController::currentConfig();
    // Spawns one cell per option with the index as its id: option 2 becomes Option-2, reports 2
    // when picked and is highlighted if the config's option for this part is 2.
    auto cells = [&](size_t count, auto nameOf) {
        const int64_t chosen = config.GetOptionID(part);
        for (size_t i = 0; i < count; ++i) {
            PresetListItem& cell =
                SpawnFrom(cellTemplate, optionsContainer.get(), "Option-" + std::to_string(i));
            cell.InitOption(nameOf(i), part, static_cast<int64_t>(i),
                            [this](int64_t id) { OptionSelected(id); });
            cell.Highlight(static_cast<int64_t>(i) == chosen);
            items.push_back(&cell);
        }
    };
    auto forms = [&](const std::vector<FacePartForms>& list) {
        cells(list.size(), [&](size_t i) { return list[i].name; });
    };
    switch (part) {
        case FacePart::Face:
            cells(options.BaseForms.size(), [&](size_t i) { return options.BaseForms[i].name; });
            break;
        case FacePart::Eyes:
            forms(options.EyesForms);
            break;
        case FacePart::Eyebrows:
            forms(options.EyebrowsForms);
            // Eyebrows go straight to the sliders. The call hides the grid just filled and makes
            // the back button return to the parts list in one press; it reads currentType, which
            // is already set above.
            ShowAdvancedForCurrentType();
            break;
        case FacePart::Nose:
            forms(options.NoseForms);
            break;
        case FacePart::Ears:
            forms(options.EarsForms);
            break;
        case FacePart::Lips:
            forms(options.LipsForms);
            break;
        default:
            break;
    }
}

void FaceBuilderFaceOptionsController::DeactivateAllColoring() {
    if (eyeColorController) eyeColorController->ActivateEyeColoring(false);
    if (skinRecoloringController) skinRecoloringController->ActivateSkinColoring(false);
}

void FaceBuilderFaceOptionsController::OptionSelected(int64_t option) {
    if (!faceBuilderController) return;
    FaceWeights* face = faceBuilderController->GetCurrentFace();
    if (!face) return;
    // A reference, so the second GetOptionID below sees whatever the setter has written to the
    // config.
    FaceConfig& config = FaceBuilderController::currentConfig();
    AvatarHistoryAction action;
    action.facePart = currentType;
    // The old weights and option must be read before the setter runs and the new ones after it;
    // otherwise both halves of the record would describe the same face.
    action.before = face->GetAllFaceBS();
    action.prevOption = config.GetOptionID(currentType);
    if (currentType == FacePart::Face)
        faceBuilderController->SetFaceOption(option);
    else
        faceBuilderController->SetFacePartOption(option, currentType);
    HighlightSelectedOption(option);
    // Read back from the config instead of copied from the argument, so the record holds the
    // option actually stored there.
    action.option = config.GetOptionID(currentType);
    action.after = face->GetAllFaceBS();
    if (history) history->RecordAction(std::move(action));
}

// Compares positions, which works because SpawnOptions gives each cell its position as id.
void FaceBuilderFaceOptionsController::HighlightSelectedOption(int64_t index) {
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i]) items[i]->Highlight(static_cast<int64_t>(i) == index);
}

void FaceBuilderFaceOptionsController::UpdateSelection(FacePart part, int64_t option) {
    // Option ids repeat from part to part, so option 2 of the nose must not mark cell 2 while the
    // lips are shown.
    if (!visible() || part != currentType) return;
    for (auto& item : items)
        if (item) item->Highlight(item->GetID() == option);
}

void FaceBuilderFaceOptionsController::ShowAdvancedForCurrentType() {
    if (currentType == FacePart::None) return;
    ShowAdvancedForType(currentType);
    // Eyebrows skip the grid on the way in, so they skip it on the way back too; other parts
    // return to their grid.
    BindBack(currentType == FacePart::Eyebrows ? Back::PartsThroughGrid : Back::Grid);
}

void FaceBuilderFaceOptionsController::ShowAdvancedForType(FacePart part) {
    // The grid is hidden with its cells intact, which lets HideAdwanced show it again without
    // spawning anything.
    ShowObject(optionsPanel, false);
    if (advancedButton) advancedButton->gameObject().SetActive(false);
    if (faceBuilderAdwancedBSController) faceBuilderAdwancedBSController->ShowSlidersForOption(part);
}

void FaceBuilderFaceOptionsController::HideAdwanced() {
    BindBack(Back::Parts);
    ShowObject(optionsPanel, true);
    if (advancedButton) advancedButton->gameObject().SetActive(true);
    if (faceBuilderAdwancedBSController) faceBuilderAdwancedBSController->HideSliders();
}

void FaceBuilderFaceOptionsController::BackToParts() {
    // The sliders need this step of their own, because ShowOptionPanel(false) closes the grid but
    // not them. The grid shown here is hidden again by the next call.
    HideAdwanced();
    BackButtonAction();
}

void FaceBuilderFaceOptionsController::BackButtonAction() {
    // Must precede the parts list's ShowPanel(true): closing the grid turns skin colouring off,
    // and the parts list turns it on again.
    ShowOptionPanel(false);
    ShowObject(builderPanel, true);
    if (faceBuilderPartsController) faceBuilderPartsController->ShowPanel(true);
}

// --- parts list --------------------------------------------------------------------------------

void FaceBuilderPartsController::Start() {
    if (!cellTemplate || !items.empty()) return;
    // The number is at once the index into names and icons and the value cast to FacePart in
    // PartSelected, so all three must keep the same order.
    for (int64_t part = 0; part < 6; ++part) {
        PresetListItem& cell = SpawnFrom(cellTemplate, container.get(), "Part-" + std::to_string(part));
        engine::Texture* icon =
            static_cast<size_t>(part) < icons.size() ? icons[static_cast<size_t>(part)].get() : nullptr;
        cell.InitOption(kPartNames[part], icon, part, [this](int64_t id) { PartSelected(id); });
        items.push_back(&cell);
    }
}

void FaceBuilderPartsController::ShowPanel(bool show) {
    if (!panel) return;
    ShowObject(panel, show);
    // Skin colouring follows the parts list, on while it is shown and off when it closes;
    // SpawnOptions then enables what the chosen part needs.
    if (skinRecoloringController) skinRecoloringController->ActivateSkinColoring(show);
}

void FaceBuilderPartsController::PartSelected(int64_t part) {
    ShowPanel(false);
    if (!faceBuilderFaceOptionsController) return;
    // Open first, fill second. For eyebrows SpawnOptions hides the grid and rebinds the back
    // button, and a later ShowOptionPanel(true) would undo both.
    faceBuilderFaceOptionsController->ShowOptionPanel(true);
    faceBuilderFaceOptionsController->SpawnOptions(static_cast<FacePart>(part));
}

// --- category tabs -----------------------------------------------------------------------------

void AvatarHeadBuilderCategoryController::Start() {
    if (!tabTemplate || !items.empty()) return;
    for (size_t i = 0; i < cat.size(); ++i) {
        SearchTabItem& tab = SpawnFrom(tabTemplate, container.get(), "Tab-" + std::to_string(i));
        const int index = static_cast<int>(i);
        // Tabs 3 and 4 are available only if their panels exist; CategorySelected applies the same
        // condition to calls that do not come from a tab.
        const bool available = (index != 3 || hairPanel) && (index != 4 || makeupPanel);
        tab.InitItem(
            index, cat[i], [this](int at, Backend::SearchTypes) { CategorySelected(at); },
            Backend::SearchTypes::avatarHeads, available);
        items.push_back(&tab);
    }
    Underline(0, true);
    // Only the mark moves to tab 1; with false no panel is opened or closed.
    ActivateCategory(1, false);
}

// Without includeFirst, tab 0 keeps its present state: index 3 then activates tab 3, deactivates
// the others from 1 up and leaves tab 0 alone.
void AvatarHeadBuilderCategoryController::Underline(int index, bool includeFirst) {
    for (size_t i = includeFirst ? 0 : 1; i < items.size(); ++i)
        if (items[i]) items[i]->Activate(static_cast<int>(i) == index);
}

void AvatarHeadBuilderCategoryController::ActivateCategory(int index, bool switchPanel) {
    Underline(index, true);
    if (switchPanel) CategorySelected(index);
}

void AvatarHeadBuilderCategoryController::CategorySelected(int index) {
    if (index < 0 || index > 4) return;
    if ((index == 3 && !hairPanel) || (index == 4 && !makeupPanel)) return;
    Underline(index, false);
    // Closes the grid, the sliders, hair and makeup. Where a hair or makeup controller is absent,
    // its panel object is hidden directly. The type panel and the parts list are left to each
    // case.
    auto hideEditing = [this] {
        if (faceOptionsController) faceOptionsController->ShowOptionPanel(false);
        if (faceBuilderAdwancedBSController)
            faceBuilderAdwancedBSController->ShowSlidersForOption(FacePart::None);
        if (hairController)
            hairController->ShowPanel(false);
        else
            ShowObject(hairPanel, false);
        if (makeupController)
            makeupController->ShowPanel(false);
        else
            ShowObject(makeupPanel, false);
    };
    switch (index) {
        case 0:
            // The type panel leads back to the face editor, so the mark goes to tab 1 and not to
            // the tab that was pressed.
            Underline(1, false);
            ShowObject(faceBuilderPanel, false);
            if (faceBuilderPartsController) faceBuilderPartsController->ShowPanel(false);
            hideEditing();
            if (presetLoader) presetLoader->ShowPanel(true, false);
            break;
        case 1:
            if (presetLoader) presetLoader->ShowPanel(false, false);
            // Has to run before the parts list is shown, since closing the option panel switches
            // off the skin colouring that ShowPanel(true) switches on.
            hideEditing();
            ShowObject(faceBuilderPanel, true);
            if (faceBuilderPartsController) faceBuilderPartsController->ShowPanel(true);
            break;
        case 2:
            // The morph panel opens over the current screen; unlike the other tabs, this one
            // closes nothing first.
            if (faceBuilderMorphController) faceBuilderMorphController->ShowPanel(true);
            break;
        default: {
            // Called whether or not the morph panel is open; besides hiding it, this gives camera
            // control back.
            if (faceBuilderMorphController) faceBuilderMorphController->HidePanel();
            if (presetLoader) presetLoader->ShowPanel(false, false);
            ShowObject(faceBuilderPanel, true);
            if (faceBuilderPartsController) faceBuilderPartsController->ShowPanel(false);
            hideEditing();
            // hideEditing has just closed both hair and makeup, so only the chosen one opens:
            // through its controller if there is one, otherwise by showing the panel object.
            if (index == 4 && makeupController)
                makeupController->ShowPanel(true);
            else if (index == 3 && hairController)
                hairController->ShowPanel(true);
            else
                ShowObject(index == 3 ? hairPanel : makeupPanel, true);
            break;
        }
    }
}

// --- exit --------------------------------------------------------------------------------------

void ExitPanel::OnEnable() {
    if (exitButton && !bound_) {
        exitButton->onClick.Add(this, &ExitPanel::Exit);
        bound_ = true;
    }
}

void ExitPanel::OnDisable() {
    if (exitButton && bound_) exitButton->onClick.Remove(this, &ExitPanel::Exit);
    bound_ = false;
}

void ExitPanel::Exit() {
    // If HideColorPanel returns true, the press is used up on the colour panel and the exit panel
    // needs another one.
    if (colorPicker && colorPicker->HideColorPanel()) return;
    ShowObject(exitPanel, true);
}

}  // namespace Velmorant::Avatars
