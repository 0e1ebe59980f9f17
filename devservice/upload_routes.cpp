// The upload requests: storage forms and archive links, the signed storage targets behind them,
// and the records an upload ends with (3D media, images, avatars), with the avatar lookups.

#include <algorithm>

#include "devservice/route_support.h"
#include "devservice/service_routes.h"
#include "devservice/storage_signature.h"
#include "engine/data/json_parse.h"

namespace devservice {
using namespace support;

namespace {

using engine::json::Json;

constexpr const char* kRegion = "us-east-1";
// The day is part of both the credential and the signing key, and kAmzDate must name the same day.
// As it is fixed, a form's signature depends on the secret and the policy text, not on the clock.
constexpr const char* kDate = "20240101";
constexpr const char* kAmzDate = "20240101T000000Z";
constexpr const char* kAlgorithm = "AWS4-HMAC-SHA256";
constexpr const char* kAcl = "public-read";
// Kept as text because the same characters go into the link's query and into the signed message.
constexpr const char* kExpires = "3600";
// Only these two lower-case spellings count, so "1" or "True" makes a form break the contract.
bool IsBool(const std::string& v) { return v == "true" || v == "false"; }

// A query ending in "*" matches a title word or a tag that starts with the rest.
bool StartsAWord(const std::string& text, const std::string& prefix) {
    // Tries the prefix at the start of the text and after each space. With "red fox" and "fo",
    // position 0 fails, the next start is 4, and "fo" matches there. The check inside the loop
    // ends it when no space is left, before find's npos could wrap round to 0 and start again.
    for (size_t at = 0; at <= text.size(); at = text.find(' ', at) + 1) {
        if (text.compare(at, prefix.size(), prefix) == 0) return true;
        if (text.find(' ', at) == std::string::npos) break;
    }
    return false;
}

bool Contains(const std::string& title, const std::vector<std::string>& tags, const std::string& q) {
    // "fo*" finds "Red Fox" but not "Buffoon". A lone "*" leaves an empty prefix, which matches
    // every title.
    if (!q.empty() && q.back() == '*') {
        const std::string prefix = Lower(q.substr(0, q.size() - 1));
        if (StartsAWord(Lower(title), prefix)) return true;
        return std::any_of(tags.begin(), tags.end(), [&](const std::string& t) { return StartsAWord(Lower(t), prefix); });
    }
    // Without the star the query may stand anywhere in the title or in a tag, regardless of case,
    // so "ox" finds "Fox". An empty query is found at position 0 of any title and therefore
    // matches everything.
    const std::string needle = Lower(q);
    if (Lower(title).find(needle) != std::string::npos) return true;
    return std::any_of(tags.begin(), tags.end(),
                       [&](const std::string& t) { return Lower(t).find(needle) != std::string::npos; });
}

// Used both to make a link and to check it, so the two sides cannot drift apart. The message holds
// the method, the path with its key, and the expiry text, each on its own line; a change to the
// key or the expiry gives another signature.
std::string PutSignature(const std::string& secret, const std::string& key, const std::string& expires) {
    return storage::HmacHex(secret, "PUT\n/storage/put/" + key + "\n" + expires);
}

// Reads sections in order; a name that does not come where expected fails the whole read.
class Sections {
public:
    // Keeps a reference to the form and hands out pointers into it, so the request must outlive
    // this reader.
    explicit Sections(const std::vector<FormField>& form) : form_(form) {}
    // A mismatch does not move the position, but it clears ok_ for good. Later sections may still
    // be read, and Done() reports the failure at the end, so handlers can read a whole record
    // without checking each step.
    const FormField* Take(std::string_view name) {
        if (i_ < form_.size() && form_[i_].name == name) return &form_[i_++];
        ok_ = false;
        return nullptr;
    }
    // For optional sections: absence is no failure and leaves the position alone. If the section
    // comes at a wrong place instead, it stays unread and the next Take, or Done(), fails on it.
    const FormField* TakeIf(std::string_view name) {
        return i_ < form_.size() && form_[i_].name == name ? &form_[i_++] : nullptr;
    }
    // A missing section and an empty one both give "", so the text means something only once
    // Done() has returned true.
    std::string Text(std::string_view name) {
        const FormField* f = Take(name);
        return f ? f->value : std::string();
    }
    // Anything but the two accepted spellings reads as false and fails the read, including a
    // missing section.
    bool Bool(std::string_view name) {
        const std::string v = Text(name);
        if (!IsBool(v)) ok_ = false;
        return v == "true";
    }
    // A value ToInt does not accept gives 0 and fails the read; the 0 is a placeholder that
    // callers drop when Done() is false.
    int64_t Int(std::string_view name) {
        auto v = ToInt(Text(name));
        if (!v) ok_ = false;
        return v.value_or(0);
    }
    // Takes the run of neighbouring sections with this name, none at all being fine. A tag placed
    // after some other section is left over and makes Done() false.
    std::vector<std::string> Tags(std::string_view name) {
        std::vector<std::string> tags;
        while (const FormField* f = TakeIf(name)) tags.push_back(f->value);
        return tags;
    }
    // Sections left unread count as a failure too, so a record with an unknown extra field at the
    // end is refused.
    bool Done() const { return ok_ && i_ == form_.size(); }
    // Lets a handler fold its own check of a value into the same final Done() test.
    void Fail() { ok_ = false; }

private:
    const std::vector<FormField>& form_;
    size_t i_ = 0;
    bool ok_ = true;
};

// Every rendition points at the one uploaded file, and the 256 x 256 size is a constant, not
// measured from the image.
Json UploadImageJson(const std::string& url) {
    Json fixed{{"url", url}, {"still", nullptr}, {"webp", ""}, {"mp4", nullptr}, {"width", 256}, {"height", 256}};
    return Json{{"url", url},         {"webp", ""},
                {"width", 256},       {"height", 256},
                {"size", 0},          {"display_mode", "fit"},
                {"animated", false},  {"status", "ready"},
                {"versions", {{"fixed_large", fixed}, {"fixed_width_small", fixed}}},
                {"is_video", false}};
}

}  // namespace

// ---- state ----

void ServiceRoutes::AddAvatar(AvatarEntry avatar) {
    // Stores the entry as given: no id is assigned, and the avatar is not added to its album's
    // items, which CreateAvatar does for uploaded ones.
    std::lock_guard lock(mutex_);
    avatars_.push_back(std::move(avatar));
}
std::vector<MediaItem> ServiceRoutes::media() const {
    // Returns a copy made under the lock, so a test can walk it while requests keep adding items.
    // The other getters here work the same way.
    std::lock_guard lock(mutex_);
    return media_;
}
std::vector<AvatarEntry> ServiceRoutes::avatars() const {
    std::lock_guard lock(mutex_);
    return avatars_;
}
std::vector<StickerItem> ServiceRoutes::stickers() const {
    std::lock_guard lock(mutex_);
    return stickers_;
}
void ServiceRoutes::SetStorageSecret(std::string secret) {
    // Both kinds of signature are recomputed with the current secret when an upload arrives, so
    // forms and links handed out under the previous secret stop matching.
    std::lock_guard lock(mutex_);
    storageSecret_ = std::move(secret);
}
std::vector<StoredUpload> ServiceRoutes::storedUploads() const {
    std::lock_guard lock(mutex_);
    return stored_;
}

// ---- storage forms and archive links ----

Response ServiceRoutes::CreateAttachment(const Request& r, const std::string&) {
    Response answer;
    // The storage form of a preview (multipart) or of a library upload (URL-encoded, with its reference).
    const bool urlEncoded = Lower(r.Header("Content-Type")).starts_with("application/x-www-form-urlencoded");
    // The header is lowered and compared by its start, so a parameter such as a charset after the
    // type does not matter. The form is read by position further down, which relies on
    // ExpectFields having accepted the names in order.
    if (urlEncoded) {
        if (!ExpectFields(r,
                          {"attachment[content_type]", "attachment[width]", "attachment[height]",
                           "attachment[reference]"},
                          &answer))
            return answer;
        if (r.form[3].value != "image") {
            Breach(r, "attachment[reference] is not \"image\"", &answer);
            return answer;
        }
    } else if (!ExpectFields(r, {"attachment[content_type]", "attachment[width]", "attachment[height]"}, &answer)) {
        return answer;
    }
    auto width = ToInt(r.form[1].value), height = ToInt(r.form[2].value);
    // Zero is accepted. The sizes are only checked here; neither the issued form nor the answer
    // carries them.
    if (!width || !height || *width < 0 || *height < 0) {
        Breach(r, "the attachment's width and height are not decimal sizes", &answer);
        return answer;
    }
    // Breach is called before this lock is taken, and the other handlers here keep to the same
    // order. std::mutex is not recursive, so anything called from here on must not lock mutex_
    // again.
    std::lock_guard lock(mutex_);
    // One counter numbers forms, archive links and finished records alike, so their ids never
    // coincide: a form may get 7000, an archive link 7001 and the media record made from both
    // 7002.
    const std::string id = std::to_string(nextUploadId_++);
    const std::string key = "attachments/" + id;
    IssuedForm form;
    form.attachmentId = id;
    form.acl = kAcl;
    form.contentType = r.form[0].value;
    form.credential = std::string("DEVSTORAGE/") + kDate + "/" + kRegion + "/s3/aws4_request";
    form.date = kAmzDate;
    // The policy repeats the values the client must send back. The signature covers only the
    // policy text, so these conditions are what tie the key, the acl and the content type to it.
    const Json policy{{"expiration", "2099-01-01T00:00:00Z"},
                      {"conditions",
                       Json::array({Json{{"bucket", "dev-storage"}}, Json{{"key", key}}, Json{{"acl", form.acl}},
                                    Json{{"Content-Type", form.contentType}},
                                    Json{{"x-amz-credential", form.credential}},
                                    Json{{"x-amz-algorithm", kAlgorithm}}, Json{{"x-amz-date", form.date}}})}};
    // The signature is made over the base64 text, not the JSON, so the client has to return that
    // text unchanged.
    form.policy = storage::Base64(Dump(policy));
    form.signature = storage::PolicySignature(storageSecret_, kDate, kRegion, "s3", form.policy);
    // Remembered by storage key, since the key is what the upload sends back; StorageForm compares
    // the other fields with this copy.
    issuedForms_[key] = form;
    return JsonAnswer(Json{{"id", id},
                           {"url", service_.Url(kStorageFormPattern)},
                           {"fields",
                            {{"key", key},
                             {"acl", form.acl},
                             {"Content-Type", form.contentType},
                             {"policy", form.policy},
                             {"x-amz-credential", form.credential},
                             {"x-amz-algorithm", kAlgorithm},
                             {"x-amz-date", form.date},
                             {"x-amz-signature", form.signature}}}});
}

Response ServiceRoutes::IssuePutLink(const std::string& prefix) {
    const std::string id = std::to_string(nextUploadId_++);
    // With prefix "media" and id 7001 the key is "media/7001.zip". It contains a slash, which the
    // put pattern's "{key*}" takes in.
    const std::string key = prefix + "/" + id + ".zip";
    // StoragePut accepts only keys recorded here, and uses the link id to mark the archive as
    // arrived.
    issuedPuts_[key] = IssuedPut{id};
    // The expiry comes before the signature because StoragePut expects the query names in exactly
    // this order.
    const std::string url = service_.Url("/storage/put/" + key + "?X-Amz-Expires=" + kExpires +
                                         "&X-Amz-Signature=" + PutSignature(storageSecret_, key, kExpires));
    return JsonAnswer(Json{{"id", id}, {"method", "PUT"}, {"upload_url", url}});
}

Response ServiceRoutes::CreateMediaAttachment(const Request& r, const std::string&) {
    Response answer;
    // The empty list means that the request is expected to carry no form fields.
    if (!ExpectFields(r, {}, &answer)) return answer;
    std::lock_guard lock(mutex_);
    return IssuePutLink("media");
}

Response ServiceRoutes::CreateAvatarAttachment(const Request& r, const std::string&) {
    Response answer;
    if (!ExpectFields(r, {}, &answer)) return answer;
    // IssuePutLink changes the id counter and the issued links without locking, so the lock has to
    // be taken here.
    std::lock_guard lock(mutex_);
    return IssuePutLink("avatars");
}

// ---- the signed storage ----

Response ServiceRoutes::StorageForm(const Request& r, const std::string&) {
    Response answer;
    // The eight signed fields in order, then the file.
    if (!ExpectFields(r,
                      {"key", "acl", "Content-Type", "policy", "x-amz-credential", "x-amz-algorithm", "x-amz-date",
                       "x-amz-signature", "file"},
                      &answer))
        return answer;
    if (!r.form.back().isFile()) {
        Breach(r, "the storage form's last section is not a file", &answer);
        return answer;
    }
    auto value = [&](size_t i) { return r.form[i].value; };
    std::string breach;
    // The content type recorded for the upload is the signed form field, while the file store
    // further down keeps the type of the file section itself.
    StoredUpload upload{value(0), r.form[8].value, value(2)};
    std::string attachmentId;
    {
        // The checks only note what is wrong while the lock is held; Breach is called after this
        // block has released it.
        std::lock_guard lock(mutex_);
        auto issued = issuedForms_.find(upload.key);
        if (issued == issuedForms_.end()) {
            breach = "the storage form names a key that was never handed out";
        } else {
            const IssuedForm& f = issued->second;
            // The signature is checked over what was sent, as the storage would.
            const std::string expected =
                storage::PolicySignature(storageSecret_, kDate, kRegion, "s3", value(3));
            if (!storage::SameSignature(expected, value(7)))
                breach = "the storage form's signature does not match its policy";
            else if (value(1) != f.acl || value(2) != f.contentType || value(3) != f.policy ||
                     value(4) != f.credential || value(5) != kAlgorithm || value(6) != f.date)
                breach = "the storage form's fields are not the ones handed out";
            // Reached with an empty breach only if the policy equals the one handed out; this step
            // then confirms that its text still decodes to a JSON object.
            Json policy;
            if (breach.empty() &&
                (!engine::json::ParseChecked(storage::FromBase64(value(3)), policy) || !policy.is_object()))
                breach = "the storage form's policy is not base64 JSON";
            attachmentId = f.attachmentId;
        }
        if (breach.empty()) {
            // This entry is what the create requests look up: until it exists, a record naming the
            // attachment is answered with 422. Nothing is stored when a check has failed.
            uploadedAttachments_[attachmentId] = upload.key;
            // The storage key doubles as the file name, so FileUrl of that key leads to these
            // bytes. Sending the same form again replaces the file and adds another entry to
            // stored_.
            files_[upload.key] = StoredFile{upload.bytes, r.form[8].contentType};
            // The move comes last because the two lines above still read the upload's key and
            // bytes.
            stored_.push_back(std::move(upload));
        }
    }
    if (!breach.empty()) {
        Breach(r, breach, &answer);
        // Breach has set a 400; the storage targets turn it into a 403, and the breach stays
        // recorded.
        answer.status = 403;
        return answer;
    }
    return Response{204, "text/plain", "", {}};
}

Response ServiceRoutes::StoragePut(const Request& r, const std::string&) {
    Response answer;
    const std::string key = r.Capture("key");
    std::vector<std::string> keys;
    for (const auto& [k, v] : r.query) keys.push_back(k);
    std::string breach;
    // Both names must be there, in this order and with nothing beside them; a repeated or
    // additional parameter is a breach as well.
    if (keys != std::vector<std::string>{"X-Amz-Expires", "X-Amz-Signature"}) {
        breach = "the signed PUT's query is not the one handed out";
    } else {
        std::lock_guard lock(mutex_);
        auto issued = issuedPuts_.find(key);
        if (issued == issuedPuts_.end()) {
            // Signed again from the key in the path and the expiry in the query as they were sent,
            // then compared with the signature that was sent.
            breach = "the signed PUT names a key that was never handed out";
        } else if (!storage::SameSignature(PutSignature(storageSecret_, key, r.Query("X-Amz-Expires")),
                                           r.Query("X-Amz-Signature"))) {
            breach = "the signed PUT's signature does not match";
        } else if (r.body.empty()) {
            // An empty body would otherwise count as an arrived archive, and a record could then
            // be made from it.
            breach = "the signed PUT carries no bytes";
        } else {
            // Filed under the link id, because records name the archive by that id and not by its
            // storage key.
            uploadedArchives_[issued->second.linkId] = key;
            // The type is set here and not taken from the request, as the keys of these links end
            // in ".zip".
            files_[key] = StoredFile{r.body, "application/zip"};
            stored_.push_back(StoredUpload{key, r.body, ""});
        }
    }
    if (!breach.empty()) {
        Breach(r, breach, &answer);
        answer.status = 403;
        return answer;
    }
    return Response{200, "text/plain", "", {}};
}

// ---- upload records ----

std::string ServiceRoutes::UploadAlbumJson(int64_t albumId) const {
    // The loop uses an index because the answer's position is the album's place in the list: the
    // third album gets 2.
    for (size_t i = 0; i < albums_.size(); ++i) {
        const AlbumEntry& a = albums_[i];
        if (a.id != albumId) continue;
        return Dump(Json{{"id", a.id},
                         {"title", a.title},
                         {"default", a.isDefault},
                         {"published", a.published},
                         {"can_move_image", true},
                         {"can_delete_image", true},
                         {"can_reorganize_image", true},
                         {"can_publish", !a.isDefault},
                         {"can_insert_image", true},
                         {"share_link", "https://example.org/albums/" + std::to_string(a.id)},
                         {"position", i}});
    }
    // This is JSON text, which UploadAnswer parses into a null value. It is the normal result for
    // an upload without an album, where the id is -1.
    return "null";
}

std::string ServiceRoutes::UploadUserJson() const {
    return Dump(Json{{"id", account_.id},
                     {"full_name", account_.fullName},
                     {"email", account_.email},
                     {"status", account_.status},
                     {"partner", false},
                     {"is_charity_organization", false},
                     {"username", account_.username}});
}

namespace {
Json UploadAnswer(int64_t id, const std::string& title, const std::vector<std::string>& tags,
                  const std::string& type, const std::string& imageUrl, int64_t price, int64_t albumId,
                  const std::string& album, bool allowPublish, const std::string& user) {
    // The album and user arrive as JSON text and are parsed back into values; inserted as they
    // are, they would become quoted strings. A negative album id is answered as null.
    return Json{{"id", id},
                {"title", title},
                {"tags", tags},
                {"download_counter", 0},
                {"type", type},
                {"subcategory_id", nullptr},
                {"image", UploadImageJson(imageUrl)},
                {"price", price},
                {"album_id", albumId >= 0 ? Json(albumId) : Json(nullptr)},
                {"album", Json::parse(album)},
                {"allow_publish", allowPublish},
                {"user", Json::parse(user)}};
}
}  // namespace

Response ServiceRoutes::CreateMedia(const Request& r, const std::string&) {
    Response answer;
    // The order of the reads below is the contract's field order, so moving one changes which
    // requests are accepted.
    Sections s(r.form);
    MediaItem item;
    item.title = s.Text("media_3d[title]");
    item.type = s.Text("media_3d[type]");
    const std::string attachment = s.Text("media_3d[attachment_id]");
    const std::string archive = s.Text("media_3d[media_3d_attachment_id]");
    const bool forSale = s.Bool("media_3d[for_sale]");
    item.maskElement = s.Bool("media_3d[is_mask_element]");
    item.standalone = s.Bool("media_3d[is_standalone]");
    // The value is not used, but the read must stay: it checks the field and moves past it, and
    // without it the next section would not match.
    s.Bool("media_3d[editable]");
    int64_t price = 0;
    // A price may come only with for_sale true and must be above 0: "5" on an item not for sale
    // fails the read, and so does "0" on one that is. With the field left out, the answer carries
    // 0.
    if (const FormField* p = s.TakeIf("media_3d[price]")) {
        auto sent = ToInt(p->value);
        if (!forSale || !sent || *sent <= 0) s.Fail();
        price = sent.value_or(0);
    }
    // -1 stands for no album. Negative ids sent by the client are refused below, so a request
    // cannot send this marker itself.
    int64_t albumId = -1;
    if (const FormField* a = s.TakeIf("media_3d[album_id]")) {
        auto sent = ToInt(a->value);
        if (!sent || *sent < 0) s.Fail();
        albumId = sent.value_or(-1);
    }
    const bool allowPublish = s.Bool("media_3d[allow_publish]");
    item.tags = s.Tags("media_3d[tags][]");
    // Nothing read so far may be relied on before this test, since failed reads leave empty or
    // zero values behind.
    if (!s.Done() || (item.type != "mask" && item.type != "media_3d")) {
        Breach(r,
               "the media record takes title, type, attachment_id, media_3d_attachment_id, for_sale, "
               "is_mask_element, is_standalone, editable, [price], [album_id], allow_publish, tags[]",
               &answer);
        return answer;
    }
    std::lock_guard lock(mutex_);
    // Both uploads must have reached the storage first: the preview through the form, the archive
    // through the signed PUT. An id that was only handed out is not in these maps.
    auto preview = uploadedAttachments_.find(attachment);
    auto stored = uploadedArchives_.find(archive);
    if (preview == uploadedAttachments_.end()) return ServiceError(422, "attachment_id", "Attachment not uploaded");
    if (stored == uploadedArchives_.end())
        return ServiceError(422, "media_3d_attachment_id", "Archive not uploaded");
    auto album = std::find_if(albums_.begin(), albums_.end(), [&](const AlbumEntry& a) { return a.id == albumId; });
    // A missing album is an error only if one was asked for; without one the search ends at end()
    // and the item is kept outside any album.
    if (albumId >= 0 && album == albums_.end()) return ServiceError(404, "album_id", "Album not found");
    // The id is drawn after the last check, so a refused record neither uses up a number nor
    // leaves anything behind.
    item.id = nextUploadId_++;
    item.archive = stored->second;
    item.preview = preview->second;
    media_.push_back(item);
    // The iterator is still valid here: the lock has been held since the search, and albums_
    // itself has not grown or shrunk.
    if (album != albums_.end()) album->items.push_back(item.id);
    // The answer is built under the same lock, because the album and user helpers read shared
    // state without locking. The price and allow_publish are only echoed; the stored item has no
    // place for them.
    return JsonAnswer(UploadAnswer(item.id, item.title, item.tags, item.type, FileUrl(item.preview), price, albumId,
                                   UploadAlbumJson(albumId), allowPublish, UploadUserJson()));
}

Response ServiceRoutes::CreateImage(const Request& r, const std::string&) {
    Response answer;
    Sections s(r.form);
    const std::string title = s.Text("image[title]");
    const std::string attachment = s.Text("image[attachment_id]");
    const bool forSale = s.Bool("image[for_sale]");
    // Unlike the media record, an image always sends its price, with 0 for one that is not for
    // sale.
    const int64_t price = s.Int("image[price]");
    int64_t albumId = -1;
    if (const FormField* a = s.TakeIf("image[album_id]")) {
        auto sent = ToInt(a->value);
        if (!sent || *sent < 0) s.Fail();
        albumId = sent.value_or(-1);
    }
    const bool allowPublish = s.Bool("image[allow_publish]");
    const auto tags = s.Tags("image[tags][]");
    // The two fields must agree: for_sale true with price 0 is refused, and so is for_sale false
    // with price 5.
    if (!s.Done() || forSale != (price > 0)) {
        Breach(r,
               "the image record takes title, attachment_id, for_sale (true iff price > 0), price, [album_id], "
               "allow_publish, tags[]",
               &answer);
        return answer;
    }
    std::lock_guard lock(mutex_);
    auto preview = uploadedAttachments_.find(attachment);
    if (preview == uploadedAttachments_.end()) return ServiceError(422, "attachment_id", "Attachment not uploaded");
    auto album = std::find_if(albums_.begin(), albums_.end(), [&](const AlbumEntry& a) { return a.id == albumId; });
    if (albumId >= 0 && album == albums_.end()) return ServiceError(404, "album_id", "Album not found");
    // An uploaded image is kept among the stickers with the type "image". StickerItem has no tags,
    // so those sent are only echoed in the answer.
    StickerItem image{.id = nextUploadId_++, .title = title, .type = "image", .image = preview->second};
    stickers_.push_back(image);
    if (album != albums_.end()) album->items.push_back(image.id);
    return JsonAnswer(UploadAnswer(image.id, title, tags, "image", FileUrl(image.image), price, albumId,
                                   UploadAlbumJson(albumId), allowPublish, UploadUserJson()));
}

std::string ServiceRoutes::AvatarJson(const AvatarEntry& avatar) const {
    // The avatar is dressed as a media item so that ObjectJson can build the common part of the
    // record. Fields not set here, such as the author's, keep MediaItem's defaults.
    MediaItem asItem;
    asItem.id = avatar.id;
    asItem.title = avatar.title;
    asItem.type = "avatar";
    asItem.tags = avatar.tags;
    Json j = ObjectJson(asItem, Json::parse(ImageJson(avatar.preview)), FileUrl(avatar.archive));
    j["component_type"] = avatar.componentType;
    // The same archive URL is also handed to ObjectJson above; this adds it under the avatar's own
    // key.
    j["avatar_attachment_url"] = FileUrl(avatar.archive);
    j["avatar_data"] = "";
    return Dump(j);
}

Response ServiceRoutes::CreateAvatar(const Request& r, const std::string&) {
    // The names an upload may carry. The search takes only four of them, so a "makeup" avatar can
    // be created but not searched for.
    static const std::vector<std::string> kComponents{"head",   "body",        "morph",            "hair",
                                                      "makeup", "full_avatar", "avatar_animation", "none"};
    Response answer;
    Sections s(r.form);
    AvatarEntry avatar;
    avatar.title = s.Text("avatar[title]");
    const bool forSale = s.Bool("avatar[for_sale]");
    const int64_t price = s.Int("avatar[price]");
    s.Bool("avatar[allow_publish]");
    avatar.componentType = s.Text("avatar[component_type]");
    const std::string attachment = s.Text("avatar[attachment_id]");
    const std::string archive = s.Text("avatar[avatar_attachment_id]");
    // The album is required here: Int fails the read if the section is missing, where the other
    // two records treat it as optional.
    avatar.albumId = s.Int("avatar[album_id]");
    avatar.tags = s.Tags("avatar[tags][]");
    const bool known = std::find(kComponents.begin(), kComponents.end(), avatar.componentType) != kComponents.end();
    if (!s.Done() || !known || forSale != (price > 0)) {
        Breach(r,
               "the avatar record takes title, for_sale (true iff price > 0), price, allow_publish, component_type, "
               "attachment_id, avatar_attachment_id, album_id, tags[]",
               &answer);
        return answer;
    }
    std::lock_guard lock(mutex_);
    auto preview = uploadedAttachments_.find(attachment);
    auto stored = uploadedArchives_.find(archive);
    if (preview == uploadedAttachments_.end()) return ServiceError(422, "attachment_id", "Attachment not uploaded");
    if (stored == uploadedArchives_.end())
        return ServiceError(422, "avatar_attachment_id", "Archive not uploaded");
    auto album =
        std::find_if(albums_.begin(), albums_.end(), [&](const AlbumEntry& a) { return a.id == avatar.albumId; });
    // No test for a negative id is needed as in CreateMedia, because an avatar has to have an
    // album and an id that matches none is simply not found.
    if (album == albums_.end()) return ServiceError(404, "album_id", "Album not found");
    avatar.id = nextUploadId_++;
    avatar.archive = stored->second;
    avatar.preview = preview->second;
    avatars_.push_back(avatar);
    // An album's items hold avatar ids next to those of media and images. The shared counter keeps
    // uploaded ones apart.
    album->items.push_back(avatar.id);
    return Response::Json(AvatarJson(avatar));
}

Response ServiceRoutes::SearchAvatars(const Request& r, const std::string&) {
    Response answer;
    std::vector<std::string> keys;
    for (const auto& [k, v] : r.query) keys.push_back(k);
    const std::string component = r.Query("component_type");
    // The query names must come in exactly this order with no others, and the provider and
    // component are checked by value. The text of q is free.
    const bool ok = keys == std::vector<std::string>{"page", "q", "component_type", "provider"} &&
                    r.Query("provider") == "velmorant" &&
                    (component == "head" || component == "body" || component == "hair" ||
                     component == "avatar_animation");
    if (!ok) {
        Breach(r, "the avatar search takes page, q, component_type and provider=velmorant", &answer);
        return answer;
    }
    auto page = ToInt(r.Query("page"));
    // A page that is not a number or is below 1 falls back to the first page and is not a breach.
    const int current = page && *page >= 1 ? static_cast<int>(*page) : 1;
    std::lock_guard lock(mutex_);
    // The pointers lead into avatars_, so they hold only while the lock keeps the vector from
    // changing.
    std::vector<const AvatarEntry*> found;
    for (const auto& a : avatars_)
        if (a.componentType == component && Contains(a.title, a.tags, r.Query("q"))) found.push_back(&a);
    const size_t size = static_cast<size_t>(pageSize_);
    Json collection = Json::array();
    // With a page size of 2 and 5 matches, page 2 covers indexes 2 and 3. A page past the end
    // gives an empty collection, not an error.
    for (size_t i = (current - 1) * size; i < found.size() && i < current * size; ++i)
        collection.push_back(Json::parse(AvatarJson(*found[i])));
    // Rounds up: 5 matches at 2 a page make (5 + 1) / 2 = 3 pages, and no matches make 0.
    const int total = static_cast<int>((found.size() + size - 1) / size);
    return JsonAnswer(Json{{"collection", collection}, {"currentPage", current}, {"total_pages", total}});
}

Response ServiceRoutes::AvatarById(const Request& r, const std::string&) {
    Response answer;
    auto id = ToInt(r.Capture("id"));
    // A malformed id is a breach by the client, while a well-formed one that matches no avatar
    // gets a plain 404 below without a call to Breach.
    if (!id) {
        Breach(r, "the avatar id is not a decimal number", &answer);
        return answer;
    }
    std::lock_guard lock(mutex_);
    for (const auto& a : avatars_)
        if (a.id == *id) return Response::Json(AvatarJson(a));
    return ServiceError(404, "id", "Avatar not found");
}

}  // namespace devservice
