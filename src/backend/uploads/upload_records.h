#pragma once
// What carries an upload through the system: the package handed to the pipeline
// (Media3dUploadData) and the answer every upload ends with (UploadObjectSuccessResponse), with its
// album and owner records. The answer is read with the by-name binder, nulls skipped.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "backend/albums/albums_conroller.h"
#include "backend/records/content_records.h"
#include "engine/data/json_fields.h"

// A package to upload; the pipeline keeps its own copy.
struct Media3dUploadData {
    std::string pathToFile;        // the zip archive
    std::string pathToAttachment;  // the preview (image, GIF or video)
    std::string title;
    bool forSale = false;
    int32_t price = 0;  // sent only together with forSale
    std::vector<std::string> tags;
    bool allowPublish = false;
    bool standalone = false;
    bool maskPart = false;  // a 3D object used as a part of masks; not unpacked locally
    Backend::AlbumsConroller::contentType type = Backend::AlbumsConroller::contentType::media_3d;
    bool editable = false;
    bool isPublic = false;

    Media3dUploadData() = default;
    Media3dUploadData(std::string pathToFile, std::string pathToAttachment, std::string title, bool forSale,
                      int32_t price, Backend::AlbumsConroller::contentType type, std::vector<std::string> tags,
                      bool allowPublish, bool standalone, bool maskPart, bool editable, bool isPublic)
        : pathToFile(std::move(pathToFile)),
          pathToAttachment(std::move(pathToAttachment)),
          title(std::move(title)),
          forSale(forSale),
          price(price),
          tags(std::move(tags)),
          allowPublish(allowPublish),
          standalone(standalone),
          maskPart(maskPart),
          type(type),
          editable(editable),
          isPublic(isPublic) {}
};

namespace Backend::Object3d {

struct Album {
    int64_t Id = 0;
    std::string Title;
    bool Default = false;
    bool Published = false;
    bool CanMoveImage = false;
    bool CanDeleteImage = false;
    bool CanReorganizeImage = false;
    bool CanPublish = false;
    bool CanInsertImage = false;
    std::string ShareLink;
    int64_t Position = 0;
    ENGINE_FIELDS_NAMED(Album, (Id, "id"), (Title, "title"), (Default, "default"), (Published, "published"),
                        (CanMoveImage, "can_move_image"), (CanDeleteImage, "can_delete_image"),
                        (CanReorganizeImage, "can_reorganize_image"), (CanPublish, "can_publish"),
                        (CanInsertImage, "can_insert_image"), (ShareLink, "share_link"), (Position, "position"))
};

struct User {
    int64_t Id = 0;
    std::string FullName;
    std::string Email;
    std::string Status;
    bool Partner = false;
    bool IsCharityOrganization = false;
    std::string Username;
    ENGINE_FIELDS_NAMED(User, (Id, "id"), (FullName, "full_name"), (Email, "email"), (Status, "status"),
                        (Partner, "partner"), (IsCharityOrganization, "is_charity_organization"),
                        (Username, "username"))
};

// The new item as the service stored it. Type in lower case: "media_3d", "mask", "avatar" or the
// service's image type; Id is the new item's id as text.
struct UploadObjectSuccessResponse {
    std::string Id;
    std::string Title;
    std::vector<std::string> Tags;
    int64_t DownloadCounter = 0;
    std::string Type;
    bool isMaskComponent = false;
    int64_t SubcategoryId = 0;
    std::optional<Backend::Object3d::Image> Image;
    int64_t Price = 0;
    int64_t AlbumId = 0;
    std::optional<Backend::Object3d::Album> Album;
    bool AllowPublish = false;
    std::optional<Backend::Object3d::User> User;

    UploadObjectSuccessResponse() = default;
    UploadObjectSuccessResponse(std::string id, std::string title, std::vector<std::string> tags,
                                int64_t downloadCounter, std::string type, int64_t subcategoryId,
                                std::optional<Backend::Object3d::Image> image, int64_t price, int64_t albumId,
                                std::optional<Backend::Object3d::Album> album, bool allowPublish,
                                std::optional<Backend::Object3d::User> user)
        : Id(std::move(id)),
          Title(std::move(title)),
          Tags(std::move(tags)),
          DownloadCounter(downloadCounter),
          Type(std::move(type)),
          SubcategoryId(subcategoryId),
          Image(std::move(image)),
          Price(price),
          AlbumId(albumId),
          Album(std::move(album)),
          AllowPublish(allowPublish),
          User(std::move(user)) {}

    ENGINE_FIELDS_NAMED(UploadObjectSuccessResponse, (Id, "id"), (Title, "title"), (Tags, "tags"),
                        (DownloadCounter, "download_counter"), (Type, "type"), (isMaskComponent, "isMaskComponent"),
                        (SubcategoryId, "subcategory_id"), (Image, "image"), (Price, "price"),
                        (AlbumId, "album_id"), (Album, "album"), (AllowPublish, "allow_publish"), (User, "user"))
};

}  // namespace Backend::Object3d
