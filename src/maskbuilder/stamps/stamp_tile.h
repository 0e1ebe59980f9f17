#pragma once
// One tattoo tile of the stamp list: shows the stamp's preview and, when pressed, hands its
// action the stamp's full texture (loaded on demand).

#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/gui/image.h"
#include "engine/gui/selectable.h"
#include "maskbuilder/stamps/stamps_data.h"

namespace MasksBuilder {

class StampUIPrefab : public engine::Component {
public:
    engine::Ref<engine::Button> button;
    engine::Ref<engine::Image> image;
    engine::Ref<engine::GameObject> loader;
    std::function<void(engine::Texture*)> onSelected;
    stampObject* stampRef = nullptr;
    engine::Ref<engine::Texture> sTexture;

    void ShowStamp(engine::Texture* preview, std::function<void(engine::Texture*)> selected, stampObject* stamp);
    // Drops the action and the shown sprite.
    void ClearStamp();
    void SelectStamp();

    void OnEnable() override;
    void OnDisable() override;
    void Remap(const engine::CloneMap& map) override;
    std::unique_ptr<engine::Component> Clone() const override;
    std::string typeName() const override { return "StampUIPrefab"; }
};

}  // namespace MasksBuilder
