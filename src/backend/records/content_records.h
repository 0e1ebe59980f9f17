#pragma once
// The content records of the web service. Member names are the service's JSON keys, so the
// records are both the in-memory model and the wire format. Each kind extends the one before:
// BaseContent, Sticker (2D), Object3d (3D), AvatarData (avatar component).

#include <cstdint>
#include <string>
#include <vector>

#include "backend/records/untyped.h"
#include "engine/data/json_fields.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace Backend {

// One rendition of an item's preview.
struct Rendition {
    std::string url;
    Untyped still;
    std::string webp;
    std::string mp4;
    int32_t width = 0;
    int32_t height = 0;
    ENGINE_FIELDS(Rendition, url, still, webp, mp4, width, height)
};
struct FixedLarge : Rendition {};
struct FixedWidthSmall : Rendition {};
struct FixedHeightSmall : Rendition {};

struct Versions {
    FixedLarge fixed_large;
    FixedWidthSmall fixed_width_small;
    FixedHeightSmall fixed_height_small;
    ENGINE_FIELDS(Versions, fixed_large, fixed_width_small, fixed_height_small)
};

// An item's preview.
struct Image {
    std::string url;
    std::string webp;
    int32_t width = 0;
    int32_t height = 0;
    std::string display_mode;
    bool animated = false;
    std::string status;
    Versions versions;
    ENGINE_FIELDS(Image, url, webp, width, height, display_mode, animated, status, versions)
};

// BaseContent's field list, repeated by the records that extend it.
#define BACKEND_BASE_CONTENT_FIELDS                                                                       \
    id, title, tags, download_counter, type, component_type, image, web_page_url, dynamic_link, can_edit, \
        is_top, status, is_favorite, is_for_sale, image_bought, subcategory_id, audio, price

// The fields every item has. The marketplace fields are carried as received.
struct BaseContent {
    int64_t id = 0;
    std::string title;
    std::vector<std::string> tags;
    int64_t download_counter = 0;
    std::string type;  // "media_3d", "mask" or "avatar", compared in lower case
    std::string component_type;
    Image image;
    std::string web_page_url;
    std::string dynamic_link;
    bool can_edit = false;  // may be redistributed
    bool is_top = false;
    std::string status;
    bool is_favorite = false;
    bool is_for_sale = false;
    bool image_bought = false;
    Untyped subcategory_id;
    Untyped audio;
    int32_t price = 0;
    ENGINE_FIELDS(BaseContent, BACKEND_BASE_CONTENT_FIELDS)
};

// A 2D sticker, GIF or video item.
struct Sticker : BaseContent {};

// One page of 2D search results.
struct StickersJSON {
    std::vector<Sticker> collection;
    int32_t total_pages = 0;
    int32_t current_page = 0;
    ENGINE_FIELDS(StickersJSON, collection, total_pages, current_page)
};

namespace Object3d {

// Three floats: a rotation correction in degrees, a position or a scale.
struct SerializedVector {
    float x = 0;
    float y = 0;
    float z = 0;

    SerializedVector() = default;
    SerializedVector(float x, float y, float z) : x(x), y(y), z(z) {}
    explicit SerializedVector(const engine::Vector3& v) : x(v.x), y(v.y), z(v.z) {}

    engine::Vector3 ToVector3() const { return {x, y, z}; }
    // Scales this record and returns it.
    SerializedVector& operator*=(float factor);
    // "[x, y, z]"
    std::string ToString() const;
    static std::vector<engine::Vector3> ToArray(const std::vector<SerializedVector>& list);

    ENGINE_FIELDS(SerializedVector, x, y, z)
};

struct SerializedVector4 {
    float x = 0;
    float y = 0;
    float z = 0;
    float w = 0;

    SerializedVector4() = default;
    SerializedVector4(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}
    explicit SerializedVector4(const engine::Vector4& v) : x(v.x), y(v.y), z(v.z), w(v.w) {}
    explicit SerializedVector4(const engine::Quaternion& q) : x(q.x), y(q.y), z(q.z), w(q.w) {}

