#pragma once
// The library search: a text field, a paged grid of result cells and a no-matches line, searching
// the service's 3D media (models, masks, mask parts) or avatar components by kind and text, and
// handing a tapped result to the item preview.
//
// Typing is debounced by 0.5 s and short texts are padded (search_query.h). A typed query without
// results keeps the text, shows the no-matches line and falls back to the default query's results.
// Every request carries the panel's serial; an answer whose serial is no longer the latest is
// dropped, so a late page of an older query never replaces or extends newer results. The loaded
// list changes only together with the grid: a first page replaces both, a further page extends both.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/records/content_records.h"
#include "backend/search/search_types.h"
#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "backend/analytics/facebook_initializer.h"

namespace engine {
class GameObject;
class Text;
class Texture2D;
}  // namespace engine
namespace Backend {
class Sticker3DRequestController;
}
class CustomInputField;
class NewPullableGridController;
class PoolableElement;
class PreviewPanleController;
class SearchPanelController;
class sticker3dDLCtrl;

class Sticker3dSearchPanel : public engine::Component {
public:
    using searchTypes = Backend::SearchTypes;
    static constexpr double kTypingDelay = 0.5;  // seconds

    engine::Ref<Backend::Sticker3DRequestController> sticker3DRequestController;
    engine::Ref<CustomInputField> searchInputField;
    engine::Ref<engine::Text> noMatchesText;
    std::string defaultSearch = "by";
    std::string defaultAvatarSearch;
    engine::Ref<NewPullableGridController> poolableGrid;
    engine::Ref<sticker3dDLCtrl> DLCtrl;
    engine::Ref<PreviewPanleController> previewC;
    engine::Ref<engine::GameObject> searchResultsPanel;
    engine::Ref<SearchPanelController> searchPanelC;
    // Opens a mask part (kind maskModel) by its id; set by the mask builder's scene.
    std::function<void(int64_t)> maskModelOpener;
    std::vector<Backend::Object3d::Object3d> allLoadedStickersList;
    std::optional<Backend::Stickers3DJSON> curentJson;
    std::optional<std::string> searchRequest;
    searchTypes searchType = searchTypes::sticker3d;
    FacebookInitializer::SearchPlace place = FacebookInitializer::SearchPlace::camera;
    bool forceShowDefault = false;
    bool showingDefaultResults = false;
    engine::RoutineHandle delayedAction;

    // The tab title of a kind (empty for kinds without one).
    static std::string TabTitle(searchTypes type);
    static bool isAvatarType(searchTypes type);
    std::string GetDefaultSearchString() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void SetSearchType(searchTypes newType);
    void SearchStickers(std::optional<std::string> query);
    void DelayedSearch(const std::string& text);
    void OnEndEntering(const std::string& text);
    void LoadNextPage();
    void LoadStickersPage(int page);
    void ShowNewStickers(const Backend::Stickers3DJSON& page);
    void FillSticker(int index, PoolableElement* cell);
    void StickerSelected(const Backend::Object3d::Object3d& item, engine::Texture2D* previewTexture);
    void SearchByTag(const std::string& tag);
    void UnhideResults();
    void OpenItem(const Backend::Object3d::Object3d& item);
    void LoadDefaultStickers() { SearchStickers(GetDefaultSearchString()); }
    void ClearResults();
    void OnError(const std::string& message);

    bool noMatchesShown() const;
    // The serial of the latest request; answers of older ones are dropped.
    uint64_t requestSerial() const { return serial_; }

    std::string typeName() const override { return "Sticker3dSearchPanel"; }

private:
    engine::Routine WaitAndSearch(std::string query);
    void ShowNoMatches(bool shown);
    std::string FieldText() const;
    // Sends a page request of the current kind; the answer goes to onPage only while it is the
    // latest request.
    void Request(const std::string& query, int page, bool firstPage);
    void AppendPage(const Backend::Stickers3DJSON& page, int asked);

    uint64_t serial_ = 0;
    bool firstPagePending_ = false;
    bool bound_ = false;
};
