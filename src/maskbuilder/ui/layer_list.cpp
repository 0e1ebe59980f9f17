/*
 * Builds the rows of the layer list from the document and routes their clicks back to it. Opening
 * the panel drops the old rows and clones the template for each layer, giving the row its list
 * index as the id its callbacks pass on. Edit goes straight to the document, while delete waits in
 * the question panel until it is confirmed. Ids are list positions, so a deletion shifts the later
 * ones and the rows must be rebuilt after it.
 */
#include "maskbuilder/ui/layer_list.h"

#include "engine/core/clone_map.h"
#include "engine/core/game_object.h"
#include "engine/gui/rect_transform.h"
#include "maskbuilder/document/mask_builder_instance.h"

namespace MaskBuilder {

// Null when none of the three is set, so the caller tests the result.
engine::Texture* layerUI::PictureOf(const LayerData& layer) {
    if (layer.layerPreview) return layer.layerPreview.get();
    if (layer.objectPreview) return layer.objectPreview.get();
    return layer.layerTexture.get();
}

// icons is left out, so a cloned row keeps using the template's sprites.
void layerUI::Remap(const engine::CloneMap& map) {
    map.Remap(layerPreview);
    map.Remap(layerIcon);
    map.Remap(editBtn);
    map.Remap(deleteBtn);
}

void layerUI::Initialize(const std::string&, const LayerData* layer, int id, std::function<void(int)> onEdit,
                         std::function<void(int)> onDelete) {
    if (!layer) return;
    id_ = id;
    if (layerIcon && !icons.empty()) {
        // With four icons, type 3 picks icons[3], while 0, 4 and -1 fall back to icons[0]. The
        // lower bound is tested before the cast, which would turn a negative type into a huge
        // index.
        const bool known = layer->type >= 1 && static_cast<size_t>(layer->type) < icons.size();
        layerIcon->SetSprite(icons[known ? static_cast<size_t>(layer->type) : 0].get());
    }
    engine::Texture* picture = PictureOf(*layer);
    if (layerPreview && picture) {
        layerPreview->texture = picture;
        if (auto* rect = engine::AsRectTransform(layerPreview->transform()); rect && picture->height() > 0) {
            const float h = rect->rect().height;
            // A 200 by 100 picture in an element 50 high becomes 50 * 200 / 100 = 100 wide.
            rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal,
                                            h * static_cast<float>(picture->width()) / static_cast<float>(picture->height()));
        }
    }
    if (editBtn) {
        // Drops the listeners of an earlier Initialize, so one click does not run two callbacks.
        editBtn->onClick.Clear();
        editBtn->onClick.Add([id, onEdit] { if (onEdit) onEdit(id); }, this);
    }
    if (deleteBtn) {
        deleteBtn->onClick.Clear();
        deleteBtn->onClick.Add([id, onDelete] { if (onDelete) onDelete(id); }, this);
    }
}

void layerUI::Deinitialize() {
    if (layerPreview) engine::Object::DestroyImmediate(&layerPreview->gameObject());
}

void maskBuilderDeletePanel::Start() {
    engine::Ref<maskBuilderDeletePanel> self(this);
    if (deleteBtn)
        deleteBtn->onClick.Add(
            [self] {
                if (!self || !self->shown()) return;
                // Callback and id are taken out first because HidePanel resets them to null and
                // -1. The action runs last, when the question is already closed.
                auto action = std::move(self->onDelete_);
                const int id = self->pendingId_;
                self->HidePanel();
                if (action) action(id);
            },
            this);
    if (cancelBtn)
        cancelBtn->onClick.Add(
            [self] {
                if (self) self->HidePanel();
            },
            this);
}

void maskBuilderDeletePanel::ShowPanel(int id, std::function<void(int)> onDelete) {
    pendingId_ = id;
    onDelete_ = std::move(onDelete);
    if (panel) panel->SetActive(true);
}

void maskBuilderDeletePanel::HidePanel() {
    onDelete_ = nullptr;
    pendingId_ = -1;
    if (panel) panel->SetActive(false);
}

void masksLayerPanelControll::Start() {
    engine::Ref<masksLayerPanelControll> self(this);
    if (toggleButton)
        toggleButton->onClick.Add(
            [self] {
                if (self) self->TogglePanel();
            },
            this);
}

void masksLayerPanelControll::OnDisable() {
    if (isOn) HidePanel();
}

void masksLayerPanelControll::TogglePanel() { isOn ? HidePanel() : ShowPanel(); }

void masksLayerPanelControll::ShowPanel() {
    SpawnLayersUI();
    if (panel) panel->SetActive(true);
    isOn = true;
}

void masksLayerPanelControll::HidePanel() {
    // Closing the list also withdraws an open delete question together with its callback.
    if (deletePanel) deletePanel->HidePanel();
    if (panel) panel->SetActive(false);
    isOn = false;
}

void masksLayerPanelControll::ClearLayersUI() {
    // A row that is already destroyed gives null here and is skipped.
    for (auto& row : layersUIElements)
        if (auto* r = row.get()) {
            r->Deinitialize();
            engine::Object::DestroyImmediate(&r->gameObject());
        }
    layersUIElements.clear();
}

void masksLayerPanelControll::SpawnLayersUI() {
    // Clearing comes before the early return, so a missing document leaves no old rows behind.
    ClearLayersUI();
    if (!maskBuilderInstanceC || !rowTemplate || !layersList) return;
    engine::Ref<masksLayerPanelControll> self(this);
    engine::Ref<MaskBuilderInstanceController> document = maskBuilderInstanceC;
    const auto& layers = document->GetLayers();
    for (size_t i = 0; i < layers.size(); ++i) {
        auto& copy = engine::GameObject::Instantiate(*rowTemplate, layersList.get());
        copy.SetName("Layer-" + std::to_string(i));
        copy.SetActive(true);
        auto* row = copy.GetComponent<layerUI>();
        if (!row) continue;
        row->Initialize(
            "tmp", layers[i].get(), static_cast<int>(i),
            [self, document](int id) {
                // Both references are tested at the click, since the row's callbacks may outlast
                // either object.
                if (document) document->EditLayer(id);
                if (self) self->HidePanel();
            },
            [self](int id) {
                if (self) self->ShowDeletePanel(id);
            });
        layersUIElements.emplace_back(row);
    }
}

void masksLayerPanelControll::ShowDeletePanel(int id) {
    if (!deletePanel) return;
    engine::Ref<masksLayerPanelControll> self(this);
    deletePanel->ShowPanel(id, [self](int layer) {
        if (!self) return;
        auto* document = self->maskBuilderInstanceC.get();
        if (document) document->DeleteLayer(layer);
        // Once the last layer is gone the list closes. Otherwise the rows are respawned to
        // renumber them: after deleting layer 1 of three, the old row 2 must carry id 1. A closed
        // list is left alone, as ShowPanel spawns the rows anyway.
        if (!document || document->GetLayers().empty()) {
            self->ClearLayersUI();
            self->HidePanel();
        }
        else if (self->isOn)
            self->SpawnLayersUI();
    });
}

}  // namespace MaskBuilder
