#pragma once
// Everything that hangs on the head being built: its hairstyle and its morph accessory, both
// following the face through the head's virtual bones. Runs the hair panel: a row with the
// no-hair cell, the stored recent hairstyles and the search cell; the colour button and the
// shared colour picker for the hair colour; the library's hairstyle search over the builder.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "avatars/builder/face_parts.h"
#include "avatars/builder/recent_hairstyles.h"
#include "engine/core/component.h"
#include "engine/math/color.h"

namespace engine {
class GameObject;
class GltfImport;
class Material;
class Transform;
}  // namespace engine
namespace Velmorant::UI {
class ColorPickerController;
}
class SearchPanelController;
struct RecordingContent;

namespace Velmorant::Avatars {

class AvatarFaceBuilderCameraController;
class FaceBuilderController;
class PresetListItem;
class VirtualBones;

class ARFaceAccessoriesSpawner : public engine::Component {
public:
    // The first spawner; a later one destroys its own object.
    static ARFaceAccessoriesSpawner* Instance();

    // Scene settings.
    engine::Ref<engine::GameObject> panel;
    engine::Ref<PresetListItem> cellTemplate, searchCellTemplate;
    engine::Ref<engine::Transform> optionsContainer;
    engine::Ref<engine::GameObject> colorBtn;
    engine::Ref<SearchPanelController> searchPanel;
    engine::Ref<Velmorant::UI::ColorPickerController> colorPicker;
    std::vector<engine::Color> defaultHairColors;  // the first is the default hair colour
    engine::Ref<FaceBuilderController> faceBuilderController;
    std::vector<int64_t> DefaultHairstilesID;  // the head builder's preloaded hairstyles
    engine::Ref<AvatarFaceBuilderCameraController> cameraController;
    int maxRecentCount = 10;
    // The option preview generator, when there is one: follow the user's hair, recolour it, stop.
    std::function<void()> spawnPreviewHair, updatePreviewHairColor, cancelPreviews;

    engine::Color currentColor = engine::Color::black;
    int64_t currentHairID = -1;
    int64_t currentMorphAccessoriesID = -1;
    std::vector<engine::Ref<PresetListItem>> items;
    bool spawnLocked = false;

    // Panel.
    void ShowPanel(bool show);
    void SpawnHairstyleOptions();
    void OptionSelected(int64_t id);
    void OpenSearchHair(int64_t ignored = -1);
    void CloseSearchHair();
    void ExternalLoadHair(const RecordingContent& content);
    void InsertOption(int64_t id);

    // Colour.
    void SetColor(std::vector<std::optional<engine::Color>> colors);
    void PreviewColor(engine::Color color, int hair);
    void ResetColor();
    void ResetHairSettings() { currentHairID = -1; }
    engine::Color GetCurrentHairColor() const { return currentColor; }
    int64_t GetCurrentHairID() const { return currentHairID; }
    int64_t GetCurrentMorphAccessories() const { return currentMorphAccessoriesID; }

    // Loading onto the user's head. `loaded` runs once the model is on the head.
    void SpawnModel(FacePart part, std::optional<int64_t> id, std::function<void()> loaded = nullptr);
    // The model at `path` as hair; an empty path only clears the lock (`loaded` is not called).
    void SpawnModel(const std::filesystem::path& path, std::function<void()> loaded = nullptr);
    void SpawnModel(engine::GameObject* accessoryTemplate, engine::Material* ignored, bool morphAccessory);
    void SpawnMorphAccessorie(engine::GameObject* accessoryTemplate, int64_t morphID);
    void DestroyMorphAccessories();
    // The head's hair replaced by stored hairstyle `id` or the model file at `model`.
    void SpawnHairForPreviewGeneration(int64_t id, std::function<void()> loaded);
    void SpawnHairForPreviewGeneration(const std::filesystem::path& model, std::function<void()> loaded);

    const std::vector<int64_t>& recentHairstylesIDs() const { return recent_.ids(); }
    bool panelShown() const { return shown_; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    std::string typeName() const override { return "ARFaceAccessoriesSpawner"; }

private:
    PresetListItem& HairCell(int64_t id);
    void HairModelLoaded(const engine::GltfImport& import);
    void ClearItems();
    void Listen(bool on);
    engine::Transform* HeadRoot() const;
    VirtualBones* Bones() const;

    RecentHairstyles recent_;
    engine::Ref<PresetListItem> searchCell_;
    bool started_ = false;
    bool shown_ = false;
    bool searchOpen_ = false;
};

}  // namespace Velmorant::Avatars
