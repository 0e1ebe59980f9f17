#pragma once
// The web service's requests on the loopback DevService, in memory: accounts, albums, 3D media,
// items by id, 2D stickers, and the files behind the URLs its answers carry (archives, previews,
// images). Every route checks what the client sent against the service's contract (method and
// path, the Authorization header present or absent and its exact value, the body's encoding, its
// fields in order, percent-encoded queries) and answers with the records' JSON keys. A breach is
// answered with 400 and kept in violations(), which tests expect to stay empty.
//
//   devservice::DevService service;
//   devservice::ServiceRoutes routes(service);        // production at "/", then "/staging", "/replica"
//   service.Start();
//   routes.SetToken("t0k3n");                         // the signed-in user's token
//   routes.AddMedia({.id = 7, .title = "Fox", .archive = "archives/7.zip"});
//   ... base URL routes.BaseUrl() ... routes.violations() ...
//
// Faults are set on the DevService with the route's pattern: routes.Pattern("api/media").
//
// Adding a request: one line in the table in service_routes.cpp and one handler.

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "devservice/dev_service.h"

namespace devservice {

// When a route's caller sends the bearer token.
enum class Auth {
    None,      // never
    IfToken,   // exactly when the signed-in token is not empty
    Always,    // always, as "Bearer " even with no token
    Optional,  // the route tells the cases apart itself
};

// The body a route expects: Form is multipart or URL-encoded, Raw any bytes.
enum class Body { None, Json, Multipart, UrlEncoded, Form, Raw };

// A 3D item (model, mask or mask part).
struct MediaItem {
    int64_t id = 0;
    std::string title;
    std::string type = "media_3d";  // "media_3d" or "mask"
    bool standalone = true;
    bool maskElement = false;
    std::vector<std::string> tags;
    std::string archive;  // file name of its archive in the file store ("" for none)
    std::string preview;  // file name of its preview image ("" for none)
    float rotationFix[3] = {0, 0, 0};
    std::string authorName = "Dev Author";
    std::string authorUsername = "dev";
    std::string authorPicture = "profiles/author.png";  // file name of the author's picture ("" for none)
    // An animated item's file (GIF or MP4) is `preview`; "processing" while the service has not
    // made its small renditions yet.
    bool animated = false;
    std::string status = "ready";
};

struct AlbumEntry {
    int64_t id = 0;
    std::string title;
    bool isDefault = false;
    bool published = false;
    std::vector<int64_t> items;
    std::string coverId;     // "" for no cover
    std::string coverImage;  // file name of the cover image
    bool coverAnimated = false;
    std::string coverStatus = "ready";  // "processing": no small renditions yet
};

// A 2D sticker or GIF. An animated one's image is a GIF and its renditions carry `video`'s URL as
// their mp4; the renditions' sizes follow width x height (fixed_large), 200 wide and 100 high.
struct StickerItem {
    int64_t id = 0;
    std::string title;
    std::string type = "sticker";  // "sticker" or "gif"
    std::string provider = "velmorant";
    std::string image;  // file name of its small renditions
    bool animated = false;
    std::string video;  // file name of its MP4 rendition ("" for none)
    int width = 512;
    int height = 512;
};

// An avatar component (head, body, hair, animation...).
struct AvatarEntry {
    int64_t id = 0;
    std::string title;
    std::string componentType = "head";
    std::vector<std::string> tags;
    std::string archive;  // file name of its archive in the file store ("" for none)
    std::string preview;
    int64_t albumId = -1;
};

// What a signed storage target received.
struct StoredUpload {
    std::string key;
    std::string bytes;
    std::string contentType;  // the form's Content-Type field; empty for a PUT
};

struct Account {
    int32_t id = 1;
    std::string email = "dev@example.org";
    std::string password = "secret";
    std::string fullName = "Dev User";
    std::string username = "dev";
    std::string status = "active";
};

class ServiceRoutes {
public:
    // Registers every route under each base prefix; the first is the production base.
    explicit ServiceRoutes(DevService& service,
                           std::vector<std::string> bases = {"", "/staging", "/replica"});

