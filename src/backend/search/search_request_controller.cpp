/*
 * Sends 2D searches, image-record requests and picture downloads, and hands the results to
 * callbacks. The searches pass through StartImagesSearch to StartSearch, and the raw answer text
 * goes to a callback that may parse and filter it. GetImageByID shares the searchCoroutine handle
 * with them, so a record request stops a running search and the reverse. currentSearchRequest and
 * currentPage carry the paging state that LoadNextPage continues from. Texture routines keep no
 * handle, so several can run at once.
 */
#include "backend/search/search_request_controller.h"

#include <memory>

#include "backend/endpoint/service_request.h"
#include "backend/endpoint/sticker_loading_data.h"
#include "engine/core/asset.h"
#include "engine/core/log.h"
#include "engine/data/json.h"
#include "engine/gfx/texture2d.h"
#include "engine/net/web_request.h"

namespace Backend {
namespace {

// Calling an empty std::function throws std::bad_function_call, so a callback the caller left out
// is skipped.
template <class F, class... Args>
void Call(const F& callback, Args&&... args) {
    if (callback) callback(std::forward<Args>(args)...);
}

const char* TypeText(StickerType type) { return type == StickerType::Gif ? "gif" : "sticker"; }
const char* ProviderText(Provider provider) { return provider == Provider::Giphy ? "giphy" : "velmorant"; }

// Changes A to Z only, so the result does not depend on the locale and the bytes of non-ASCII
// characters stay as they are.
std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

}  // namespace

std::vector<Sticker> SearchRequestController::PngOnly(const std::vector<Sticker>& items) {
    std::vector<Sticker> kept;
    // The extension may stand anywhere in the URL, so "a.PNG?x=1" is kept as well. An empty URL
    // never matches.
    for (const auto& item : items)
        if (Lower(item.image.versions.fixed_height_small.url).find(".png") != std::string::npos)
            kept.push_back(item);
    return kept;
}

std::vector<std::string> SearchRequestController::GetStaticLinksFromStickersJSON(const StickersJSON* page) {
    std::vector<std::string> links;
    if (!page) return links;
    for (const auto& item : page->collection) {
        const std::string& small = item.image.versions.fixed_width_small.url;
        // The match is case-sensitive here, unlike in PngOnly: "a.PNG" gives no link. Skipped
        // items leave no gap, so positions in the result need not match those in the collection.
        if (!item.image.url.empty() && small.find(".png") != std::string::npos) links.push_back(small);
    }
    return links;
}

// ---- searches ----

void SearchRequestController::StartSearch(std::string url, TextCallback onLoaded) {
    if (searchCoroutine) StopRoutine(searchCoroutine);
    searchCoroutine = {};
    searchCoroutine = StartRoutine(Search(std::move(url), std::move(onLoaded)));
}

// The parameters are taken by value because the coroutine is suspended while the request runs;
// references to the caller's strings or callbacks could dangle by then.
engine::Routine SearchRequestController::Search(std::string url, TextCallback onLoaded) {
    auto request = engine::WebRequest::Get(url);
    ServiceRequest::SetBearerIfAny(*request, Sticker3D::StickerLoadingData::AuthToken());
    request->SetTimeout(searchTimeout);
    co_await request->SendAndWait();
    // Cleared before the callback runs. The callback may start another search, which would
    // otherwise try to stop this routine from inside itself, and clearing afterwards would wipe
    // the new search's handle.
    searchCoroutine = {};
    if (!ServiceRequest::Passes(*request, SuccessTest::ErrorTextOnly)) {
        engine::Log::Warning("search: the sticker search failed: " + request->error());
        co_return;
    }
    Call(onLoaded, request->downloadHandler().text());
}

void SearchRequestController::SearchStickers(const std::string& searchRequest, StickerType stickerType,
                                             Provider provider, TextCallback onLoaded) {
    currentSearchRequest = searchRequest;
    Query query;
    query.Add("q", searchRequest).Add("type", TypeText(stickerType)).Add("provider", ProviderText(provider));
    StartImagesSearch(query, std::move(onLoaded));
}

void SearchRequestController::SearchStickersAtPage(const std::string& searchRequest, StickerType stickerType,
                                                   Provider provider, int page, TextCallback onLoaded) {
    // LoadNextPage passes currentSearchRequest itself, so this can be a self-assignment, which
    // leaves a std::string unchanged.
    currentSearchRequest = searchRequest;
    // Holds the requested page until an answer arrives; for LoadNextPage, ReadStaticPage then
    // replaces it with the page the answer reports.
    currentPage = page;
    Query query;
    query.Add("page", page)
        .Add("q", searchRequest)
        .Add("type", TypeText(stickerType))
        .Add("provider", ProviderText(provider));
    StartImagesSearch(query, std::move(onLoaded));
}

// The 2D search always asks the production server.
void SearchRequestController::StartImagesSearch(const Query& query, TextCallback onLoaded) {
    std::string error;
    // When no URL can be built, StartSearch is not reached, so a request already running carries
    // on and onLoaded is not called.
    auto url = ServiceRequest::ProductionUrl("api/images?" + query.text(), &error);
    if (!url) {
        engine::Log::Warning("search: " + error);
        return;
    }
    StartSearch(std::move(*url), std::move(onLoaded));
}

// Parses one page of a static search and delivers its PNG items. followPage is true for
// LoadNextPage only, where the answer decides which page is current.
void SearchRequestController::ReadStaticPage(const std::string& body, bool followPage,
                                             const StickersCallback& onLoaded) {
    auto page = engine::json::FromJson<StickersJSON>(body);
    if (!page) {
        engine::Log::Warning(std::string("search: ") + kUnreadableAnswerMessage);
        return;
    }
    if (followPage) {
        int answered = page->current_page;
        // The upper limit comes first and the lower one last, so the result is at least 1 even
        // without pages. Page 5 of 3 becomes 3; page 1 of 0 becomes 0 and then 1.
        if (answered > page->total_pages) answered = page->total_pages;
        if (answered < 1) answered = 1;
        currentPage = answered;
    }
    // The list lives only for the duration of the callback, so a receiver that needs it later must
    // copy it. A page without PNG items gives an empty list, not null.
    const auto kept = PngOnly(page->collection);
    Call(onLoaded, &kept);
}

void SearchRequestController::SearchStaticStickers(const std::string& searchRequest,
                                                   StickersCallback onLoaded) {
    currentSearchRequest = searchRequest;
    if (searchRequest.empty()) {
        // Null arrives before this method returns and without a request, which lets the receiver
        // tell an empty text from a search that found nothing.
        Call(onLoaded, nullptr);
        return;
    }
    currentPage = 1;
    // This query has no page key, and followPage is false, so currentPage keeps the 1 set above
    // whatever page the answer names.
    SearchStickers(searchRequest, StickerType::Sticker, Provider::Velmorant,
                   [this, onLoaded](const std::string& body) { ReadStaticPage(body, false, onLoaded); });
}

void SearchRequestController::SearchAllStickers(const std::string& searchRequest, StickerType stickerType,
                                                int page, PageCallback onLoaded, Provider provider) {
    currentSearchRequest = searchRequest;
    if (searchRequest.empty()) {
        Call(onLoaded, nullptr);
        return;
    }
    SearchStickersAtPage(searchRequest, stickerType, provider, page, [onLoaded](const std::string& body) {
        auto answer = engine::json::FromJson<StickersJSON>(body);
        if (!answer) {
            engine::Log::Warning(std::string("search: ") + kUnreadableAnswerMessage);
            return;
        }
        // Points into the local answer, which is gone once the callback returns. The items are not
        // filtered, unlike those of the static search.
        Call(onLoaded, &*answer);
    });
}

// May ask past the end: from page 3 of 3 it requests 4, and if the answer then reports page 4 of
// 3, ReadStaticPage sets currentPage back to 3.
void SearchRequestController::LoadNextPage(StickersCallback onLoaded) {
    SearchStickersAtPage(currentSearchRequest, StickerType::Sticker, Provider::Velmorant, currentPage + 1,
                         [this, onLoaded](const std::string& body) { ReadStaticPage(body, true, onLoaded); });
}

// ---- image record and textures ----

void SearchRequestController::GetImageByID(int64_t id, TextCallback onSuccess, ErrorCallback onError) {
    // The running request is stopped before the URL is built, so it ends even when this call then
    // fails with an address error.
    if (searchCoroutine) StopRoutine(searchCoroutine);
    searchCoroutine = {};
    std::string error;
    auto url = ServiceRequest::Url("api/images/" + std::to_string(id), &error);
    if (!url) {
        Call(onError, error, std::string());
        return;
    }
    searchCoroutine = StartRoutine(ImageRecord(std::move(*url), std::move(onSuccess), std::move(onError)));
}

engine::Routine SearchRequestController::ImageRecord(std::string url, TextCallback onSuccess,
                                                     ErrorCallback onError) {
    auto request = engine::WebRequest::Get(url);
    request->SetRequestHeader("content-Type", "application/json");
    request->SetRequestHeader("Accept", "application/json");
    co_await request->SendAndWait();
    // Cleared before either callback for the same reason as in Search: both may start a new
    // request on this handle.
    searchCoroutine = {};
    if (ServiceRequest::Passes(*request, SuccessTest::ErrorTextOnly))
        Call(onSuccess, request->downloadHandler().text());
    else
        Call(onError, request->error(), request->downloadHandler().text());
}

void SearchRequestController::LoadTextureFromUrl(const std::string& url, TextureCallback onSuccess,
                                                 ErrorCallback onError) {
    StartRoutine(Texture(url, std::move(onSuccess), std::move(onError)));
}

engine::Routine SearchRequestController::Texture(std::string url, TextureCallback onSuccess,
                                                 ErrorCallback onError) {
    std::string error;
    // The address is checked before any request exists, so a refused one reports its error with an
    // empty answer body.
    if (!ServiceRequest::CheckAnswerUrl(url, &error)) {
        Call(onError, error, std::string());
        co_return;
    }
    auto request = engine::WebRequest::Get(url);
    request->SetBodyKind(engine::WebBodyKind::Picture);
    request->SetTimeout(downloadTimeout);
    co_await request->SendAndWait();
    if (!ServiceRequest::Passes(*request, SuccessTest::ErrorTextOnly)) {
        Call(onError, request->error(), request->downloadHandler().text());
        co_return;
    }
    // From here on the texture has one owner on every path: it is destroyed when decoding fails or
    // nobody receives it, and otherwise passes to onSuccess.
    auto& texture = engine::AssetStore::Create<engine::Texture2D>(2, 2);
    if (!texture.LoadImage(request->downloadHandler().bytes())) {
        engine::Object::DestroyImmediate(&texture);
        Call(onError, std::string("The image could not be decoded"), std::string());
        co_return;
    }
    if (onSuccess)
        onSuccess(&texture);
    else
        engine::Object::DestroyImmediate(&texture);
}

void SearchRequestController::LoadTextures(const std::vector<std::string>& urls, TexturesCallback onLoaded) {
    StartRoutine(Textures(urls, std::move(onLoaded)));
}

// Awaits each download before starting the next, so the textures keep the order of the URLs.
// Failures leave no placeholder: if b fails among a, b and c, the list holds a and c, and indexes
// no longer match the URLs.
engine::Routine SearchRequestController::Textures(std::vector<std::string> urls, TexturesCallback onLoaded) {
    auto loaded = std::make_shared<std::vector<engine::Texture2D*>>();
    for (const auto& url : urls) {
        co_await Texture(
            url, [loaded](engine::Texture2D* texture) { loaded->push_back(texture); }, nullptr);
    }
    // Called once after the last download, also with an empty list when there were no URLs or all
    // failed. The receiver then owns the textures; without one they are destroyed here.
    if (onLoaded) {
        onLoaded(*loaded);
    } else {
        for (auto* texture : *loaded) engine::Object::DestroyImmediate(texture);
    }
}

}  // namespace Backend
