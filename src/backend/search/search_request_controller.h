#pragma once
// The 2D sticker and GIF client: searches of the application's own provider or of the outside GIF
// service (always on the production server), paging through a static-sticker search, an item's
// image record, and texture downloads. One search or image-record request runs at a time (the
// newer wins); texture downloads run beside it. The 2D searches take no error callback: a failed
// search calls nothing and is logged.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "backend/endpoint/service_request.h"
#include "backend/records/content_records.h"
#include "engine/core/component.h"
#include "engine/core/routine.h"

namespace engine {
class Texture2D;
}

namespace Backend {

enum class StickerType { Sticker = 0, Gif = 1 };
enum class Provider { Velmorant = 0, Giphy = 1 };

class SearchRequestController : public engine::Component {
public:
    // None for "nothing" (an empty search text).
    using StickersCallback = std::function<void(const std::vector<Sticker>*)>;
    using PageCallback = std::function<void(const StickersJSON*)>;
    using TextCallback = std::function<void(const std::string&)>;
    // The platform's error text and the answer body.
    using ErrorCallback = std::function<void(const std::string&, const std::string&)>;
    // The texture is new and belongs to the receiver.
    using TextureCallback = std::function<void(engine::Texture2D*)>;
    using TexturesCallback = std::function<void(const std::vector<engine::Texture2D*>&)>;

    engine::RoutineHandle searchCoroutine;  // the running search or image-record request
    int32_t currentPage = 0;                // page of the current static-sticker search
    std::string currentSearchRequest;
    double searchTimeout = kSearchTimeout;  // seconds, for each 2D search page
    double downloadTimeout = kDownloadTimeout;  // seconds, for each picture

    // The first page of own-provider stickers, filtered to PNG items. A new search starts again at
    // its first page, so the next LoadNextPage asks for page 2.
    void SearchStaticStickers(const std::string& searchRequest, StickersCallback onLoaded);
    void SearchAllStickers(const std::string& searchRequest, StickerType stickerType, int page,
                           PageCallback onLoaded, Provider provider);
    // The next page of the current static-sticker search, filtered to PNG items.
    void LoadNextPage(StickersCallback onLoaded);
    void SearchStickers(const std::string& searchRequest, StickerType stickerType, Provider provider,
                        TextCallback onLoaded);
    void SearchStickersAtPage(const std::string& searchRequest, StickerType stickerType, Provider provider,
                              int page, TextCallback onLoaded);
    // The image record of an item as JSON text (read by callers as an ImageClass).
    void GetImageByID(int64_t id, TextCallback onSuccess, ErrorCallback onError);
    void LoadTextureFromUrl(const std::string& url, TextureCallback onSuccess, ErrorCallback onError);
    // One after another; failed downloads are skipped.
    void LoadTextures(const std::vector<std::string>& urls, TexturesCallback onLoaded);

    // The small fixed-width URLs of the page's items that have an image and a PNG small version.
    static std::vector<std::string> GetStaticLinksFromStickersJSON(const StickersJSON* page);
    // Items whose small fixed-height URL, in lower case, names a PNG, in answer order.
    static std::vector<Sticker> PngOnly(const std::vector<Sticker>& items);

private:
    void StartSearch(std::string url, TextCallback onLoaded);
    void StartImagesSearch(const Query& query, TextCallback onLoaded);
    engine::Routine Search(std::string url, TextCallback onLoaded);
    engine::Routine ImageRecord(std::string url, TextCallback onSuccess, ErrorCallback onError);
    engine::Routine Texture(std::string url, TextureCallback onSuccess, ErrorCallback onError);
    engine::Routine Textures(std::vector<std::string> urls, TexturesCallback onLoaded);
    void ReadStaticPage(const std::string& body, bool followPage, const StickersCallback& onLoaded);
};

}  // namespace Backend
