/*
 * Holds the row's state in three lists that need telling apart: recentStickers has the entries,
 * cells_ the cells showing them, and stickersPool the cells available for reuse, hidden ones
 * included. Start loads the saved list, PutStickerOnBeginning adds a pick, and a click on a cell
 * reaches onStickerSelected.
 */
#pragma once
// The row of recently picked stickers, most recent first, kept in
// RecentStickers/recentStickers.json of the persistent folder.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backend/records/content_records.h"
#include "engine/core/component.h"
#include "engine/gui/scroll_rect.h"

class StickerUI;

class RecentStickersPool : public engine::Component {
public:
    std::vector<Backend::Sticker> recentStickers;  // its file's `collection`
    // Bounds both the cells GetEmptySticker makes and the entries ShowStickersList takes.
    int maxStickersCount = 15;
    std::vector<engine::Ref<StickerUI>> stickersPool;
    engine::Ref<StickerUI> stickerTemplate;
    engine::Ref<engine::Transform> stickersParent;
    engine::Ref<engine::ScrollRect> stickersScrollRect;
    std::function<void(const Backend::Sticker&)> onStickerSelected;

    RecentStickersPool() = default;
    // The entries, cells and callback are left out: they belong to the source row, and the copy
    // fills its own list in Start.
    RecentStickersPool(const RecentStickersPool& other)
        : Component(other), maxStickersCount(other.maxStickersCount), stickerTemplate(other.stickerTemplate),
          stickersParent(other.stickersParent), stickersScrollRect(other.stickersScrollRect) {}

    void Start() override;

    void PutStickerOnBeginning(const Backend::Sticker& sticker, bool updateSaving);
    void ShowStickersList(const std::vector<Backend::Sticker>& list);
    void SaveCurrentRecentList();
    std::vector<Backend::Sticker> GetRecentStickersFromSaving();
    // Null when no cell is left and none can be made.
    StickerUI* GetEmptySticker();
    std::filesystem::path RecentFilePath();
    // The cell showing each entry, in list order.
    const std::vector<engine::Ref<StickerUI>>& cells() const { return cells_; }

    void Remap(const engine::CloneMap& map) override;
    std::unique_ptr<engine::Component> Clone() const override { return CloneAs<RecentStickersPool>(); }
    std::string typeName() const override { return "RecentStickersPool"; }

private:
    void Selected(const Backend::Sticker& sticker);
    void ApplyCellOrder();

    std::filesystem::path recentFilePath_;
    std::vector<engine::Ref<StickerUI>> cells_;  // one per entry of recentStickers
};