    engine::Vector4 ToVector4() const { return {x, y, z, w}; }
    engine::Quaternion ToQuaternion() const { return {x, y, z, w}; }
    // "[x, y, z, w]"
    std::string ToString() const;

    ENGINE_FIELDS(SerializedVector4, x, y, z, w)
};

// The detailed renditions of the upload answers and of an author's picture.
struct Fixed {
    std::string url;
    Untyped still;
    std::string webp;
    std::string mp4;
    Untyped preview_jpeg;
    OptionalInt64 size;
    Untyped still_size;
    OptionalInt64 webp_size;
    Untyped mp4_size;
    Untyped preview_jpeg_size;
    OptionalInt64 width;
    OptionalInt64 height;
    ENGINE_FIELDS_NAMED(Fixed, (url, "url"), (still, "still"), (webp, "webp"), (mp4, "mp4"),
                        (preview_jpeg, "preview_jpeg"), (size, "size"), (still_size, "still_size"),
                        (webp_size, "webp_size"), (mp4_size, "mp4_size"),
                        (preview_jpeg_size, "preview_jpeg_size"), (width, "width"), (height, "height"))
};

struct Versions {
    Fixed fixed_extra_large;
    Fixed fixed_large;
    Fixed fixed_medium;
    Fixed fixed_width_small;
    Fixed fixed_height_small;
    ENGINE_FIELDS_NAMED(Versions, (fixed_extra_large, "fixed_extra_large"), (fixed_large, "fixed_large"),
                        (fixed_medium, "fixed_medium"), (fixed_width_small, "fixed_width_small"),
                        (fixed_height_small, "fixed_height_small"))
};

struct Image {
    std::string url;
    std::string webp;
    int64_t width = 0;
    int64_t height = 0;
    int64_t size = 0;
    std::string display_mode;
    bool animated = false;
    std::string status;
    Versions versions;
    bool is_video = false;
    ENGINE_FIELDS_NAMED(Image, (url, "url"), (webp, "webp"), (width, "width"), (height, "height"),
                        (size, "size"), (display_mode, "display_mode"), (animated, "animated"),
                        (status, "status"), (versions, "versions"), (is_video, "is_video"))
};

struct UserClass {
    std::string full_name;
    std::string username;
    Image profile_image;
    ENGINE_FIELDS(UserClass, full_name, username, profile_image)
};

// An image record by id, read for its author.
struct ImageClass {
    UserClass user;
    ENGINE_FIELDS(ImageClass, user)
};

// A 3D item: a model, a mask or a mask part.
struct Object3d : Sticker {
    std::string provider;
    std::string media_3d_attachment_url;  // the item's archive
    std::string authorName;
    SerializedVector rotation_fix;  // zero when not given
    ENGINE_FIELDS(Object3d, BACKEND_BASE_CONTENT_FIELDS, provider, media_3d_attachment_url, authorName,
                  rotation_fix)
};

}  // namespace Object3d

// One page of 3D media results; the page key is "currentPage".
struct Stickers3DJSON {
    std::vector<Object3d::Object3d> collection;
    int32_t currentPage = 0;
    int32_t total_pages = 0;
    ENGINE_FIELDS(Stickers3DJSON, collection, currentPage, total_pages)
};

struct AvatarData : Object3d::Object3d {
    enum class AvatarComponent {
        head = 0,
        body = 1,
        morph = 2,
        hair = 3,
        makeup = 4,
        full_avatar = 5,
        avatar_animation = 6,
        none = 7,
    };
    std::string avatar_attachment_url;
    std::string avatar_data;
    ENGINE_FIELDS(AvatarData, BACKEND_BASE_CONTENT_FIELDS, provider, media_3d_attachment_url, authorName,
                  rotation_fix, avatar_attachment_url, avatar_data)
};

struct AvatarsJSON {
    std::vector<AvatarData> collection;
    int32_t total_pages = 0;
    int32_t current_page = 0;
    ENGINE_FIELDS(AvatarsJSON, collection, total_pages, current_page)
};

}  // namespace Backend
