#pragma once
// One tile of the builder's sticker search: loads and shows the sticker's small picture and, once
// it has loaded, hands its action that picture and the full-size address when pressed. A reused
// tile drops its picture at once; a load that answers for an earlier sticker is thrown away.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/gfx/texture2d.h"
#include "engine/gui/image.h"
#include "engine/gui/selectable.h"

namespace Backend {
class SearchRequestController;
}

namespace MasksBuilder {

class StickerUI : public engine::Component {
public:
    // Pictures larger than this on a side are refused.
    static constexpr int kMostPictureSide = 4096;

    engine::Ref<engine::Button> button;
    engine::Ref<engine::Image> image;
    engine::Ref<engine::GameObject> loader;
    engine::Ref<Backend::SearchRequestController> searchRequestController;
    std::function<void(engine::Texture*, const std::string&)> onSelected;
    engine::Ref<engine::Texture2D> texture2d;
    int64_t stickerID = 0;
    std::string _fullUrl;

    void ShowSticker(const std::string& smallUrl, std::function<void(engine::Texture*, const std::string&)> selected,
                     int64_t id, const std::string& fullUrl);
    void ClearSticker();
    void LoadTexture(const std::string& url);
    void SelectSticker();
    bool loading() const { return loading_; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override { ClearSticker(); }
    void Remap(const engine::CloneMap& map) override;
    std::unique_ptr<engine::Component> Clone() const override;
    std::string typeName() const override { return "MasksBuilder::StickerUI"; }

private:
    void Show(engine::Texture2D* picture);
    uint64_t ticket_ = 0;
    bool loading_ = false;
};

}  // namespace MasksBuilder
