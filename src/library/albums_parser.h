#pragma once
// The account panel's album grid: page 1 when the list is switched on, further pages at the end of
// the grid, cells filled from the loaded list, an opened album handed to the content panel.
//
// Every reload starts a new list generation; page answers of an older generation are dropped, so
// a page asked for before a reload never lands on the new list. After an album is created the
// list reloads and the name field opens on the cell that shows that album (not simply the first
// cell filled); a failed reload forgets the album. A refused rename puts the title back only when
// no newer rename of the album was sent.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/album_list.h"
#include "backend/records/album_records.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/per_run.h"

class AlbumContentPanel;
class AlbumPUI;
class NewPullableGridController;
class PoolableElement;

class AlbumsParser : public AlbumList {
public:
    using AlbumRecord = std::shared_ptr<Backend::Album>;

    // Reload from page 1; true also opens the name field of the album RenameNext named.
    static inline engine::StaticEvent<bool> ExternalUpdateAlbums;
    static inline engine::StaticEvent<int64_t, bool> UpdateAlbumPublicState;
    // The album whose name field the next ExternalUpdateAlbums(true) opens.
    static void RenameNext(int64_t albumId) { renameNext.get() = albumId; }

    engine::Ref<NewPullableGridController> poolableGrid;
    engine::Ref<AlbumContentPanel> aContentPanel;

    void OnEnable() override;
    void OnDisable() override;

    void Clear() override;
    void SearchAlbums(const std::string& request = {});
    void LoadDefaultStickers() { SearchAlbums(); }
    void UpdateAlbums(bool startRenamingNewest);
    void LoadNextPage();
    void LoadStickersPage(int page);
    void FillAlbum(int index, PoolableElement* cell);
    void AlbumSelected(const AlbumRecord& album);
    void OnRenamingFinished(int64_t id, const std::string& newName, const AlbumRecord& album,
                            const std::string& previousTitle);

    const std::vector<AlbumRecord>& allLoadedlbumsList() const { return albums_; }
    const std::optional<Backend::Albums>& curentAlbums() const { return page_; }
    std::optional<int64_t> renamingAlbum() const { return renameId_; }

private:
    void ShowNewAlbums(const Backend::Albums& page);
    void OnError(const std::string& message);

    static inline engine::PerRun<std::optional<int64_t>> renameNext;

    std::vector<AlbumRecord> albums_;
    std::optional<Backend::Albums> page_;
    // The album whose cell opens its name field when filled.
    std::optional<int64_t> renameId_;
    uint64_t generation_ = 0;
    // The latest rename sent for each album; only its refusal puts the title back.
    std::map<int64_t, uint64_t> renameTickets_;
};
