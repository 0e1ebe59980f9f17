/*
 * Keeps the mask being edited as a header plus an ordered list of shared layers. A layer's id is
 * its index in layers_, so ids change when an earlier layer is deleted. Layers that are replaced,
 * deleted or dropped with the mask go through ClearLayerData, which destroys their scene objects
 * and textures. Editing fades the other layers' objects, and adding or updating a layer brings the
 * default materials back.
 */
#include "maskbuilder/document/mask_builder_instance.h"

#include "engine/core/game_object.h"

namespace MaskBuilder {

void MaskBuilderInstanceController::CreateNewMask() {
    DestroyMask();
    header_ = newMaskData{};
    header_.id = -1;
    header_.maskDataVersion = 3;
    header_.UVversion = 2;
}

void MaskBuilderInstanceController::AddLayer(std::shared_ptr<LayerData> layer) {
    if (layer) layers_.push_back(std::move(layer));
    // Runs for a null layer too, so such a call only ends the fading.
    SwitchAllMats(true);
}

void MaskBuilderInstanceController::UpdateLayer(std::shared_ptr<LayerData> layer, int id) {
    if (!layer || id < 0 || id >= static_cast<int>(layers_.size())) return;
    // The same layer may be handed back after an edit; its objects are still in use then, so only
    // a different layer is cleared.
    if (layers_[static_cast<size_t>(id)] != layer) ClearLayerData(*layers_[static_cast<size_t>(id)]);
    layers_[static_cast<size_t>(id)] = std::move(layer);
    SwitchAllMats(true);
}

void MaskBuilderInstanceController::DeleteLayer(int id) {
    if (id < 0 || id >= static_cast<int>(layers_.size())) return;
    // This copy of the pointer keeps the layer alive through the callback and the erase.
    const std::shared_ptr<LayerData> layer = layers_[static_cast<size_t>(id)];
    if (layer->type != 1 && onTextureLayerDeleted) onTextureLayerDeleted(layer->textureLayer);
    ClearLayerData(*layer);
    layers_.erase(layers_.begin() + id);
    // Raised after the erase, so listeners see the new indices: deleting 1 of four layers turns 2
    // and 3 into 1 and 2.
    if (onLayersChanged) onLayersChanged();
}

std::shared_ptr<LayerData> MaskBuilderInstanceController::HasTextureLayerOfType(int type) const {
    for (const auto& layer : layers_)
        if (layer->type == type) return layer;
    return nullptr;
}

engine::Texture2D* MaskBuilderInstanceController::GetSavedTexture(int type) const {
    // Searches from the end, so the latest layer of the type decides, even if its texture is null;
    // HasTextureLayerOfType returns the first.
    for (auto it = layers_.rbegin(); it != layers_.rend(); ++it)
        if ((*it)->type == type) return (*it)->layerTexture.get();
    return nullptr;
}

bool MaskBuilderInstanceController::Contains(const std::shared_ptr<LayerData>& layer) const {
    for (const auto& l : layers_)
        if (l == layer) return true;
    return false;
}

void MaskBuilderInstanceController::ClearLayerData(LayerData& layer) {
    for (auto* object : {layer.layerObject.get(), layer.layerObject_mirrored.get()})
        if (object) engine::Object::Destroy(object);
    for (auto* list : {&layer.matControlls, &layer.matControlls_mirrored}) {
        // Each control releases its materials before the list that holds it is emptied.
        for (auto& c : *list) c.ClearMats();
        list->clear();
    }
    if (auto* preview = layer.layerPreview.get()) engine::Object::Destroy(preview);
    layer.layerPreview = {};
    if (auto* texture = layer.layerTexture.get()) engine::Object::Destroy(texture);
    layer.layerTexture = {};
}

void MaskBuilderInstanceController::EditLayer(int id) {
    if (id < 0 || id >= static_cast<int>(layers_.size())) return;
    const std::shared_ptr<LayerData> edited = layers_[static_cast<size_t>(id)];
    if (edited->type == 1) {
        // Object layers are opened by index, texture layers by their type.
        if (editObjectLayer) editObjectLayer(id);
    } else if (editTextureLayer) {
        editTextureLayer(edited->type);
    }
    // The other layers' objects fade while this one is edited.
    for (const auto& layer : layers_)
        if (layer != edited)
            for (auto& c : layer->matControlls) c.SwitchMats(false);
}

void MaskBuilderInstanceController::SwitchAllMats(bool toDefault) {
    for (const auto& layer : layers_) {
        if (layer->type != 1) continue;
        for (auto* list : {&layer->matControlls, &layer->matControlls_mirrored})
            for (auto& c : *list) c.SwitchMats(toDefault);
    }
}

void MaskBuilderInstanceController::DestroyMask() {
    for (auto& layer : layers_) ClearLayerData(*layer);
    layers_.clear();
}

newMaskData MaskBuilderInstanceController::currMaskData() const {
    // Layers are appended to a copy of the header, so repeated calls do not pile them up in
    // header_.
    newMaskData document = header_;
    for (const auto& layer : layers_) document.layers.push_back(*layer);
    return document;
}

}  // namespace MaskBuilder
