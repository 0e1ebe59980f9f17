/*
 * Fetches pages of 3D items, or one item by id, and hands the parsed records to callbacks.
 * Searches and album listings both go through StartListRequest to RequestPage and share
 * searchCoroutine, so either kind replaces the other while it runs. The keepAsLast flag decides
 * whether a page is stored in currentJson, which Search3dStickers consults before sending a
 * request. Item requests leave that handle and the stored page alone.
 */
#include "backend/search/sticker3d_request_controller.h"

#include "backend/endpoint/service_request.h"
#include "backend/endpoint/sticker_loading_data.h"
#include "backend/records/content_id.h"
#include "engine/core/game_object.h"
#include "engine/data/json.h"
#include "engine/net/web_request.h"

namespace Backend {
namespace {

template <class F, class... Args>
void Call(const F& callback, Args&&... args) {
    if (callback) callback(std::forward<Args>(args)...);
}

// The query parameters that a search tab stands for; extraKey, when present, is sent with the
// value "true".
struct KindQuery {
    const char* type;
    const char* extraKey;  // null for none
};

// Tabs without a case of their own, such as stickerAndMask or avatarHair, search media_3d with no
// extra flag.
KindQuery QueryFor(SearchTypes kind) {
    switch (kind) {
        case SearchTypes::sticker3d:
            return {"media_3d", "is_standalone"};
        case SearchTypes::masks:
            return {"mask", nullptr};
        case SearchTypes::maskModel:
            return {"media_3d", "is_mask_element"};
        default:
            return {"media_3d", nullptr};
    }
}

}  // namespace

void Sticker3DRequestController::Search3dStickers(const std::string& searchRequest, int page,
                                                  PageCallback onLoaded, ErrorCallback onError,
                                                  SearchTypes searchType) {
    if (searchRequest.empty()) return;
    if (searchRequest == currentSearchRequest && searchType == lastSearchType && currentJson) {
        // With 4 pages, a request for page 9 becomes 4 and is answered from currentJson if that
        // holds page 4; otherwise page 4 is requested. A total of 0 sets no upper limit. A new
        // text or kind skips this block and sends the page as given.
        if (page > currentJson->total_pages && currentJson->total_pages >= 1) page = currentJson->total_pages;
        if (page < 1) page = 1;
        if (currentJson->currentPage == page) {
            // The callback gets a copy, so a change to currentJson made from inside it cannot
            // alter the answer being read.
            Stickers3DJSON answer = *currentJson;
            Call(onLoaded, answer);
            return;
        }
    }
    currentSearchRequest = searchRequest;
    lastSearchType = searchType;
    const KindQuery kind = QueryFor(searchType);
    Query query;
    query.Add("page", page).Add("q", searchRequest).Add("type", kind.type).Add("provider", "velmorant");
    if (kind.extraKey) query.Add(kind.extraKey, "true");
    StartListRequest("api/media?" + query.text(), true, std::move(onLoaded), std::move(onError));
}

void Sticker3DRequestController::GetStickersFromAlbum(int64_t albumID, int page, PageCallback onLoaded,
                                                      ErrorCallback onError) {
    gameObject().SetActive(true);
    Query query;
    query.Add("page", page);
    // Passes false for keepAsLast: an album page stored in currentJson could be returned as the
    // answer to a repeated search.
    StartListRequest("api/albums/" + std::to_string(albumID) + "/images?" + query.text(), false,
                     std::move(onLoaded), std::move(onError));
}

void Sticker3DRequestController::StartListRequest(std::string relative, bool keepAsLast,
                                                  PageCallback onLoaded, ErrorCallback onError) {
    if (searchCoroutine) StopRoutine(searchCoroutine);
    searchCoroutine = {};
    searchCoroutine =
        StartRoutine(RequestPage(std::move(relative), keepAsLast, std::move(onLoaded), std::move(onError)));
}

engine::Routine Sticker3DRequestController::RequestPage(std::string relative, bool keepAsLast,
                                                        PageCallback onLoaded, ErrorCallback onError) {
    std::string error;
    // The URL is built inside the routine, after StartListRequest has stopped the earlier request,
    // so an address error still cancels that one.
    auto url = ServiceRequest::Url(relative, &error);
    if (!url) {
        Call(onError, error);
        co_return;
    }
    auto request = engine::WebRequest::Get(*url);
    ServiceRequest::SetBearerIfAny(*request, Sticker3D::StickerLoadingData::AuthToken());
    request->SetTimeout(searchTimeout);
    co_await request->SendAndWait();
    // A callback may start the next search on this controller; this one is finished.
    searchCoroutine = {};
    if (!ServiceRequest::Passes(*request, SuccessTest::TransportOnly)) {
        Call(onError, request->error());
        co_return;
    }
    auto page = engine::json::FromJson<Stickers3DJSON>(request->downloadHandler().text());
    if (!page) {
        Call(onError, std::string(kUnreadableAnswerMessage));
        co_return;
    }
    // Stored before the callback, so a search started from inside it already sees this page. The
    // callback reads the local copy, not the member.
    if (keepAsLast) currentJson = *page;
    Call(onLoaded, *page);
}

void Sticker3DRequestController::GetStickerById(const std::string& id, ItemCallback onSuccess,
                                                ErrorCallback onError) {
    StartRoutine(LoadStickerDataById(id, std::move(onSuccess), std::move(onError)));
}

// Owns its id and callbacks by value because it outlives the call that started it. It does not use
// searchCoroutine, so item and list requests never stop each other.
engine::Routine Sticker3DRequestController::LoadStickerDataById(std::string id, ItemCallback onSuccess,
                                                                ErrorCallback onError) {
    auto parsed = ParseContentId(id);
    if (!parsed) {
        Call(onError, "Not an item id: '" + id + "'");
        co_return;
    }
    std::string error;
    // The path is built from the parsed number, not the caller's text, so "007" asks for
    // api/images/7 and text with other characters has already been turned away.
    auto url = ServiceRequest::Url("api/images/" + std::to_string(*parsed), &error);
    if (!url) {
        Call(onError, error);
        co_return;
    }
    auto request = engine::WebRequest::Get(*url);
    ServiceRequest::SetBearerIfAny(*request, Sticker3D::StickerLoadingData::AuthToken());
    request->SetTimeout(itemTimeout);
    co_await request->SendAndWait();
    if (!ServiceRequest::Passes(*request, SuccessTest::ResultOnly)) {
        Call(onError, request->error().empty() ? std::string("Bad connection") : request->error());
        co_return;
    }
    auto item = engine::json::FromJson<Object3d::Object3d>(request->downloadHandler().text());
    if (!item) {
        Call(onError, std::string(kUnreadableAnswerMessage));
        co_return;
    }
    Call(onSuccess, *item);
}

}  // namespace Backend
