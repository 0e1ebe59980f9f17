/*
 * Converts the recent stickers between the service's records and the file's JSON structs. Write
 * and Read mirror each other: both go through CopySticker, which copies field by field and
 * descends into the image and its three renditions. A field the file's structs lack is not stored
 * and comes back with its default value.
 */
#include "capture/editor/picker/recent_stickers_file.h"

#include "engine/data/json.h"

namespace RecentStickersFile {
namespace {
template <class To, class From>
void CopyRendition(const From& from, To& to) {
    to.url = from.url;
    to.webp = from.webp;
    to.mp4 = from.mp4;
    to.width = from.width;
    to.height = from.height;
}

template <class To, class From>
void CopyImage(const From& from, To& to) {
    to.url = from.url;
    to.webp = from.webp;
    to.width = from.width;
    to.height = from.height;
    to.display_mode = from.display_mode;
    to.animated = from.animated;
    to.status = from.status;
    CopyRendition(from.versions.fixed_large, to.versions.fixed_large);
    CopyRendition(from.versions.fixed_width_small, to.versions.fixed_width_small);
    CopyRendition(from.versions.fixed_height_small, to.versions.fixed_height_small);
}

// Serves both directions, so a field named here must exist under the same name in Backend::Sticker
// and in the file's Sticker. A new field has to be added to the struct, to its ENGINE_FIELDS list
// and here, or it is lost on the way.
template <class To, class From>
void CopySticker(const From& from, To& to) {
    to.id = from.id;
    to.title = from.title;
    to.tags = from.tags;
    to.download_counter = from.download_counter;
    to.type = from.type;
    to.component_type = from.component_type;
    CopyImage(from.image, to.image);
    to.web_page_url = from.web_page_url;
    to.dynamic_link = from.dynamic_link;
    to.can_edit = from.can_edit;
    to.is_top = from.is_top;
    to.status = from.status;
    to.is_favorite = from.is_favorite;
    to.is_for_sale = from.is_for_sale;
    to.image_bought = from.image_bought;
    to.price = from.price;
}
}  // namespace

std::string Write(const std::vector<Backend::Sticker>& stickers) {
    StickersCollecttion file;
    // emplace_back returns the new element, which is filled in place, so the order is kept.
    for (const auto& s : stickers) CopySticker(s, file.collection.emplace_back());
    return engine::json::ToJson(file);
}

std::vector<Backend::Sticker> Read(std::string_view text) {
    auto file = engine::json::FromJson<StickersCollecttion>(text);
    std::vector<Backend::Sticker> out;
    if (!file) return out;
    for (const auto& s : file->collection) CopySticker(s, out.emplace_back());
    return out;
}

}  // namespace RecentStickersFile
