/*
 * Ties the components of the materials step together by references. The setup controller holds the
 * list; the list creates entries that point back to it; the settings controller listens to the
 * list's event and keeps its own copy of the selection. StickerMaterial objects are shared by
 * pointer between the entries, the selection and that copy, so an edit in one place is seen in the
 * others. Start binds the widgets, and the list needs Initialize before Fill.
 */
#pragma once
// The materials step of the 3D-sticker scene: the list of the model's materials (one entry per
// renderer; select one, or all), the settings panel for the selection (shading, transparency,
// metallic, smoothness, colour, base and normal texture; mixed values marked), and the sliding
// panel that holds both. Edits change only the live materials of the loaded model.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/gui/image.h"
#include "engine/gui/rect_transform.h"
#include "engine/gui/selectable.h"
#include "engine/gui/slider.h"
#include "engine/gui/text.h"
#include "engine/gui/toggle.h"
#include "sticker3d/sticker_material.h"
#include "sticker3d/sticker_texture.h"

namespace Sticker3D {

struct StickerData;
class MaterialSelectionUIController;
class TexturesPanelController;

// One row of the list. It is made by the static Initialize on a copied object and keeps no
// selection state of its own beyond its toggle.
class MaterialSelectionObjectController : public engine::Component {
public:
    // Label colours for an entry that is on or off, as 0-255 values scaled to 0-1: 156 / 255.f is
    // about 0.612.
    static constexpr engine::Color kOnColor{3 / 255.f, 156 / 255.f, 52 / 255.f, 1};
    static constexpr engine::Color kOffColor{109 / 255.f, 125 / 255.f, 137 / 255.f, 1};

    std::shared_ptr<StickerMaterial> material;
    // Not owned; the list sets it through Initialize and has to outlive the entry. When null, a
    // click only recolours the label.
    MaterialSelectionUIController* materialSelectionUIController = nullptr;

    static MaterialSelectionObjectController& Initialize(engine::GameObject& object,
                                                         std::shared_ptr<StickerMaterial> material,
                                                         MaterialSelectionUIController& list);
    // Activate and Deactivate go through the toggle's event and so change the list's selection;
    // the silent pair changes the look alone.
    void Activate();
    void Deactivate();
    void ActivateSilently();
    void DeactivateSilently();
    engine::Toggle* toggle();
    engine::Text* text();

    std::unique_ptr<Component> Clone() const override { return CloneAs<MaterialSelectionObjectController>(); }
    std::string typeName() const override { return "MaterialSelectionObjectController"; }

private:
    void Changed(bool on);
    void Recolour();
    engine::Ref<engine::Toggle> toggle_;
    engine::Ref<engine::Text> text_;
    bool bound_ = false;
};

class MaterialSelectionUIController : public engine::Component {
public:
    using Selection = std::vector<std::shared_ptr<StickerMaterial>>;

    // Passes the list's own vector by reference, so a listener that keeps the selection has to
    // copy it.
    engine::Event<Selection&> OnSelectedMaterialsChanged;
    engine::Ref<engine::GameObject> parent;
    engine::Ref<engine::GameObject> entryTemplate;
    engine::Ref<engine::Button> selectAllBtn;
    // The methods here leave it empty, with one material or with one per entry; a part such as two
    // of three does not arise from them.
    Selection selectedMaterials;
    std::vector<engine::Ref<MaterialSelectionObjectController>> uiMaterials;
    // Not owned: stored by Initialize and read by Fill, so it has to stay alive between the two.
    StickerData* stickerData = nullptr;
    // Shared with the materials and the texture panel: the model's textures and picked images.
    std::shared_ptr<StickerTextureList> textures = std::make_shared<StickerTextureList>();

    void Start() override;
    // Empties the list and the selection.
    void Initialize(StickerData* data);
    // One entry per renderer of the data's loaded model; the model's textures as borrowed records.
    void Fill();
    void SelectMaterial(MaterialSelectionObjectController& entry);
    void RemoveMaterialFromSelection(MaterialSelectionObjectController& entry);
    void SelectAll();

