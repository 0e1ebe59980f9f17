#pragma once
// One grid of the sticker picker: searches the service, pages through the answers and fills the
// grid's cells. The GIF grid searches the own provider first and continues with the GIF provider
// from page 1 when the own results are empty or used up.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/records/content_records.h"
#include "backend/search/search_request_controller.h"
#include "engine/core/component.h"
#include "ui/grids/new_pullable_grid_controller.h"

class StickersPoolManager : public engine::Component {
public:
    engine::Ref<Backend::SearchRequestController> searchRequestController;
    Backend::StickerType stickerType = Backend::StickerType::Sticker;
    std::string searchRequest;
    Backend::Provider curentProvider = Backend::Provider::Velmorant;
    std::optional<Backend::StickersJSON> stickersJson;  // the last page received
    std::vector<Backend::Sticker> stickersList;
    engine::Ref<NewPullableGridController> infiniteScroll;
    std::function<void(const Backend::Sticker&)> onStickerSelected;

    StickersPoolManager() = default;
    StickersPoolManager(const StickersPoolManager& other)
        : Component(other), searchRequestController(other.searchRequestController), stickerType(other.stickerType),
          infiniteScroll(other.infiniteScroll) {}

    void OnEnable() override;
    void OnDisable() override;

    void SearchStickers(const std::string& query);
    void LoadNextPage();
    void LoadStickersPage(int page, bool forceLoad);
    void ShowNewStickers(const Backend::StickersJSON* result);
    void AddStickersFromList(const std::vector<Backend::Sticker>& list);
    void FillSticker(int index, PoolableElement* cell);

    void Remap(const engine::CloneMap& map) override;
    std::unique_ptr<engine::Component> Clone() const override { return CloneAs<StickersPoolManager>(); }
    std::string typeName() const override { return "StickersPoolManager"; }

private:
    bool isGifGrid() const { return stickerType == Backend::StickerType::Gif; }
    void Request(int page, std::function<void(const Backend::StickersJSON*)> onAnswer);

    engine::ListenerId fillListener_ = 0, endListener_ = 0;
    int pendingPage_ = 0;  // the page asked for and not answered yet
    Backend::Provider pendingProvider_ = Backend::Provider::Velmorant;
};
