#pragma once
// The recent-stickers file: the stickers most recent first, each written with its own field list
// (the untyped fields of the service's records are left out).

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "backend/records/content_records.h"
#include "engine/data/json_fields.h"

namespace RecentStickersFile {

struct Rendition {
    std::string url, webp, mp4;
    int32_t width = 0, height = 0;
    ENGINE_FIELDS(Rendition, url, webp, mp4, width, height)
};
struct Versions {
    Rendition fixed_large, fixed_width_small, fixed_height_small;
    ENGINE_FIELDS(Versions, fixed_large, fixed_width_small, fixed_height_small)
};
struct Image {
    std::string url, webp;
    int32_t width = 0, height = 0;
    std::string display_mode;
    bool animated = false;
    std::string status;
    Versions versions;
    ENGINE_FIELDS(Image, url, webp, width, height, display_mode, animated, status, versions)
};
struct Sticker {
    int64_t id = 0;
    std::string title;
    std::vector<std::string> tags;
    int64_t download_counter = 0;
    std::string type, component_type;
    Image image;
    std::string web_page_url, dynamic_link;
    bool can_edit = false, is_top = false;
    std::string status;
    bool is_favorite = false, is_for_sale = false, image_bought = false;
    int32_t price = 0;
    ENGINE_FIELDS(Sticker, id, title, tags, download_counter, type, component_type, image, web_page_url,
                  dynamic_link, can_edit, is_top, status, is_favorite, is_for_sale, image_bought, price)
};
struct StickersCollecttion {
    std::vector<Sticker> collection;
    ENGINE_FIELDS(StickersCollecttion, collection)
};

inline constexpr uintmax_t kMaxFileBytes = 1 << 20;

std::string Write(const std::vector<Backend::Sticker>& stickers);
// Empty for a file that does not parse.
std::vector<Backend::Sticker> Read(std::string_view text);

}  // namespace RecentStickersFile