    std::unique_ptr<Component> Clone() const override { return CloneAs<MaterialSelectionUIController>(); }
    std::string typeName() const override { return "MaterialSelectionUIController"; }

private:
    bool bound_ = false;
};

class StickerMaterialSettingsUIController : public engine::Component {
public:
    // Opens a colour dialog at a colour; calls back with an accepted colour only.
    using ColorDialog = std::function<void(const engine::Color& start, std::function<void(const engine::Color&)>)>;

    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::Toggle> shadingToggle;
    engine::Ref<engine::GameObject> shadingNotSpecifiedImg;
    engine::Ref<engine::Button> baseTextureBtn;
    engine::Ref<engine::RawImage> baseTexturePreview;
    engine::Ref<engine::GameObject> baseTextureNotSpecified;
    // This row and the transparent, metallic and smooth ones show while the selection is lit or
    // its shading is mixed.
    engine::Ref<engine::GameObject> normalTextureParent;
    engine::Ref<engine::Button> normalTextureBtn;
    engine::Ref<engine::RawImage> normalTexturePreview;
    engine::Ref<engine::GameObject> normalTextureNotSpecified;
    engine::Ref<engine::Button> colorBtn;
    engine::Ref<engine::Graphic> colorPreview;
    engine::Ref<engine::GameObject> colorNotSpecifiedImg;
    engine::Ref<engine::GameObject> transparentParent;
    engine::Ref<engine::Toggle> transparentToggle;
    engine::Ref<engine::GameObject> transparentNotSpecifiedImg;
    engine::Ref<engine::GameObject> metallicParent;
    engine::Ref<engine::Slider> metallicSlider;
    engine::Ref<engine::GameObject> metallicNotSpecifiedImg;
    engine::Ref<engine::GameObject> smoothParent;
    engine::Ref<engine::Slider> smoothSlider;
    engine::Ref<engine::GameObject> smoothNotSpecifiedImg;
    // Shown in a texture preview when the ids differ or the shared id has no record.
    engine::Ref<engine::Texture> notSpecifiedTexture;
    engine::Ref<TexturesPanelController> texturesPanelController;
    ColorDialog colorPicker;

    MaterialSelectionUIController::Selection selectedMaterials;
    engine::Ref<MaterialSelectionUIController> materialSelectionUIController;

    void Start() override;
    void OnDestroy() override;
    void MaterialSelectionChanged(MaterialSelectionUIController::Selection& selection);
    // The colour shared by the selection, or white when they differ.
    engine::Color SelectionColor() const;
    void OpenColorDialog();
    // True sets the normal texture, false the base texture.
    void OpenTextures(bool normal);

    std::unique_ptr<Component> Clone() const override { return CloneAs<StickerMaterialSettingsUIController>(); }
    std::string typeName() const override { return "StickerMaterialSettingsUIController"; }

private:
    template <class Apply>
    void ForEachSelected(Apply apply);
    bool bound_ = false;
};

class StickerMaterialSetupUIController : public engine::Component {
public:
    // Anchors of the moving panel as fractions of its parent. Both places are 0.22 high (0.3 -
    // 0.08 and 0.115 + 0.105), so a slide moves the panel without resizing it; minimised, its
    // lower 0.105 lies outside the parent.
    static constexpr engine::Vector2 kOpenedMin{0, 0.08f}, kOpenedMax{1, 0.3f};
    static constexpr engine::Vector2 kMinimisedMin{0, -0.105f}, kMinimisedMax{1, 0.115f};

    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::RectTransform> movingPanel;
    engine::Ref<engine::Button> minimizePanelBtn, openClosePanelBtn;
    float panelOpenTime = 1;
    engine::Ref<MaterialSelectionUIController> list;

    void Start() override;
    void OpenPanel(StickerData* data);
    void ClosePanel();
    void ShowPanelOpened();
    void ToggleOpen();
    void Slide(bool open);

    std::unique_ptr<Component> Clone() const override { return CloneAs<StickerMaterialSetupUIController>(); }
    std::string typeName() const override { return "StickerMaterialSetupUIController"; }

private:
    // The slide now running, if there is one; starting another, closing or jumping to the opened
    // place stops it first.
    engine::RoutineHandle slide_;
    bool bound_ = false;
};

}  // namespace Sticker3D
