#pragma once
// The type panel (genders and morphs, then a gender's presets) and the morph panel (a morph
// blended over the preset by one slider).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {
class Button;
class GameObject;
class Texture;
class Transform;
}  // namespace engine

namespace Velmorant::Avatars {
namespace UI {
class BSSlider;
}
class AvatarBuilder;
class ARFaceAccessoriesSpawner;
class AvatarHeadBuilderCategoryController;
class FaceBuilderController;
class FaceBuilderPartsController;
class PresetListItem;
class AvatarFaceBuilderCameraController;

class PresetLoader : public engine::Component {
public:
    // A gender's position here is the value matched against a preset's g and the index of its
    // picture in gTex.
    std::vector<std::string> genders{"He", "She", "They"};

    engine::Ref<engine::GameObject> typeSelectPanel;
    engine::Ref<engine::GameObject> builderPanel;
    engine::Ref<engine::Button> closeButton;
    engine::Ref<PresetListItem> cellTemplate;
    engine::Ref<engine::Transform> container;
    std::vector<engine::Ref<engine::Texture>> gTex;
    engine::Ref<FaceBuilderController> faceBuilderController;
    engine::Ref<class FaceBuilderMorphController> morphController;
    engine::Ref<FaceBuilderPartsController> faceBuilderPartsController;
    engine::Ref<AvatarHeadBuilderCategoryController> categoryController;
    engine::Ref<AvatarBuilder> avatarBuilder;
    engine::Ref<AvatarFaceBuilderCameraController> cameraPivot;

    std::vector<engine::Ref<PresetListItem>> items;
    // Replaced on every ShowPanel call, including those that hide the panel.
    bool CloseBuilder = true;

    void ShowPanel(bool show, bool closeOnCloseAction);
    void GenderSelected(int64_t gender);
    void PresetSelected(int64_t preset);
    void MorphPresetSelected(int64_t morph);

    void OnEnable() override;
    void OnDisable() override;
    std::string typeName() const override { return "PresetLoader"; }

private:
    void LoadGendersList();
    void LoadPresets(int64_t gender);
    void Close();
    // id is a preset index, or a morph index when isMorph is true; the panel closes only after the
    // head has loaded.
    engine::Routine Apply(int64_t id, bool isMorph);
    bool bound_ = false;
};

class FaceBuilderMorphController : public engine::Component {
public:
    engine::Ref<engine::GameObject> panel;
    engine::Ref<PresetListItem> cellTemplate;
    engine::Ref<engine::Transform> container;
    engine::Ref<UI::BSSlider> sliderTemplate;
    engine::Ref<engine::Transform> sliderHolder;
    engine::Ref<engine::Button> closeButton;
    engine::Ref<AvatarFaceBuilderCameraController> cameraController;
    engine::Ref<AvatarBuilder> avatarBuilder;
    engine::Ref<FaceBuilderController> faceBuilderController;
    engine::Ref<ARFaceAccessoriesSpawner> accessoriesController;

    int64_t lastMorph = -1;
    bool accSpawned = false;  // the accessory of lastMorph is attached
    engine::Ref<UI::BSSlider> slider;
    std::vector<engine::Ref<PresetListItem>> items;
    // Slider value and morph noted when the panel opens, for ResetPrevious.
    float resetVal = 0;
    int64_t resetMorphID = -1;

    void ShowPanel(bool show);
    void HidePanel();
    void ResetPrevious();
    void OnMorphSelected(int64_t index);
    void OnSliderValueChanged(float value);
    void ResetDefaults();
    void RemoveMorph();
    float GetMorphValue() const;
    // The morph at v on the head; past 0.3 its accessory comes on, below 0.3 it goes (the preset
    // morph's coming back). Exactly 0.3 changes no accessory.
    void SetMorphWeight(int64_t index, float v);
    // A morph preset's accessory while the slider is absent or below 0.3: true when one is on.
    bool SpawnMorphPresetAcc(int64_t id);
    void DestroyMorphPresetAcc();

    // The owned textures are released here, through DropTextures inside ResetDefaults.
    void OnDestroy() override { ResetDefaults(); }
    std::string typeName() const override { return "FaceBuilderMorphController"; }

private:
    void SpawnMorpths();
    void SpawnSlider();
    void DropTextures();
    engine::Routine ChooseMorph(int64_t index);
    engine::Ref<engine::Texture> diffuse_, normal_;  // the blended morph's set, owned
    bool closeBound_ = false;
};

}  // namespace Velmorant::Avatars
