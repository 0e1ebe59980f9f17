#pragma once
// The head builder's makeup editor: the type list, a type's option list, the layer stack and the
// colour panel's events. Each chosen option is a layer painted into the face's makeup maps; a
// further option of a full type replaces the first (limit 1) or shows `multiTapNotification`.
// Stack changes redraw fully a frame later; colour changes recompose at the end of the frame;
// gloss, glow and opacity at once. Makeup changes have no undo.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "avatars/builder/makeup_layers.h"
#include "avatars/builder/makeup_renderer.h"
#include "avatars/builder/makeup_settings.h"
#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/math/color.h"

class ErrorMessageController;

namespace engine {
class GameObject;
class Material;
class Transform;
}  // namespace engine

namespace Velmorant::UI {
class ColorPickerController;
}

namespace Velmorant::Avatars {

class FaceBuilderController;
class PresetListItem;

// Puts the makeup maps on a face material (the normal map is not used by the face).
void ChangeFaceMakeupTextures(engine::Material& face, engine::Texture* diffuse, engine::Texture* alpha,
                              engine::Texture* emissive, engine::Texture* metallic);

// What the colour panel offers for a layer: a sampler per base-colour image (1 to 4), "Gloss" and
// "Glow" when the layer has at least as many of those images as base-colour ones ("Blend" always).
struct MakeupPanelSliders {
    int samplers = 1;
    bool gloss = false;
    bool glow = false;
};
MakeupPanelSliders SlidersFor(const LayerImages& images);

class MakeupController : public engine::Component {
public:
    // Scene settings.
    engine::Ref<FaceBuilderController> faceBuilderController;
    engine::Ref<Velmorant::UI::ColorPickerController> colorPicker;
    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::Transform> container;
    engine::Ref<PresetListItem> cellTemplate;
    engine::Ref<engine::GameObject> colorBnt;
    engine::Ref<ErrorMessageController> multiTapNotification;
    std::vector<engine::Color> defaultMakeupColors;
    int makeupTextureSize = 1024;
    // "AvatarsTextures/Makeup" in the persistent data folder when empty.
    std::filesystem::path makeupFolder;

    static MakeupController* Instance();

    std::vector<engine::Ref<PresetListItem>> items;
    LayerManager lManager;
    MakeupSettingsManager makeupSettingsManager;
    MakeupLayerType currentType = MakeupLayerType::none;

    void Awake() override;
    void OnDestroy() override;

    void ShowPanel(bool show);
    void TypeSelected(int64_t id);
    void OptionSelected(int64_t id);
    void UpdateCurrentLayerColor(engine::Color newColor, int colorID);
    void UpdateCurrentLayerColors(std::vector<std::optional<engine::Color>> colors);
    void MetallicChanged(float newVal);
    void EmissiveChanged(float newVal);
    void AlphaChanged(float newVal);
    void ResetDefaults();
    void LoadSettings();
    void TryApplyTextures();
    // One option alone (colour, opacity, glow, normal, gloss), valid until the next makeup render.
    const MakeupTextureSet& GetPreview(MakeupLayerType type, int64_t id);

    void PrepareTexturesAndUpdate();
    void RedrawTexturesUpdate();
    void UpdateTextures();
    void ApplyTextures();

    std::filesystem::path MakeupFolder() const;
    // Options of the type: its folder's sub-folders; 0 when the folder is missing.
    int OptionCount(MakeupLayerType type) const;
    MakeupRenderer& renderer();

    std::string typeName() const override { return "MakeupController"; }

private:
    void ClearItems();
    void LayOutItems();
    void SpawnTypes();
    void SpawnOptions();
    void HighlightChosen();
    void InitColorPanel(const MakeupLayer& layer, const LayerImages& images);
    engine::Routine FullRedraw();
    engine::Routine LightRedraw();

    std::unique_ptr<MakeupRenderer> renderer_;
    bool listening_ = false;
};

}  // namespace Velmorant::Avatars
