#pragma once
// The list of the mask's layers: one row a layer (its picture, a type icon, edit and delete), the
// delete question, and the panel that builds the rows from the document when it opens. Choosing a
// row opens that layer and closes the list; a confirmed delete removes the layer and rebuilds it.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/gui/image.h"
#include "engine/gui/selectable.h"
#include "facetracking/document/mask_document.h"

namespace MaskBuilder {

class MaskBuilderInstanceController;

class layerUI : public engine::Component {
public:
    engine::Ref<engine::RawImage> layerPreview;
    engine::Ref<engine::Image> layerIcon;
    std::vector<engine::Ref<engine::Sprite>> icons;  // by layer type; 0 the fallback
    engine::Ref<engine::Button> editBtn, deleteBtn;

    // Nothing without a record. The picture keeps its aspect at the element's height.
    void Initialize(const std::string& maskId, const LayerData* layer, int id, std::function<void(int)> onEdit,
                    std::function<void(int)> onDelete);
    void Deinitialize();
    int layerId() const { return id_; }
    // The row's picture: the layer's own, else the object's catalogue preview, else its surface.
    static engine::Texture* PictureOf(const LayerData& layer);

    void Remap(const engine::CloneMap& map) override;
    std::unique_ptr<engine::Component> Clone() const override { return CloneAs<layerUI>(); }
    std::string typeName() const override { return "layerUI"; }

private:
    int id_ = -1;
};

class maskBuilderDeletePanel : public engine::Component {
public:
    engine::Ref<engine::Button> deleteBtn, cancelBtn;
    engine::Ref<engine::GameObject> panel;

    // The buttons act once a showing: Delete calls onDelete(id), both hide the panel.
    void ShowPanel(int id, std::function<void(int)> onDelete);
    void HidePanel();
    bool shown() const { return panel && panel->activeSelf(); }

    void Start() override;
    std::string typeName() const override { return "maskBuilderDeletePanel"; }

private:
    int pendingId_ = -1;
    std::function<void(int)> onDelete_;
};

class masksLayerPanelControll : public engine::Component {
public:
    engine::Ref<engine::Transform> layersList;  // row container
    engine::Ref<engine::GameObject> rowTemplate;
    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::Button> toggleButton;
    engine::Ref<MaskBuilderInstanceController> maskBuilderInstanceC;
    engine::Ref<maskBuilderDeletePanel> deletePanel;
    std::vector<engine::Ref<layerUI>> layersUIElements;
    bool isOn = false;

    void TogglePanel();
    void ShowPanel();
    void HidePanel();
    // Rows for the layers in list order (none left over when the list is empty).
    void SpawnLayersUI();
    void ClearLayersUI();
    // The delete question for a row; a confirmed delete removes the layer and rebuilds the rows.
    void ShowDeletePanel(int id);

    void Start() override;
    void OnDisable() override;
    std::string typeName() const override { return "masksLayerPanelControll"; }
};

}  // namespace MaskBuilder