    // The base URL of a base prefix, ending in "/" (the service must be running).
    std::string BaseUrl(std::string_view base = "") const;
    // A route's pattern under a base, for DevService::SetFault: Pattern("api/albums/{id}").
    std::string Pattern(std::string_view relative, std::string_view base = "") const;
    // Sets a fault on a route of the table under every base it is served from. `path` is relative
    // to a base as in Pattern(); a "*" segment stands for a "{name}" one. False with error when the
    // table has no such route.
    bool SetFault(const std::string& method, std::string_view path, Fault fault, std::string* error = nullptr);
    // The URL the service hands out for a file of its store.
    std::string FileUrl(std::string_view name) const;
    static constexpr const char* kFilesPattern = "/files/{name*}";

    // ---- state; safe to change while the service runs ----
    // The signed-in user's token; empty when nobody is signed in.
    void SetToken(std::string token);
    std::string token() const;
    // The companion application's token, which GET api/profile accepts too; empty: none.
    void SetCompanionToken(std::string token);
    void SetAccount(Account account);
    void SetPageSize(int size);
    // Forgets every album, item, sticker, file and violation.
    void Clear();
    void AddMedia(MediaItem item);
    void AddAlbum(AlbumEntry album);
    void AddSticker(StickerItem sticker);
    void PutFile(std::string name, std::string bytes, std::string contentType = "application/octet-stream");
    void RemoveFile(const std::string& name);
    void AddAvatar(AvatarEntry avatar);
    std::vector<AlbumEntry> albums() const;
    std::optional<AlbumEntry> album(int64_t id) const;
    std::vector<MediaItem> media() const;
    std::vector<AvatarEntry> avatars() const;
    std::vector<StickerItem> stickers() const;

    // ---- signed storage ----
    // The secret the storage targets are signed with; a random one is made for each service.
    void SetStorageSecret(std::string secret);
    // The storage form and the signed PUT, outside every base (the storage is another host).
    static constexpr const char* kStorageFormPattern = "/storage/form";
    static constexpr const char* kStoragePutPattern = "/storage/put/{key*}";
    // What the storage holds, in arrival order.
    std::vector<StoredUpload> storedUploads() const;

    // Contract breaches seen, in arrival order ("<method> <path>: <what>").
    std::vector<std::string> violations() const;
    void ClearViolations();

private:
    struct Route;
    using Handler = Response (ServiceRoutes::*)(const Request&, const std::string& base);

    Response Dispatch(const Route& route, const std::string& base, const Request& request);
    // True when the request keeps the contract; otherwise `breach` says how. A token that is sent
    // as it should be but is not the signed-in one sets `refused` instead.
    bool CheckAuth(Auth auth, const Request& request, std::string* breach, bool* refused) const;
    bool CheckBody(Body body, const Request& request, std::string* breach) const;
    // Records the breach and sets the 400 answer.
    bool Breach(const Request& request, const std::string& what, Response* answer);
    bool ExpectFields(const Request& request, std::initializer_list<std::string_view> names,
                      Response* answer);
    std::string ImageJson(const std::string& file) const;
    // An image record that may be animated: an MP4 file is also its large rendition's mp4.
    std::string ImageJson(const std::string& file, bool animated, const std::string& status) const;
    // Called with the lock held.
    Response MediaPage(const Request& r, const std::vector<MediaItem>& found) const;
    Response JsonPage(const Request& r, const std::vector<std::string>& items) const;
    // One item's record as the album pages and the item request answer it.
    std::string MediaJson(const MediaItem& item) const;
    std::string StickerJson(const StickerItem& s) const;

