/*
 * Turns text, kind changes and tag taps into searches and shows the answers in a paged grid. Most
 * paths lead to SearchStickers, which settles the query and has Request send it to the avatar or
 * the sticker service. A first page comes back through ShowNewStickers and a further one through
 * AppendPage; the grid then draws its cells with FillSticker and asks for more with LoadNextPage.
 * The remembered query, the request serial and the default-result flags are shared by these steps,
 * so they are set before a call that may answer at once.
 */
#include "library/search/sticker3d_search_panel.h"

#include <algorithm>

#include "backend/avatars/avatar_requests.h"
#include "backend/search/sticker3d_request_controller.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/gui/text.h"
#include "library/preview/preview_panle_controller.h"
#include "library/search/object3d_ui.h"
#include "library/search/search_panel_controller.h"
#include "library/search/search_query.h"
#include "library/search/sticker3d_dl_ctrl.h"
#include "ui/grids/new_pullable_grid_controller.h"
#include "ui/input/custom_input_field.h"

using Backend::Object3d::Object3d;
using Backend::Stickers3DJSON;

namespace {
// Indexed by the numeric value of the search kind, so the order must follow the enum. Empty
// strings hold the places of kinds without a title.
const char* const kTabTitles[] = {"Models", "Components", "", "Masks", "", "Bodies", "Heads", "Animations", "Hair",
                                  "My Albums"};
}  // namespace

std::string Sticker3dSearchPanel::TabTitle(searchTypes type) {
    const auto i = static_cast<size_t>(type);
    return i < std::size(kTabTitles) ? kTabTitles[i] : "";
}

bool Sticker3dSearchPanel::isAvatarType(searchTypes type) {
    return type == searchTypes::avatarBodies || type == searchTypes::avatarHeads ||
           type == searchTypes::avatarAnimation || type == searchTypes::avatarHair;
}

// Depends on the current kind, so callers ask for it again after a kind change instead of keeping
// it.
std::string Sticker3dSearchPanel::GetDefaultSearchString() const {
    return isAvatarType(searchType) ? defaultAvatarSearch : defaultSearch;
}

std::string Sticker3dSearchPanel::FieldText() const {
    return searchInputField ? searchInputField->text() : std::string();
}

bool Sticker3dSearchPanel::noMatchesShown() const {
    return noMatchesText && noMatchesText->gameObject().activeSelf();
}

void Sticker3dSearchPanel::ShowNoMatches(bool shown) {
    if (auto* line = noMatchesText.get()) line->gameObject().SetActive(shown);
}

// ---- lifecycle ----

void Sticker3dSearchPanel::Awake() {
    // A second Awake must not add the listeners again, or each change and each page end would be
    // handled twice.
    if (bound_) return;
    bound_ = true;
    if (auto* grid = poolableGrid.get()) {
        grid->onEndListReached.Add(this, &Sticker3dSearchPanel::LoadNextPage);
        grid->OnFill.Add(this, &Sticker3dSearchPanel::FillSticker);
    }
    if (auto* field = searchInputField.get()) {
        field->onValueChanged.Add([this](std::string text) { DelayedSearch(text); }, this);
        // Ending the edit only reports the search to analytics; the search itself comes from the
        // value changes.
        field->onEndEdit.Add([this](std::string text) { OnEndEntering(text); }, this);
    }
}

void Sticker3dSearchPanel::OnEnable() {
    showingDefaultResults = false;
    // A query set before the panel opens is kept. OnDisable drops it, so a plain reopening starts
    // with the default.
    if (!searchRequest || searchRequest->empty()) searchRequest = GetDefaultSearchString();
    // Copied because SearchStickers rewrites searchRequest, while the report below uses the query
    // the panel opened with.
    const std::string query = *searchRequest;
    SearchStickers(query);
    FacebookInitializer::Search.RaiseIfExists(place, FacebookInitializer::SearchType::sticker,
                                              query.empty() ? GetDefaultSearchString() : query);
    if (auto* dl = DLCtrl.get()) dl->UnblockDL();
}

void Sticker3dSearchPanel::OnDisable() {
    if (delayedAction) StopRoutine(delayedAction);
    delayedAction = {};
    searchRequest.reset();
    ++serial_;  // answers still under way are dropped
    // With the serial moved on, the callbacks that clear this flag no longer get through, so it is
    // cleared here; left set, it would make LoadStickersPage refuse every page.
    firstPagePending_ = false;
    ClearResults();
}

// ---- searching ----

void Sticker3dSearchPanel::SetSearchType(searchTypes newType) {
    // Set before anything else, since both the default query and the service chosen in Request
    // depend on it. On an inactive panel the search is left to OnEnable.
    searchType = newType;
    ClearResults();
    if (!gameObject().activeInHierarchy()) return;
    std::string query = searchRequest.value_or("");
    if (query.empty()) query = GetDefaultSearchString();
    SearchStickers(query);
}

