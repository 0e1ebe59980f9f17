#pragma once
// The document under construction: its layers (shared, so editors and delayed work hold weak
// references and check that a layer is still in the document) and the record written for a save.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "facetracking/document/mask_document.h"

namespace MaskBuilder {

class MaskBuilderInstanceController : public engine::Component {
public:
    // A new empty document (id -1, version 3, uv version 2); the old one's layers are released.
    void CreateNewMask();
    void AddLayer(std::shared_ptr<LayerData> layer);
    // Nothing for an id outside 0..count-1.
    void UpdateLayer(std::shared_ptr<LayerData> layer, int id);
    // Removes the layer (a texture layer's surface cleared through onTextureLayerDeleted first), then
    // raises onLayersChanged.
    void DeleteLayer(int id);
    std::function<void(int textureLayer)> onTextureLayerDeleted;
    std::function<void()> onLayersChanged;
    const std::vector<std::shared_ptr<LayerData>>& GetLayers() const { return layers_; }
    std::shared_ptr<LayerData> HasTextureLayerOfType(int type) const;
    // The saved texture of the last layer of that type, or none.
    engine::Texture2D* GetSavedTexture(int type) const;
    bool Contains(const std::shared_ptr<LayerData>& layer) const;
    void DestroyMask();
    // Opens a layer for editing: an object layer through editObjectLayer (its id), a texture layer
    // through editTextureLayer (its type). Nothing for an id outside the list.
    void EditLayer(int id);
    std::function<void(int)> editObjectLayer, editTextureLayer;
    // Every object layer's renderers (both lists) to their own materials (true) or see-through (false).
    void SwitchAllMats(bool toDefault);
    // While a layer is edited (a new object layer, a texture panel) the object layers are see-through.
    void StartLayerEditor() { SwitchAllMats(false); }
    void ExitEditMode() { SwitchAllMats(true); }
    // The record written by a save: the document's fields and a copy of each layer.
    newMaskData currMaskData() const;

    void OnDestroy() override { DestroyMask(); }
    std::string typeName() const override { return "MaskBuilderInstanceController"; }

private:
    static void ClearLayerData(LayerData& layer);
    newMaskData header_;
    std::vector<std::shared_ptr<LayerData>> layers_;
};

}  // namespace MaskBuilder