    // H.1 account
    Response SignIn(const Request& r, const std::string& base);
    Response SignUp(const Request& r, const std::string& base);
    Response CompleteSignUp(const Request& r, const std::string& base);
    Response ResendConfirmation(const Request& r, const std::string& base);
    Response Profile(const Request& r, const std::string& base);
    Response GoogleAuth(const Request& r, const std::string& base);
    Response AppleAuth(const Request& r, const std::string& base);
    // H.2 albums
    Response ListAlbums(const Request& r, const std::string& base);
    Response GetAlbum(const Request& r, const std::string& base);
    Response CreateAlbum(const Request& r, const std::string& base);
    Response RenameAlbum(const Request& r, const std::string& base);
    Response DeleteAlbum(const Request& r, const std::string& base);
    Response PublishAlbum(const Request& r, const std::string& base);
    Response UnpublishAlbum(const Request& r, const std::string& base);
    // H.3 media, search and items
    Response SearchMedia(const Request& r, const std::string& base);
    Response AlbumImages(const Request& r, const std::string& base);
    Response ImageById(const Request& r, const std::string& base);
    Response SearchStickers(const Request& r, const std::string& base);
    // H.4 album items
    Response UpdateImage(const Request& r, const std::string& base);
    Response DeleteAlbumImage(const Request& r, const std::string& base);
    // Files behind the answers' URLs.
    Response File(const Request& r, const std::string& base);
    // H.5 uploads
    Response CreateAttachment(const Request& r, const std::string& base);
    Response CreateMediaAttachment(const Request& r, const std::string& base);
    Response CreateMedia(const Request& r, const std::string& base);
    Response CreateImage(const Request& r, const std::string& base);
    Response CreateAvatarAttachment(const Request& r, const std::string& base);
    Response CreateAvatar(const Request& r, const std::string& base);
    Response SearchAvatars(const Request& r, const std::string& base);
    Response AvatarById(const Request& r, const std::string& base);
    // The signed storage targets.
    Response StorageForm(const Request& r, const std::string& base);
    Response StoragePut(const Request& r, const std::string& base);

    Response SetPublished(const Request& r, bool published);
    // A new archive link (api/media_3d_attachments, api/avatar_attachments). Lock held.
    Response IssuePutLink(const std::string& prefix);
    // The item JSON of an avatar. Lock held.
    std::string AvatarJson(const AvatarEntry& avatar) const;
    // The upload answer's album and user. Lock held.
    std::string UploadAlbumJson(int64_t albumId) const;
    std::string UploadUserJson() const;
    Response AuthAnswer() const;

    DevService& service_;
    std::vector<std::string> bases_;
    // Every route: its method, its path relative to a base, and the patterns it is served under.
    struct Served {
        std::string method;
        std::string path;
        std::vector<std::string> patterns;
    };
    std::vector<Served> served_;

    mutable std::mutex mutex_;
    std::string token_;
    std::string companionToken_;
    Account account_;
    int pageSize_ = 2;
    int64_t nextAlbumId_ = 1000;
    std::vector<MediaItem> media_;
    std::vector<AlbumEntry> albums_;
    std::vector<StickerItem> stickers_;
    struct StoredFile {
        std::string bytes;
        std::string contentType;
    };
    std::map<std::string, StoredFile> files_;
    std::vector<std::string> violations_;

    // Signed storage: the forms and PUT links handed out, by storage key, and what arrived.
    struct IssuedForm {
        std::string attachmentId;
        std::string acl;
        std::string contentType;
        std::string policy;
        std::string credential;
        std::string date;
        std::string signature;
    };
    struct IssuedPut {
        std::string linkId;
    };
    std::string storageSecret_;
    int64_t nextUploadId_ = 7000;
    std::map<std::string, IssuedForm> issuedForms_;
    std::map<std::string, IssuedPut> issuedPuts_;
    // Attachment and archive-link ids whose bytes have arrived, with their storage keys.
    std::map<std::string, std::string> uploadedAttachments_;
    std::map<std::string, std::string> uploadedArchives_;
    std::vector<StoredUpload> stored_;
    std::vector<AvatarEntry> avatars_;
};

}  // namespace devservice