// Settles what is really searched. Outside the avatar kinds only a missing or empty query becomes
// the default; for avatar kinds an empty text field does so too, whatever query was passed.
void Sticker3dSearchPanel::SearchStickers(std::optional<std::string> query) {
    if (query) query = Library::CapQuery(*query);
    const std::string fallback = GetDefaultSearchString();
    // The flag marks default results standing in for a search that found nothing, so it ends with
    // the first query that differs from the default.
    if (query && forceShowDefault && *query != fallback) forceShowDefault = false;
    if (!isAvatarType(searchType)) {
        if (!query || query->empty()) {
            query = fallback;
            forceShowDefault = false;
        }
    } else if (!query || FieldText().empty()) {
        query = fallback;
        forceShowDefault = false;
    }
    // Set first: a repeated query may be answered inside the request call.
    searchRequest = *query;
    Request(*query, 1, true);
}

void Sticker3dSearchPanel::Request(const std::string& query, int page, bool firstPage) {
    const uint64_t serial = ++serial_;
    engine::Ref<Sticker3dSearchPanel> self(this);
    auto onLoaded = [self, serial, page, firstPage](const Stickers3DJSON& answer) {
        // The reference is tested first because the panel may have been destroyed while the
        // request was under way.
        if (!self || self->serial_ != serial) return;
        if (firstPage) {
            // Cleared before the answer is handled: an empty answer can send the default query
            // from inside ShowNewStickers, which sets the flag again for that new request.
            self->firstPagePending_ = false;
            self->ShowNewStickers(answer);
        } else {
            self->AppendPage(answer, page);
        }
    };
    auto onError = [self, serial](const std::string& message) {
        if (!self || self->serial_ != serial) return;
        self->firstPagePending_ = false;
        self->OnError(message);
    };
    if (isAvatarType(searchType)) {
        auto* avatars = Backend::Avatars::AvatarRequests::Instance();
        if (!avatars) return;
        if (firstPage) firstPagePending_ = true;
        avatars->SearchAvatars(query, page, std::move(onLoaded), std::move(onError), searchType);
        return;
    }
    auto* client = sticker3DRequestController.get();
    if (!client || query.empty()) return;  // the client never answers an empty query
    // Set before the call, because an answer given inside it clears the flag; setting it
    // afterwards would leave it on.
    if (firstPage) firstPagePending_ = true;
    client->Search3dStickers(query, page, std::move(onLoaded), std::move(onError), searchType);
}

// Each change restarts the wait, so changes at 0, 0.2 and 0.4 s lead to one search at about 0.9 s.
// Text that gives no query skips the wait and brings back the default results, unless they are
// already showing.
void Sticker3dSearchPanel::DelayedSearch(const std::string& text) {
    if (delayedAction) StopRoutine(delayedAction);
    delayedAction = {};
    auto query = Library::TypedQuery(text);
    if (!query) {
        ShowNoMatches(false);
        if (showingDefaultResults) return;
        LoadDefaultStickers();
        return;
    }
    delayedAction = StartRoutine(WaitAndSearch(std::move(*query)));
}

engine::Routine Sticker3dSearchPanel::WaitAndSearch(std::string query) {
    co_await engine::WaitForSeconds(kTypingDelay);
    // The wait is over, so the handle is dropped before searching and nobody tries to stop this
    // routine while it runs.
    delayedAction = {};
    SearchStickers(query);
}

void Sticker3dSearchPanel::OnEndEntering(const std::string& text) {
    using Type = FacebookInitializer::SearchType;
    // Stays empty for kinds without a matching analytics type, and then nothing is reported.
    std::optional<Type> kind;
    if (searchType == searchTypes::sticker3d) kind = Type::model;
    if (searchType == searchTypes::masks) kind = Type::mask;
    if (searchType == searchTypes::maskModel) kind = Type::maskComponent;
    if (kind) FacebookInitializer::Search.RaiseIfExists(place, *kind, text);
}

// ---- answers ----

void Sticker3dSearchPanel::ShowNewStickers(const Stickers3DJSON& page) {
    const std::string fallback = GetDefaultSearchString();
    // Comparing with the remembered query is enough, since Request lets through only the answer to
    // the latest request.
    const bool answeredDefault = searchRequest && *searchRequest == fallback;
    if (showingDefaultResults && answeredDefault && noMatchesShown()) return;  // the fallback stays
    if (!page.collection.empty()) {
        showingDefaultResults = answeredDefault;
        // Still set when these are the defaults standing in for a failed search, which keeps the
        // line above them.
        ShowNoMatches(forceShowDefault);
        allLoadedStickersList = page.collection;
        curentJson = page;
        // Counted here rather than taken from the answer, because LoadNextPage adds one to it.
        curentJson->currentPage = 1;
        // The grid comes after the list, because FillSticker reads its items from there by index.
        if (auto* grid = poolableGrid.get()) grid->Init(static_cast<int>(page.collection.size()));
        return;
    }
    // Nothing found for a typed query: keep the text, show the line over the default results. The
    // default query finding nothing ends there.
    const std::string field = FieldText();
    if (!answeredDefault && (fallback != field || !field.empty())) {
        // Set before the default search, whose answer may arrive inside the call and reads this
        // flag to keep the line shown.
        forceShowDefault = true;
        if (!showingDefaultResults) SearchStickers(fallback);
        ShowNoMatches(true);
        return;
    }
    if (showingDefaultResults && forceShowDefault) ShowNoMatches(true);
}

