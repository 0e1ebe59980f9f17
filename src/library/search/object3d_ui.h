#pragma once
// A result cell of the library search: the item's still preview from the content store and a tap
// that hands on the item with the texture shown. A late preview for an item the cell no longer
// shows is dropped.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "backend/records/content_records.h"
#include "backend/search/search_types.h"
#include "ui/grids/poolable_element.h"

namespace engine {
class Button;
class RawImage;
class Texture2D;
}  // namespace engine

class Object3DUI : public PoolableElement {
public:
    using Selected = std::function<void(const Backend::Object3d::Object3d&, engine::Texture2D*)>;

    engine::Ref<engine::RawImage> image;
    engine::Ref<engine::Button> mainButton;
    int64_t id = 0;
    Selected onSelected;
    Backend::Object3d::Object3d currentObject3D;

    Object3DUI() = default;
    // A copy takes the scene references; no item, texture or callback.
    Object3DUI(const Object3DUI& other) : PoolableElement(other), image(other.image), mainButton(other.mainButton) {}

    void InitSticker(const Backend::Object3d::Object3d& item, Selected selected, Backend::SearchTypes searchType);
    void MainButtonOnClick();
    bool CheckIfSaved() const;
    void Clear();
    engine::Texture2D* shownTexture() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    std::unique_ptr<engine::Component> Clone() const override { return CloneAs<Object3DUI>(); }
    void Remap(const engine::CloneMap& map) override;
    std::string typeName() const override { return "Object3DUI"; }

private:
    void TextureReceived(engine::Texture2D* texture, int64_t forId);
    engine::Ref<engine::Texture2D> texture_;  // shown and owned
    bool hasItem_ = false;
};
