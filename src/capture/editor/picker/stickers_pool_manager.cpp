/*
 * Runs a text search for one grid and keeps the grid's cell count in step with the stickers
 * received so far. SearchStickers empties the grid and asks for page 1, ShowNewStickers stores the
 * answer, and the grid's fill notice leads back to FillSticker, which reads stickersList by index.
 * The end-of-list notice goes through LoadNextPage to LoadStickersPage, which appends. Because
 * cells are filled from stickersList, the list has to be updated before the grid is told its new
 * size.
 */
#include "capture/editor/picker/stickers_pool_manager.h"

#include <algorithm>

#include "capture/editor/picker/sticker_ui.h"
#include "engine/core/clone_map.h"
#include "engine/core/log.h"

void StickersPoolManager::Remap(const engine::CloneMap& map) {
    map.Remap(searchRequestController);
    map.Remap(infiniteScroll);
}

void StickersPoolManager::OnEnable() {
    OnDisable();  // the scene builder enables it again once its grid is set: listen once
    if (auto* grid = infiniteScroll.get()) {
        fillListener_ = grid->OnFill.Add([this](int i, PoolableElement* cell) { FillSticker(i, cell); }, this);
        endListener_ = grid->onEndListReached.Add([this] { LoadNextPage(); }, this);
    }
}

void StickersPoolManager::OnDisable() {
    if (auto* grid = infiniteScroll.get()) {
        grid->OnFill.Remove(fillListener_);
        grid->onEndListReached.Remove(endListener_);
    }
}

// The query, type and provider are read at the moment of the call, so curentProvider must be
// switched before asking.
void StickersPoolManager::Request(int page, std::function<void(const Backend::StickersJSON*)> onAnswer) {
    if (auto* search = searchRequestController.get())
        search->SearchAllStickers(searchRequest, stickerType, page, std::move(onAnswer), curentProvider);
}

void StickersPoolManager::SearchStickers(const std::string& query) {
    if (stickersJson) stickersJson->collection.clear();
    stickersList.clear();
    // The old cells must not be tapped while the new answer is on its way.
    if (auto* grid = infiniteScroll.get()) grid->Init(0);
    searchRequest = query;
    curentProvider = Backend::Provider::Velmorant;
    // A page still pending from the old query must not block the same page number of the new one.
    pendingPage_ = 0;
    engine::Ref<StickersPoolManager> self(this);
    Request(1, [self](const Backend::StickersJSON* page) {
        if (self) self->ShowNewStickers(page);
    });
}

void StickersPoolManager::ShowNewStickers(const Backend::StickersJSON* result) {
    if (!result) return;
    stickersJson = *result;
    stickersList = result->collection;
    // The provider test ends the chain: an empty answer from Giphy does not ask again but goes on
    // to AddStickersFromList.
    if (isGifGrid() && stickersList.empty() && curentProvider == Backend::Provider::Velmorant) {
        // Nothing of our own: only the GIF provider's first page is asked for.
        curentProvider = Backend::Provider::Giphy;
        engine::Ref<StickersPoolManager> self(this);
        Request(1, [self](const Backend::StickersJSON* page) {
            if (self) self->ShowNewStickers(page);
        });
        return;
    }
    AddStickersFromList(stickersList);
}

void StickersPoolManager::AddStickersFromList(const std::vector<Backend::Sticker>& list) {
    if (auto* grid = infiniteScroll.get()) grid->Init(static_cast<int>(list.size()));
    // A short list is topped up without waiting for the end notice: 12 stickers on page 1 of 3 ask
    // for page 2 at once.
    if (list.size() < 20) LoadNextPage();
}

void StickersPoolManager::LoadNextPage() {
    if (!stickersJson) return;
    if (isGifGrid() && curentProvider == Backend::Provider::Velmorant &&
        stickersJson->total_pages < stickersJson->current_page + 1) {
        // On page 2 of 2 the test 2 < 3 moves on to Giphy; the load is forced because the page
        // numbers in stickersJson still belong to the own provider.
        curentProvider = Backend::Provider::Giphy;
        LoadStickersPage(1, true);
        return;
    }
    LoadStickersPage(stickersJson->current_page + 1, false);
}

void StickersPoolManager::LoadStickersPage(int page, bool forceLoad) {
    if (!stickersJson || searchRequest.empty()) return;
    // A count of 0 pages means there is nothing more.
    const int total = std::max(1, stickersJson->total_pages);
    const int clamped = std::clamp(page, 1, total);
    // Past the last page the clamp lands on the current one: on page 3 of 3, a request for page 4
    // becomes 3 and stops here.
    if (clamped == stickersJson->current_page && !forceLoad) return;
    if (stickersJson->total_pages <= 0 && !forceLoad) return;
    // The grid's end notice and a short first page may both ask for the same page.
    if (!forceLoad && pendingPage_ == page && pendingProvider_ == curentProvider) return;
    pendingPage_ = page;
    pendingProvider_ = curentProvider;
    engine::Ref<StickersPoolManager> self(this);
    Request(page, [self](const Backend::StickersJSON* answer) {
        if (!self || !answer) return;
        self->pendingPage_ = 0;
        self->stickersJson = *answer;
        self->stickersList.insert(self->stickersList.end(), answer->collection.begin(), answer->collection.end());
        if (auto* grid = self->infiniteScroll.get()) grid->ExtendPool(static_cast<int>(answer->collection.size()));
    });
}

void StickersPoolManager::FillSticker(int index, PoolableElement* cell) {
    auto* sticker = dynamic_cast<StickerUI*>(cell);
    if (!sticker || index < 0 || index >= static_cast<int>(stickersList.size())) return;
    sticker->InitSticker(&stickersList[index], onStickerSelected);
}