void Sticker3dSearchPanel::LoadNextPage() {
    if (!curentJson) return;
    LoadStickersPage(curentJson->currentPage + 1);
}

void Sticker3dSearchPanel::LoadStickersPage(int page) {
    if (!curentJson || firstPagePending_) return;  // a newer first page is on its way
    if (!searchRequest || searchRequest->empty()) searchRequest = GetDefaultSearchString();
    // Past the last page nothing is sent: on page 3 of 3, asking for 4 clamps to 3, which is the
    // current page. A total of 0 counts as 1, since clamp needs an upper bound no lower than the
    // lower one.
    const int clamped = std::clamp(page, 1, std::max(1, curentJson->total_pages));
    if (clamped == curentJson->currentPage) return;
    Request(*searchRequest, page, false);
}

void Sticker3dSearchPanel::AppendPage(const Stickers3DJSON& page, int asked) {
    // The latest answer replaces the page data, total included; only the items add up, in
    // allLoadedStickersList.
    curentJson = page;
    curentJson->currentPage = asked;
    allLoadedStickersList.insert(allLoadedStickersList.end(), page.collection.begin(), page.collection.end());
    if (auto* grid = poolableGrid.get()) grid->ExtendPool(static_cast<int>(page.collection.size()));
}

void Sticker3dSearchPanel::OnError(const std::string& message) {
    if (auto* dl = DLCtrl.get()) dl->UnblockDL();
    engine::Log::Error(message);
}

void Sticker3dSearchPanel::ClearResults() {
    // The grid is emptied before the list it draws from. FillSticker also ignores an index the
    // list no longer holds.
    if (auto* grid = poolableGrid.get()) grid->Init(0);
    allLoadedStickersList.clear();
    curentJson.reset();
}

// ---- cells and the preview ----

void Sticker3dSearchPanel::FillSticker(int index, PoolableElement* cell) {
    auto* result = dynamic_cast<Object3DUI*>(cell);
    if (!result || index < 0 || index >= static_cast<int>(allLoadedStickersList.size())) return;
    engine::Ref<Sticker3dSearchPanel> self(this);
    result->InitSticker(
        allLoadedStickersList[static_cast<size_t>(index)],
        [self](const Object3d& item, engine::Texture2D* texture) {
            if (self) self->StickerSelected(item, texture);
        },
        searchType);
}

void Sticker3dSearchPanel::StickerSelected(const Object3d& item, engine::Texture2D* previewTexture) {
    if (auto* preview = previewC.get()) {
        // A mask part opens in the mask builder, never in the room.
        preview->isMaskPartPreview = searchType == searchTypes::maskModel;
        engine::Ref<Sticker3dSearchPanel> self(this);
        preview->ShowPreviewPanel(
            item, previewTexture,
            [self] {
                if (self) self->UnhideResults();
            },
            [self](const Object3d& opened) {
                if (self) self->OpenItem(opened);
            },
            [self](const std::string& tag) {
                if (self) self->SearchByTag(tag);
            });
    }
    // The results come back through UnhideResults, which the preview received as a callback.
    if (auto* results = searchResultsPanel.get()) results->SetActive(false);
}

void Sticker3dSearchPanel::SearchByTag(const std::string& tag) {
    if (delayedAction) StopRoutine(delayedAction);
    delayedAction = {};
    const std::string query = Library::CapQuery(tag);
    // Filled without notifying, so no delayed search starts as well. It must come before
    // SearchStickers, which for avatar kinds drops the query when the field is empty.
    if (auto* field = searchInputField.get()) field->SetTextWithoutNotify(query);
    searchRequest = query;
    SearchStickers(query);
}

void Sticker3dSearchPanel::UnhideResults() {
    if (auto* results = searchResultsPanel.get()) results->SetActive(true);
}

void Sticker3dSearchPanel::OpenItem(const Object3d& item) {
    // Mask parts go to the mask builder's object layer, when one is attached.
    if (searchType == searchTypes::maskModel) {
        // Without an opener the search panel stays open; with one, it closes after the id is
        // handed over. Other kinds only close it.
        if (!maskModelOpener) return;
        maskModelOpener(item.id);
    }
    if (auto* frame = searchPanelC.get()) frame->HideSearchPanel();
}
