#pragma once
// The head builder's screens around the head: the category tabs, the face-parts list, a part's
// option grid with its back and advanced buttons, the part's fine-tuning sliders and the exit
// button. Choices change the head through FaceBuilderController and are recorded in the history.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "avatars/builder/face_options.h"
#include "avatars/builder/face_parts.h"
#include "engine/core/component.h"

namespace engine {
class Button;
class GameObject;
class Texture;
class Transform;
}  // namespace engine
class SearchTabItem;
namespace Velmorant::UI {
class ColorPickerController;
}

namespace Velmorant::Avatars {
namespace UI {
class BSSlider;
}
class AvatarEyesColorController;
class AvatarSkinRecoloringController;
class FaceBuilderController;
class FaceBuilderHistory;
class FaceBuilderMorphController;
class MakeupController;
class ARFaceAccessoriesSpawner;
class PresetListItem;
class PresetLoader;

// The sliders of one part, each driving its blendshape set; a drag's lift records one history entry.
class FaceBuilderAdwancedBSController : public engine::Component {
public:
    engine::Ref<engine::GameObject> slidersPanel;
    engine::Ref<UI::BSSlider> sliderTemplate;
    engine::Ref<engine::Transform> container;
    engine::Ref<FaceBuilderController> faceBuilderController;
    engine::Ref<FaceBuilderHistory> history;

    std::vector<engine::Ref<UI::BSSlider>> sliders;
    FacePart currType = FacePart::None;

    void ShowSlidersForOption(FacePart part);
    void HideSliders();
    // Every named blendshape at 100 × its value; with saveSnap a history entry for the drag.
    void SetBSValues(const std::vector<std::string>& names, const std::vector<float>& values, bool saveSnap);

    std::string typeName() const override { return "FaceBuilderAdwancedBSController"; }

private:
    void DestroySliders();
    std::vector<float> dragStart_;
};

// The option grid of one part.
class FaceBuilderFaceOptionsController : public engine::Component {
public:
    engine::Ref<engine::GameObject> optionsPanel;
    engine::Ref<engine::Transform> optionsContainer;
    engine::Ref<PresetListItem> cellTemplate;
    engine::Ref<engine::Button> advancedButton;
    engine::Ref<engine::Button> backButton;
    engine::Ref<FaceBuilderController> faceBuilderController;
    engine::Ref<class FaceBuilderPartsController> faceBuilderPartsController;
    engine::Ref<FaceBuilderAdwancedBSController> faceBuilderAdwancedBSController;
    engine::Ref<FaceBuilderHistory> history;
    engine::Ref<engine::GameObject> builderPanel;
    engine::Ref<AvatarEyesColorController> eyeColorController;
    engine::Ref<AvatarSkinRecoloringController> skinRecoloringController;

    FacePart currentType = FacePart::None;
    std::vector<engine::Ref<PresetListItem>> items;

    void ShowOptionPanel(bool show);
    void SpawnOptions(FacePart part);
    void RespawnOtions() { SpawnOptions(currentType); }
    void OptionSelected(int64_t option);
    void HighlightSelectedOption(int64_t index);
    void UpdateSelection(FacePart part, int64_t option);
    void ShowAdvancedForCurrentType();
    void ShowAdvancedForType(FacePart part);
    void HideAdwanced();
    void BackToParts();
    void BackButtonAction();
    void DeactivateAllColoring();
    bool visible() const;

    void OnEnable() override;
    void OnDisable() override;
    std::string typeName() const override { return "FaceBuilderFaceOptionsController"; }

private:
    enum class Back { None, Parts, Grid, PartsThroughGrid };
    void BindBack(Back back) { back_ = back; }
    void OnBack();
    void ClearCells();
    Back back_ = Back::None;
    bool advancedBound_ = false;
    bool backBound_ = false;
};

// The six face parts.
class FaceBuilderPartsController : public engine::Component {
public:
    static constexpr const char* kPartNames[6] = {"Face", "Eyes", "Eyebrows", "Nose", "Ears", "Lips"};

    engine::Ref<PresetListItem> cellTemplate;
    engine::Ref<engine::Transform> container;
    engine::Ref<engine::GameObject> panel;
    std::vector<engine::Ref<engine::Texture>> icons;  // by part number
    engine::Ref<FaceBuilderFaceOptionsController> faceBuilderFaceOptionsController;
    engine::Ref<AvatarSkinRecoloringController> skinRecoloringController;

    std::vector<engine::Ref<PresetListItem>> items;

    void Start() override;
    void ShowPanel(bool show);
    void PartSelected(int64_t part);

    std::string typeName() const override { return "FaceBuilderPartsController"; }
};

// The category tabs "Types", "Parts", "Morph", "Hair", "Make-up".
class AvatarHeadBuilderCategoryController : public engine::Component {
public:
    std::vector<std::string> cat{"Types", "Parts", "Morph", "Hair", "Make-up"};
    engine::Ref<SearchTabItem> tabTemplate;
    engine::Ref<engine::Transform> container;
    engine::Ref<engine::GameObject> faceBuilderPanel;
    engine::Ref<PresetLoader> presetLoader;
    engine::Ref<FaceBuilderMorphController> faceBuilderMorphController;
    engine::Ref<FaceBuilderPartsController> faceBuilderPartsController;
    engine::Ref<FaceBuilderFaceOptionsController> faceOptionsController;
    engine::Ref<FaceBuilderAdwancedBSController> faceBuilderAdwancedBSController;
    // The hair and makeup panels; without one its tab is shown inactive.
    engine::Ref<engine::GameObject> hairPanel, makeupPanel;
    engine::Ref<MakeupController> makeupController;
    engine::Ref<ARFaceAccessoriesSpawner> hairController;

    std::vector<engine::Ref<SearchTabItem>> items;

    void Start() override;
    void ActivateCategory(int index, bool switchPanel);
    void CategorySelected(int index);

    std::string typeName() const override { return "AvatarHeadBuilderCategoryController"; }

private:
    void Underline(int index, bool includeFirst);
};

// The exit button: closes the colour panel when it is open, else asks whether to leave.
class ExitPanel : public engine::Component {
public:
    engine::Ref<engine::Button> exitButton;
    engine::Ref<engine::GameObject> exitPanel;
    engine::Ref<Velmorant::UI::ColorPickerController> colorPicker;

    void OnEnable() override;
    void OnDisable() override;
    void Exit();

    std::string typeName() const override { return "ExitPanel"; }

private:
    bool bound_ = false;
};

}  // namespace Velmorant::Avatars
