#pragma once
// The albums of the signed-in user. Read with the by-name binder, except Error (plain).

#include <cstdint>
#include <string>
#include <vector>

#include "backend/records/content_records.h"
#include "engine/data/json_fields.h"

namespace Backend {

struct Cover {
    std::string id;
    Image image;
    std::string type;
    ENGINE_FIELDS_NAMED(Cover, (id, "id"), (image, "image"), (type, "type"))
};

struct Album {
    int64_t id = 0;
    std::string title;
    bool is_default = false;  // the service's own default album
    bool published = false;   // public
    bool can_move_image = false;
    bool can_delete_image = false;
    bool can_reorganize_image = false;
    bool can_publish = false;
    bool can_insert_image = false;
    std::string share_link;
    int32_t position = 0;
    Cover cover;
    ENGINE_FIELDS_NAMED(Album, (id, "id"), (title, "title"), (is_default, "is_default"),
                        (published, "published"), (can_move_image, "can_move_image"),
                        (can_delete_image, "can_delete_image"),
                        (can_reorganize_image, "can_reorganize_image"), (can_publish, "can_publish"),
                        (can_insert_image, "can_insert_image"), (share_link, "share_link"),
                        (position, "position"), (cover, "cover"))
};

// One page of albums; pages count from 1.
struct Albums {
    std::vector<Album> collection;
    int32_t total_pages = 0;
    int32_t current_page = 0;
    ENGINE_FIELDS_NAMED(Albums, (collection, "collection"), (total_pages, "total_pages"),
                        (current_page, "current_page"))
};

// The body of album create and rename.
struct AlbumForCreate {
    std::string title;
    ENGINE_FIELDS_NAMED(AlbumForCreate, (title, "title"))
};

// One service error (publish, unpublish, item update and delete).
struct Error {
    std::string attribute;
    std::string title;
    std::string type;
    std::string icon;
    ENGINE_FIELDS(Error, attribute, title, type, icon)
};

}  // namespace Backend
