/*
 * Fills a row of pooled cells from a saved list and keeps list, cells and file in step. Start
 * reads the file and hands the result to ShowStickersList, which hides the old cells, takes a cell
 * per entry and saves; PutStickerOnBeginning later moves or adds one entry at the front.
 * recentStickers and cells_ run in parallel by index, so a change to one has to be made to the
 * other, followed by ApplyCellOrder.
 */
#include "capture/editor/picker/recent_stickers_pool.h"

#include <algorithm>
#include <system_error>

#include "capture/editor/picker/recent_stickers_file.h"
#include "capture/editor/picker/sticker_ui.h"
#include "engine/core/clone_map.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/data/files.h"
#include "engine/data/paths.h"

void RecentStickersPool::Remap(const engine::CloneMap& map) {
    map.Remap(stickerTemplate);
    map.Remap(stickersParent);
    map.Remap(stickersScrollRect);
    for (auto& c : stickersPool) map.Remap(c);
}

std::filesystem::path RecentStickersPool::RecentFilePath() {
    if (recentFilePath_.empty()) {
        const auto folder = engine::Paths::persistentDataPath() / "RecentStickers";
        std::error_code ec;
        // A failure here is not reported; it shows up later as a missing file or a failed save.
        std::filesystem::create_directories(folder, ec);
        recentFilePath_ = folder / "recentStickers.json";
    }
    return recentFilePath_;
}

void RecentStickersPool::Start() {
    auto saved = GetRecentStickersFromSaving();
    engine::Log::Info("ShowStickersList(savedStickers); " + std::to_string(saved.size()));
    ShowStickersList(saved);
}

std::vector<Backend::Sticker> RecentStickersPool::GetRecentStickersFromSaving() {
    const auto path = RecentFilePath();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return {};
    const auto size = std::filesystem::file_size(path, ec);
    // The limit is 1 << 20 = 1048576 bytes, and a file of exactly that size is still read.
    if (ec || size > RecentStickersFile::kMaxFileBytes) {
        engine::Log::Warning("The recent stickers file is too large to read; the row starts empty");
        return {};
    }
    auto text = engine::files::ReadTextFile(path);
    if (!text) return {};
    engine::Log::Info("loaded json - " + *text);
    return RecentStickersFile::Read(*text);
}

void RecentStickersPool::SaveCurrentRecentList() {
    // An empty list is not written, so a file that could not be read stays on disk instead of
    // being overwritten from Start.
    if (recentStickers.empty()) return;
    const std::string text = RecentStickersFile::Write(recentStickers);
    engine::Log::Info("write json - " + text);
    std::string error;
    if (!engine::files::WriteFileAtomic(RecentFilePath(), text, &error))
        engine::Log::Warning("The recent stickers could not be saved: " + error);
}

void RecentStickersPool::Selected(const Backend::Sticker& sticker) {
    // The callback is read at click time, so it may be set after the cells are filled.
    if (onStickerSelected) onStickerSelected(sticker);
}

// Prefers a cell that is inactive and returns it that way: the caller has to activate it, or the
// next call hands out the same one.
StickerUI* RecentStickersPool::GetEmptySticker() {
    for (const auto& ref : stickersPool)
        if (ref && !ref->gameObject().activeSelf()) return ref.get();
    // Destroyed cells must go first: they would count towards maxStickersCount and could be the
    // front returned below.
    std::erase_if(stickersPool, [](const engine::Ref<StickerUI>& r) { return !r; });
    if (static_cast<int>(stickersPool.size()) < maxStickersCount && stickerTemplate) {
        auto& go = engine::GameObject::Instantiate(stickerTemplate->gameObject(), stickersParent.get(), false);
        if (auto* cell = go.GetComponent<StickerUI>()) {
            go.SetActive(false);
            stickersPool.emplace_back(cell);  // new cells join the pool
            return cell;
        }
        engine::Object::DestroyImmediate(&go);
    }
    // With no spare cell and none made, the first one is given out although it is showing an
    // entry.
    return stickersPool.empty() ? nullptr : stickersPool.front().get();
}

void RecentStickersPool::ApplyCellOrder() {
    for (size_t i = 0; i < cells_.size(); ++i)
        if (cells_[i]) cells_[i]->transform().SetSiblingIndex(static_cast<int>(i));
}

// The list must not be recentStickers itself, which is cleared before the loop reads the list.
void RecentStickersPool::ShowStickersList(const std::vector<Backend::Sticker>& list) {
    for (const auto& ref : stickersPool)
        if (ref) ref->gameObject().SetActive(false);
    recentStickers.clear();
    cells_.clear();
    for (const auto& sticker : list) {
        if (static_cast<int>(recentStickers.size()) >= maxStickersCount) break;
        StickerUI* cell = GetEmptySticker();
        if (!cell) break;
        cell->gameObject().SetActive(true);
        recentStickers.push_back(sticker);
        cells_.emplace_back(cell);
        // InitSticker copies the record, so it does not matter that this pointer goes stale when
        // the vector grows.
        cell->InitSticker(&recentStickers.back(), [this](const Backend::Sticker& s) { Selected(s); });
    }
    ApplyCellOrder();
    SaveCurrentRecentList();
}

void RecentStickersPool::PutStickerOnBeginning(const Backend::Sticker& sticker, bool updateSaving) {
    auto it = std::find_if(recentStickers.begin(), recentStickers.end(),
                           [&](const Backend::Sticker& s) { return s.id == sticker.id; });
    if (it == recentStickers.end()) {
        StickerUI* cell = nullptr;
        if (static_cast<int>(recentStickers.size()) + 1 >= maxStickersCount && !cells_.empty()) {
            // The oldest entry goes; its cell shows the new one.
            cell = cells_.back().get();
            cells_.pop_back();
            recentStickers.pop_back();
        }
        if (!cell) cell = GetEmptySticker();
        recentStickers.insert(recentStickers.begin(), sticker);
        if (cell) {
            cells_.insert(cells_.begin(), engine::Ref<StickerUI>(cell));
            cell->gameObject().SetActive(true);
            cell->InitSticker(&recentStickers.front(), [this](const Backend::Sticker& s) { Selected(s); });
        }
    } else {
        const size_t i = static_cast<size_t>(it - recentStickers.begin());
        // Moving index 2 turns a, b, c, d into c, a, b, d; the same turn on cells_ keeps each cell
        // with its entry without refilling it.
        std::rotate(recentStickers.begin(), it, it + 1);
        if (i < cells_.size()) std::rotate(cells_.begin(), cells_.begin() + static_cast<long>(i),
                                           cells_.begin() + static_cast<long>(i) + 1);
    }
    ApplyCellOrder();
    if (auto* scroll = stickersScrollRect.get()) scroll->SetHorizontalNormalizedPosition(0);
    if (updateSaving) SaveCurrentRecentList();
}
