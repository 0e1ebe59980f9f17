#pragma once
// The 3D media client: searches 3D models, masks and mask parts, lists an album's items page by
// page, and fetches one item by id. One list request runs at a time: a new one stops the one still
// running, whose callbacks are then never called. Deactivating the object stops every request.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "backend/endpoint/service_request.h"
#include "backend/records/content_records.h"
#include "backend/search/search_types.h"
#include "engine/core/component.h"
#include "engine/core/routine.h"

namespace Backend {

class Sticker3DRequestController : public engine::Component {
public:
    using PageCallback = std::function<void(const Stickers3DJSON&)>;
    using ItemCallback = std::function<void(const Object3d::Object3d&)>;
    using ErrorCallback = std::function<void(const std::string&)>;

    engine::RoutineHandle searchCoroutine;  // the running list request
    std::string currentSearchRequest;       // text of the last 3D search
    SearchTypes lastSearchType = SearchTypes::sticker3d;
    std::optional<Stickers3DJSON> currentJson;  // the last 3D search answer
    // Seconds: list requests (3D search and album pages), the item by id.
    double searchTimeout = kSearchTimeout;
    double itemTimeout = kItemTimeout;

    // An empty text does nothing. The same text and kind as the last answer, at the same page
    // (clamped to 1..total_pages), is answered at once from that answer.
    void Search3dStickers(const std::string& searchRequest, int page, PageCallback onLoaded,
                          ErrorCallback onError, SearchTypes searchType);
    // Activates this object first; the answer is not kept as the last search answer.
    void GetStickersFromAlbum(int64_t albumID, int page, PageCallback onLoaded, ErrorCallback onError);
    // The id must be a decimal 64-bit id; runs LoadStickerDataById on this component.
    void GetStickerById(const std::string& id, ItemCallback onSuccess, ErrorCallback onError);
    // The item request as a routine, which a caller may also run on its own object. Failures give
    // the platform's error text, or "Bad connection" when it has none.
    engine::Routine LoadStickerDataById(std::string id, ItemCallback onSuccess, ErrorCallback onError);

private:
    engine::Routine RequestPage(std::string relative, bool keepAsLast, PageCallback onLoaded,
                                ErrorCallback onError);
    void StartListRequest(std::string relative, bool keepAsLast, PageCallback onLoaded,
                          ErrorCallback onError);
};

}  // namespace Backend
