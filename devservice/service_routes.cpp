/*
 * Registers a table of routes under each base, plus the file and storage routes outside the bases,
 * and answers their requests. A registered lambda leads to Dispatch, which checks the query
 * encoding, the authorization and the kind of body before it calls the route's handler. A request
 * of the wrong shape is recorded as a violation and answered 400; ordinary refusals get 401, 404
 * or 422 and leave no record. The state lives behind one mutex. Breach, AuthAnswer and token()
 * take it themselves, so the handlers here call them outside their own locked scope.
 */
#include "devservice/service_routes.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "devservice/route_support.h"
#include "devservice/storage_signature.h"
#include "engine/data/json_parse.h"
#include "engine/data/json_value.h"

namespace devservice {
using namespace support;

namespace {

using engine::json::Json;

// substr cuts at the end of a shorter text, so such a text simply compares unequal.
bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// Characters a percent-encoded query may hold.
bool IsEncodedQuery(std::string_view query) {
    for (char c : query) {
        // These are the unreserved URL characters plus "%", "=" and "&". A raw "+", "[" or space
        // fails, so the key statuses[] has to arrive as statuses%5B%5D.
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '-' || c == '.' || c == '_' || c == '~' || c == '%' || c == '=' || c == '&';
        if (!ok) return false;
    }
    return true;
}

// Order and duplicates are kept, so comparing the result with a fixed list checks names, order and
// count in one step.
std::vector<std::string> QueryKeys(const Request& r) {
    std::vector<std::string> keys;
    for (const auto& [k, v] : r.query) keys.push_back(k);
    return keys;
}

// Pages count from 1. A missing, non-numeric, zero or negative page is read as the first one.
int PageOf(const Request& r) {
    auto page = ToInt(r.Query("page"));
    return page && *page >= 1 ? static_cast<int>(*page) : 1;
}

// The page count rounds up: 5 items at size 2 make (5 + 1) / 2 = 3 pages, and page 3 starts at
// index 4 with one item. No items make 0 pages, and a page past the end is empty. size must be at
// least 1 because it divides.
template <class T>
std::vector<T> Slice(const std::vector<T>& all, int page, int size, int* totalPages) {
    *totalPages = static_cast<int>((all.size() + size - 1) / size);
    std::vector<T> out;
    const size_t start = static_cast<size_t>(page - 1) * size;
    for (size_t i = start; i < all.size() && i < start + size; ++i) out.push_back(all[i]);
    return out;
}

// Whether text holds needle; with prefix, only where a word of text begins.
bool Holds(const std::string& text, const std::string& needle, bool prefix) {
    // Only the text is lowered here; the needle has to come in lower case, as Matches passes it.
    const std::string hay = Lower(text);
    // The search goes on after a hit inside a word. With prefix set, "cat" in "concat cat" is
    // passed over at 3 and accepted at 7, after the space. The cast is needed because isalnum is
    // undefined for negative char values.
    for (size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + 1))
        if (!prefix || at == 0 || !std::isalnum(static_cast<unsigned char>(hay[at - 1]))) return true;
    return false;
}

// A query ending in "*" matches titles and tags with a word starting with the rest.
bool Matches(const std::string& title, const std::vector<std::string>& tags, const std::string& q) {
    // "Ca*" becomes the needle "ca" with prefix set and finds "Black cat" but not "Scar"; plain
    // "ca" finds both. An empty query or a lone "*" leaves an empty needle, which is found at
    // position 0 of any title.
    std::string needle = Lower(q);
    const bool prefix = !needle.empty() && needle.back() == '*';
    if (prefix) needle.pop_back();
    if (Holds(title, needle, prefix)) return true;
    for (const auto& t : tags)
        if (Holds(t, needle, prefix)) return true;
    return false;
}

}  // namespace

// One row of the route tables. The handler is a pointer to a member function, which Dispatch calls
// on this object with the request and the base it came in under.
struct ServiceRoutes::Route {
    const char* method;
    const char* path;  // relative to a base, without a leading "/"
    Auth auth;
    Body body;
    Handler handler;
};

namespace {
// Every request of the service. Adding one: a line here and a handler.
constexpr Auth kNone = Auth::None;
// The header is expected exactly while a token is held; both a missing and a surplus one are
// breaches.
constexpr Auth kIfToken = Auth::IfToken;
// The header is required even while no token is held; its value is then a bare "Bearer".
constexpr Auth kAlways = Auth::Always;
}  // namespace

// The body argument is pasted behind Body::, so a row can say Json for the body kind although Json
// also names the JSON class here.
#define DEV_ROUTE(method, path, auth, body, handler) \
    ServiceRoutes::Route { method, path, auth, Body::body, &ServiceRoutes::handler }

// The registered lambdas keep this pointer, so the object must stay at its address for as long as
// the service may call them. main stops the service before either object is destroyed.
ServiceRoutes::ServiceRoutes(DevService& service, std::vector<std::string> bases)
    : service_(service), bases_(std::move(bases)) {
    // Static, because the lambdas below refer to these rows long after the constructor has
    // returned. The rows hold nothing of a single object, so several ServiceRoutes can share them.
    static const Route routes[] = {
        // account
        DEV_ROUTE("POST", "api/auth/session", kNone, Multipart, SignIn),
        DEV_ROUTE("POST", "api/auth/registrations", kNone, Multipart, SignUp),
        DEV_ROUTE("PUT", "api/auth/registrations", kAlways, UrlEncoded, CompleteSignUp),
        DEV_ROUTE("POST", "api/auth/confirmations", kAlways, Multipart, ResendConfirmation),
        DEV_ROUTE("GET", "api/profile", Auth::Optional, None, Profile),
        DEV_ROUTE("POST", "api/google_auth", kNone, UrlEncoded, GoogleAuth),
        DEV_ROUTE("POST", "api/apple_auth", kNone, UrlEncoded, AppleAuth),
        // albums
        DEV_ROUTE("GET", "api/albums", kAlways, None, ListAlbums),
        DEV_ROUTE("GET", "api/albums/{id}", kAlways, None, GetAlbum),
        DEV_ROUTE("POST", "api/albums", kAlways, Json, CreateAlbum),
        DEV_ROUTE("PATCH", "api/albums/{id}", kAlways, Json, RenameAlbum),
        DEV_ROUTE("DELETE", "api/albums/{id}", kAlways, None, DeleteAlbum),
        DEV_ROUTE("PATCH", "api/albums/{id}/publish", kAlways, None, PublishAlbum),
        DEV_ROUTE("PATCH", "api/albums/{id}/unpublish", kAlways, None, UnpublishAlbum),
        // media, search and items
        DEV_ROUTE("GET", "api/media", kIfToken, None, SearchMedia),
        DEV_ROUTE("GET", "api/albums/{id}/images", kIfToken, None, AlbumImages),
        DEV_ROUTE("GET", "api/images/{id}", Auth::Optional, None, ImageById),
        DEV_ROUTE("GET", "api/images", kIfToken, None, SearchStickers),
        // album items
        DEV_ROUTE("PUT", "api/images/{id}", kAlways, UrlEncoded, UpdateImage),
        DEV_ROUTE("DELETE", "api/albums/{album}/images/{id}", kAlways, None, DeleteAlbumImage),
        // uploads
        DEV_ROUTE("POST", "api/attachments", kAlways, Form, CreateAttachment),
        DEV_ROUTE("POST", "api/media_3d_attachments", kAlways, UrlEncoded, CreateMediaAttachment),
        DEV_ROUTE("POST", "api/media", kAlways, Multipart, CreateMedia),
        DEV_ROUTE("POST", "api/images", kAlways, Multipart, CreateImage),
        DEV_ROUTE("POST", "api/avatar_attachments", kAlways, UrlEncoded, CreateAvatarAttachment),
        DEV_ROUTE("POST", "api/avatar", kAlways, Multipart, CreateAvatar),
        DEV_ROUTE("GET", "api/avatar/", kIfToken, None, SearchAvatars),
        DEV_ROUTE("GET", "api/avatar/{id}", kNone, None, AvatarById),
    };
    // One entry per row goes in first, in table order, so that served_[i] below belongs to
    // routes[i]. Nothing else may be added to served_ before the loop over the bases is done.
    for (const Route& route : routes) served_.push_back({route.method, route.path, {}});
    for (const std::string& base : bases_) {
        for (size_t i = 0; i < std::size(routes); ++i) {
            const Route& route = routes[i];
            // route refers to a row of the static table, so capturing it by reference outlives the
            // loop; base is copied into the lambda. With the bases "" and "/staging", the row
            // api/media is registered as "/api/media" and "/staging/api/media".
            service_.Route(route.method, base + "/" + route.path,
                           [this, &route, base](const Request& r) { return Dispatch(route, base, r); });
            served_[i].patterns.push_back(base + "/" + route.path);
        }
    }
    // Served once, outside the bases: the file store and the signed storage stand for other hosts.
    static const Route outside[] = {
        DEV_ROUTE("GET", "files/{name*}", kNone, None, File),
        DEV_ROUTE("POST", "storage/form", kNone, Multipart, StorageForm),
        DEV_ROUTE("PUT", "storage/put/{key*}", kNone, Raw, StoragePut),
    };
    for (const Route& route : outside) {
        const std::string pattern = std::string("/") + route.path;
        service_.Route(route.method, pattern, [this, &route](const Request& r) { return Dispatch(route, "", r); });
        served_.push_back({route.method, route.path, {pattern}});
    }
    storageSecret_ = storage::RandomSecret();
}

#undef DEV_ROUTE

// The closing "/" lets a route's path, which has no leading one, be appended directly.
std::string ServiceRoutes::BaseUrl(std::string_view base) const {
    return service_.Url(std::string(base) + "/");
}

// Joins the parts as the constructor does, so the result is the exact pattern the service knows:
// "api/albums/{id}" under "" gives "/api/albums/{id}".
std::string ServiceRoutes::Pattern(std::string_view relative, std::string_view base) const {
    return std::string(base) + "/" + std::string(relative);
}

namespace {
// A leading "/" is dropped, but a trailing one leaves an empty last segment: "api/avatar/" gives
// "api", "avatar" and "", which keeps it apart from "api/avatar". The parts are views into the
// caller's text and must not outlive it.
std::vector<std::string_view> Segments(std::string_view path) {
    std::vector<std::string_view> parts;
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    for (size_t start = 0;;) {
        size_t end = path.find('/', start);
        // Without a further "/", end is npos, which substr takes as "the rest of the text".
        parts.push_back(path.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

// The route's path, with "*" standing for any "{name}" or "{name*}" segment.
bool SamePath(std::string_view route, std::string_view asked) {
    auto a = Segments(route), b = Segments(asked);
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        bool capture = a[i].size() > 2 && a[i].front() == '{' && a[i].back() == '}';
        if (a[i] != b[i] && !(capture && b[i] == "*")) return false;
    }
    return true;
}
}  // namespace

// Switches the fault on for the first route that fits, under all of its bases at once. When none
// fits, nothing changes and the error lists the routes of that method.
bool ServiceRoutes::SetFault(const std::string& method, std::string_view path, Fault fault, std::string* error) {
    for (const Served& route : served_) {
        if (route.method != method || !SamePath(route.path, path)) continue;
        // The service knows faults by exact pattern, so the one route needs a call for each base.
        for (const std::string& pattern : route.patterns) service_.SetFault(method, pattern, fault);
        return true;
    }
    if (error) {
        std::string known;
        for (const Served& route : served_)
            if (route.method == method) known += (known.empty() ? "" : ", ") + route.path;
        *error = "no route " + method + " " + std::string(path) + " (" + method + " routes: " +
                 (known.empty() ? "none" : known) + ")";
    }
    return false;
}

// No name gives no URL, instead of a link to the bare "/files/". Records of items without a
// picture or archive then carry an empty string.
std::string ServiceRoutes::FileUrl(std::string_view name) const {
    return name.empty() ? std::string() : service_.Url("/files/" + std::string(name));
}

// ---- state ----

void ServiceRoutes::SetToken(std::string token) {
    std::lock_guard lock(mutex_);
    token_ = std::move(token);
}
void ServiceRoutes::SetCompanionToken(std::string token) {
    std::lock_guard lock(mutex_);
    companionToken_ = std::move(token);
}

// Hands out a copy made under the lock, so the caller can compare it after the lock is gone. The
// caller must not hold the mutex already.
std::string ServiceRoutes::token() const {
    std::lock_guard lock(mutex_);
    return token_;
}
// The token is left alone: one that is already held stays valid for the new account.
void ServiceRoutes::SetAccount(Account account) {
    std::lock_guard lock(mutex_);
    account_ = std::move(account);
}
void ServiceRoutes::SetPageSize(int size) {
    std::lock_guard lock(mutex_);
    // Slice divides by the page size, so zero and negative sizes become 1.
    pageSize_ = std::max(1, size);
}
// Empties the content and the violations but keeps the account, both tokens, the page size and
// nextAlbumId_. Albums created afterwards therefore don't take up ids handed out before.
void ServiceRoutes::Clear() {
    std::lock_guard lock(mutex_);
    avatars_.clear();
    issuedForms_.clear();
    issuedPuts_.clear();
    uploadedAttachments_.clear();
    uploadedArchives_.clear();
    stored_.clear();
    media_.clear();
    albums_.clear();
    stickers_.clear();
    files_.clear();
    violations_.clear();
}
void ServiceRoutes::AddMedia(MediaItem item) {
    std::lock_guard lock(mutex_);
    media_.push_back(std::move(item));
}
void ServiceRoutes::AddAlbum(AlbumEntry album) {
    std::lock_guard lock(mutex_);
    // Keeps the counter above the ids added by hand. With the counter at 5, adding album 40 moves
    // it to 41, and adding album 3 later leaves it there, so CreateAlbum can't hand out a taken
    // id.
    nextAlbumId_ = std::max(nextAlbumId_, album.id + 1);
    albums_.push_back(std::move(album));
}
void ServiceRoutes::AddSticker(StickerItem sticker) {
    std::lock_guard lock(mutex_);
    stickers_.push_back(std::move(sticker));
}
void ServiceRoutes::PutFile(std::string name, std::string bytes, std::string contentType) {
    std::lock_guard lock(mutex_);
    // A file already stored under that name is replaced, bytes and content type together.
    files_[std::move(name)] = StoredFile{std::move(bytes), std::move(contentType)};
}
void ServiceRoutes::RemoveFile(const std::string& name) {
    std::lock_guard lock(mutex_);
    files_.erase(name);
}
std::vector<AlbumEntry> ServiceRoutes::albums() const {
    std::lock_guard lock(mutex_);
    return albums_;
}
// Returns a copy, since a reference into albums_ could be left dangling by a request that adds or
// deletes an album.
std::optional<AlbumEntry> ServiceRoutes::album(int64_t id) const {
    std::lock_guard lock(mutex_);
    for (const auto& a : albums_)
        if (a.id == id) return a;
    return std::nullopt;
}
std::vector<std::string> ServiceRoutes::violations() const {
    std::lock_guard lock(mutex_);
    return violations_;
}
void ServiceRoutes::ClearViolations() {
    std::lock_guard lock(mutex_);
    violations_.clear();
}

// ---- checks ----

bool ServiceRoutes::Breach(const Request& request, const std::string& what, Response* answer) {
    // Taken here and not by the caller, so handlers must do the checks that end in Breach before
    // they lock. The answer is a plain-text 400 with the same reason that goes into the list.
    std::lock_guard lock(mutex_);
    violations_.push_back(request.method + " " + request.path + ": " + what);
    *answer = Response::Text("devservice: " + what, 400);
    return true;
}

// Keeps two outcomes apart. breach means the header is there or missing against the route's rule,
// which ends in a recorded 400. refused means a header of the right kind with another value, which
// ends in a plain 401. The return value covers the breach alone, so the caller has to look at
// refused as well.
bool ServiceRoutes::CheckAuth(Auth auth, const Request& request, std::string* breach, bool* refused) const {
    const std::string token = this->token();
    const bool present = request.HasHeader("Authorization");
    std::string value = request.Header("Authorization");
    // An empty token goes out as "Bearer " and may arrive without its trailing space.
    while (!value.empty() && value.back() == ' ') value.pop_back();
    // Trailing spaces are gone from the sent value by now, so without a token the match is the
    // bare "Bearer"; with the token "abc" it is "Bearer abc".
    const std::string expected = token.empty() ? "Bearer" : "Bearer " + token;
    switch (auth) {
        case Auth::None:
            if (present) *breach = "Authorization sent where none belongs";
            break;
        // With no token held, sending the header is a breach; with one held, leaving it out is. A
        // header that carries some other token is merely refused.
        case Auth::IfToken:
            if (token.empty() && present) *breach = "Authorization sent without a token";
            if (!token.empty() && !present) *breach = "no Authorization although a token is held";
            if (!token.empty() && present && value != expected) *refused = true;
            break;
        // While no token is held, "Bearer " passes here and "Bearer abc" is refused.
        case Auth::Always:
            if (!present)
                *breach = "no Authorization";
            else if (value != expected)
                *refused = true;
            break;
        // The rule depends on more than the held token here, so Profile and ImageById check the
        // header themselves.
        case Auth::Optional:
            break;
    }
    return breach->empty();
}

// Looks at the headers and at whether a body is there; the fields are left to ExpectFields,
// TitleOf and the handlers. The type is compared by its start, because parameters may follow, as
// in "multipart/form-data; boundary=x".
bool ServiceRoutes::CheckBody(Body body, const Request& request, std::string* breach) const {
    const std::string type = Lower(request.Header("Content-Type"));
    switch (body) {
        case Body::None:
            // Both are tested because a multipart body is parsed into form and leaves body empty.
            if (!request.body.empty() || !request.form.empty()) *breach = "a body where none belongs";
            break;
        case Body::Json:
            if (!StartsWith(type, "application/json"))
                *breach = "Content-Type is not application/json";
            else if (Lower(request.Header("Accept")) != "application/json")
                *breach = "Accept is not application/json";
            break;
        case Body::Multipart:
            if (!StartsWith(type, "multipart/form-data")) *breach = "the body is not multipart/form-data";
            break;
        case Body::UrlEncoded:
            if (!StartsWith(type, "application/x-www-form-urlencoded"))
                *breach = "the body is not URL-encoded";
            break;
        case Body::Form:
            if (!StartsWith(type, "multipart/form-data") && !StartsWith(type, "application/x-www-form-urlencoded"))
                *breach = "the body is neither multipart/form-data nor URL-encoded";
            break;
        case Body::Raw:
            break;
    }
    return breach->empty();
}

// Names, order and count must all match, so a missing, extra or repeated field is a breach, and an
// empty list demands a form without fields. After true, a handler can index request.form up to the
// number of names it passed.
bool ServiceRoutes::ExpectFields(const Request& request, std::initializer_list<std::string_view> names,
                                 Response* answer) {
    std::vector<std::string> sent;
    for (const auto& f : request.form) sent.push_back(f.name);
    std::vector<std::string> wanted(names.begin(), names.end());
    if (sent == wanted) return true;
    std::string list;
    for (const auto& s : sent) list += (list.empty() ? "" : ", ") + s;
    Breach(request, "fields [" + list + "] are not the expected ones in order", answer);
    return false;
}

Response ServiceRoutes::Dispatch(const Route& route, const std::string& base, const Request& request) {
    Response answer;
    // The target is examined as sent, since request.query is already decoded and no longer shows
    // how it was written.
    if (size_t q = request.target.find('?');
        q != std::string::npos && !IsEncodedQuery(request.target.substr(q + 1))) {
        Breach(request, "the query is not percent-encoded", &answer);
        return answer;
    }
    std::string breach;
    bool refused = false;
    // The order matters twice. CheckBody runs only when CheckAuth left breach empty, which its
    // return value relies on, and a malformed request is reported as a breach even if its token is
    // wrong too.
    if (!CheckAuth(route.auth, request, &breach, &refused) || !CheckBody(route.body, request, &breach)) {
        Breach(request, breach, &answer);
        return answer;
    }
    // A stale or foreign token is something a correct client can run into, so it gets the 401
    // without a violation.
    if (refused) return UserErrors(401, "token", "HTTP Token: Access denied");
    return (this->*route.handler)(request, base);
}

// ---- records ----

std::string ServiceRoutes::ImageJson(const std::string& file) const {
    // The renditions all point at the one stored file; widths and heights are fixed figures, not
    // measured from it.
    const std::string url = FileUrl(file);
    auto rendition = [&](int width, int height) {
        return Json{{"url", url}, {"still", nullptr}, {"webp", ""},
                    {"mp4", ""},  {"width", width},   {"height", height}};
    };
    // In this JSON library a braced list whose elements are all pairs starting with a string
    // becomes an object, and other lists become arrays. The key has to stay first in each pair.
    Json image{{"url", url},
               {"webp", ""},
               {"width", 512},
               {"height", 512},
               {"display_mode", "fit"},
               {"animated", false},
               {"status", "ready"},
               {"versions",
                {{"fixed_large", rendition(512, 512)},
                 {"fixed_width_small", rendition(200, 200)},
                 {"fixed_height_small", rendition(100, 100)}}}};
    return Dump(image);
}

std::string ServiceRoutes::ImageJson(const std::string& file, bool animated, const std::string& status) const {
    // Starts from the plain record and overrides what differs, so a member added there shows up
    // here too.
    Json image = Json::parse(ImageJson(file));
    image["animated"] = animated;
    image["status"] = status;
    // The ending is compared in lower case, so "clip.MP4" counts. A name of just ".mp4" does not,
    // as it has no more than 4 characters.
    const bool mp4 = file.size() > 4 && Lower(file.substr(file.size() - 4)) == ".mp4";
    if (animated && mp4) image["versions"]["fixed_large"]["mp4"] = FileUrl(file);
    return Dump(image);
}

namespace {

// The detailed image record of an author's picture.
Json DetailedImage(const std::string& url) {
    // The five versions are equal in content; sizes are fixed figures. Absent formats are null
    // here, whereas ImageJson writes an empty "mp4".
    auto fixed = [&] {
        return Json{{"url", url},
                    {"still", nullptr},
                    {"webp", ""},
                    {"mp4", nullptr},
                    {"preview_jpeg", nullptr},
                    {"size", 1024},
                    {"still_size", nullptr},
                    {"webp_size", nullptr},
                    {"mp4_size", nullptr},
                    {"preview_jpeg_size", nullptr},
                    {"width", 64},
                    {"height", 64}};
    };
    return Json{{"url", url},
                {"webp", ""},
                {"width", 64},
                {"height", 64},
                {"size", 1024},
                {"display_mode", "fit"},
                {"animated", false},
                {"status", "ready"},
                {"versions",
                 {{"fixed_extra_large", fixed()},
                  {"fixed_large", fixed()},
                  {"fixed_medium", fixed()},
                  {"fixed_width_small", fixed()},
                  {"fixed_height_small", fixed()}}},
                {"is_video", false}};
}

}  // namespace

// Locks by itself, so the sign-in handlers end their own locked block before they call it. It
// reports the token and account as they are at that moment.
Response ServiceRoutes::AuthAnswer() const {
    std::lock_guard lock(mutex_);
    return JsonAnswer(Json{{"token", token_},
                           {"user",
                            {{"id", account_.id},
                             {"email", account_.email},
                             {"full_name", account_.fullName},
                             {"username", account_.username},
                             {"status", account_.status}}}});
}

// ---- account ----

Response ServiceRoutes::SignIn(const Request& r, const std::string&) {
    Response answer;
    if (!ExpectFields(r, {"session[email]", "session[password]"}, &answer)) return answer;
    {
        std::lock_guard lock(mutex_);
        // The field check above ensures both entries exist. A wrong email and a wrong password get
        // the same answer, and neither counts as a violation.
        if (r.form[0].value != account_.email || r.form[1].value != account_.password)
            return UserErrors(422, "email", "Invalid email or password");
        // A token set beforehand, or given by an earlier sign-in, stays in force. Otherwise
        // account 7 gets "dev-token-7", so the value is predictable for tests.
        if (token_.empty()) token_ = "dev-token-" + std::to_string(account_.id);
    }
    return AuthAnswer();
}

Response ServiceRoutes::SignUp(const Request& r, const std::string&) {
    Response answer;
    if (!ExpectFields(r, {"registration[email]", "registration[password]", "registration[terms_of_service]"},
                      &answer))
        return answer;
    // Lower-case "true" is required here, unlike the "True" that UpdateImage takes.
    if (r.form[2].value != "true") {
        Breach(r, "terms_of_service is not \"true\"", &answer);
        return answer;
    }
    {
        std::lock_guard lock(mutex_);
        // There is one account, and signing up takes it over: the id, username and full name stay,
        // while email and password are replaced. The email in use so far is therefore the one that
        // counts as taken.
        if (r.form[0].value == account_.email)
            return UserErrors(422, "email", "Email has already been taken");
        account_.email = r.form[0].value;
        account_.password = r.form[1].value;
        account_.status = "pending";
        // Unlike SignIn, this replaces a token that is already held, so a value given to SetToken
        // stops working unless it equals the new one.
        token_ = "dev-token-" + std::to_string(account_.id);
    }
    return AuthAnswer();
}

Response ServiceRoutes::CompleteSignUp(const Request& r, const std::string&) {
    Response answer;
    if (!ExpectFields(r, {"registration[email]", "registration[username]", "registration[full_name]"},
                      &answer))
        return answer;
    // CheckBody looks at Accept for JSON bodies alone, so a URL-encoded route that wants it has to
    // check here.
    if (Lower(r.Header("Accept")) != "application/json") {
        Breach(r, "Accept is not application/json", &answer);
        return answer;
    }
    std::lock_guard lock(mutex_);
    // Password, status and token are left as they were; a "pending" account stays pending.
    account_.email = r.form[0].value;
    account_.username = r.form[1].value;
    account_.fullName = r.form[2].value;
    return JsonAnswer(Json::object());
}

Response ServiceRoutes::ResendConfirmation(const Request& r, const std::string&) {
    Response answer;
    // The body has to be multipart but without a single field.
    if (!ExpectFields(r, {}, &answer)) return answer;
    return JsonAnswer(Json::object());
}

// The route is marked Auth::Optional because CheckAuth knows one token and this call accepts two.
// The handler therefore reports the missing header and refuses unknown tokens itself.
Response ServiceRoutes::Profile(const Request& r, const std::string&) {
    // The signed-in token or the companion application's, always sent.
    if (!r.HasHeader("Authorization")) {
        Response answer;
        Breach(r, "no Authorization", &answer);
        return answer;
    }
    std::lock_guard lock(mutex_);
    const std::string sent = r.Header("Authorization");
    // An empty token is ruled out before comparing; otherwise a bare "Bearer " would match while
    // no token is set.
    const bool known = (!token_.empty() && sent == "Bearer " + token_) ||
                       (!companionToken_.empty() && sent == "Bearer " + companionToken_);
    if (!known) return UserErrors(401, "token", "HTTP Token: Access denied");
    // For account 7 this is the file "profiles/7.png". The link answers 404 until PutFile has
    // stored something under that name.
    const std::string picture = FileUrl("profiles/" + std::to_string(account_.id) + ".png");
    auto rendition = [&] {
        return Json{{"url", picture}, {"still", nullptr}, {"webp", ""},
                    {"mp4", ""},      {"width", 64},      {"height", 64}};
    };
    return JsonAnswer(Json{{"id", account_.id},
                           {"email", account_.email},
                           {"full_name", account_.fullName},
                           {"username", account_.username},
                           {"status", account_.status},
                           {"description", ""},
                           {"partner", false},
                           {"is_charity_organization", false},
                           {"followers_count", 0},
                           {"followings_count", 0},
                           {"show_follow_info", true},
                           {"profile_image",
                            {{"url", picture},
                             {"width", 64},
                             {"height", 64},
                             {"versions",
                              {{"fixed_large", rendition()},
                               {"fixed_width_small", rendition()},
                               {"fixed_height_small", rendition()}}}}},
                           {"cover_image",
                            {{"url", ""},
                             {"width", 0},
                             {"height", 0},
                             {"versions", {{"filled_small", {{"url", ""}, {"width", 0}, {"height", 0}}}}}}},
                           {"notifications_enabled", true},
                           {"velmorant_notification", true},
                           {"role", "user"}});
}

Response ServiceRoutes::GoogleAuth(const Request& r, const std::string&) {
    Response answer;
    if (!ExpectFields(r, {"code"}, &answer)) return answer;
    // Any code with at least one character is accepted and signs in the held account; an empty one
    // gives a way to get the 422.
    if (r.form[0].value.empty()) return UserErrors(422, "code", "Invalid code");
    {
        std::lock_guard lock(mutex_);
        if (token_.empty()) token_ = "dev-token-" + std::to_string(account_.id);
    }
    return AuthAnswer();
}

// The form is the same single "code" field, so both providers share one handler and one account.
Response ServiceRoutes::AppleAuth(const Request& r, const std::string& base) { return GoogleAuth(r, base); }

// ---- albums ----

namespace {
// position is the album's index in the full list, not on the page. coverImage is JSON text as
// ImageJson returns it, and it is parsed only when there is a coverId; without one the cover is
// null.
Json AlbumJson(const AlbumEntry& a, size_t position, const std::string& coverImage) {
    Json cover = nullptr;
    if (!a.coverId.empty())
        cover = Json{{"id", a.coverId}, {"image", Json::parse(coverImage)}, {"type", "image"}};
    return Json{{"id", a.id},
                {"title", a.title},
                {"is_default", a.isDefault},
                {"published", a.published},
                {"can_move_image", true},
                {"can_delete_image", true},
                {"can_reorganize_image", true},
                {"can_publish", !a.isDefault},
                {"can_insert_image", true},
                {"share_link", "https://example.org/albums/" + std::to_string(a.id)},
                {"position", position},
                {"cover", cover}};
}

// Gives the title of a body that is exactly {"title": text}, or nullopt with the reason in breach.
// It records nothing itself; the caller passes the reason to Breach. An empty title is accepted.
std::optional<std::string> TitleOf(const Request& r, std::string* breach) {
    Json body;
    if (!engine::json::ParseChecked(r.body, body) || !body.is_object()) {
        *breach = "the body is not a JSON object";
        return std::nullopt;
    }
    // contains must come before body["title"], because the operator would insert a null member
    // into this non-const object if the key were missing.
    if (body.size() != 1 || !body.contains("title") || !body["title"].is_string()) {
        *breach = "the body is not {\"title\": text}";
        return std::nullopt;
    }
    return body["title"].get<std::string>();
}
}  // namespace

Response ServiceRoutes::ListAlbums(const Request& r, const std::string&) {
    Response answer;
    const auto keys = QueryKeys(r);
    const std::string status = r.Query("statuses[]");
    // The keys must be page alone or page and then statuses[], in that order. Without statuses[]
    // the status is empty and neither filter below applies.
    const bool keysOk =
        keys == std::vector<std::string>{"page"} || (keys == std::vector<std::string>{"page", "statuses[]"} &&
                                                     (status == "public" || status == "private"));
    if (!keysOk) {
        Breach(r, "the album list takes page and an optional statuses[] of public or private", &answer);
        return answer;
    }
    std::lock_guard lock(mutex_);
    // Each chosen album is kept with its index in albums_, so a filter doesn't renumber positions.
    // If the first and third of three albums are private, the private list shows positions 0 and
    // 2.
    std::vector<std::pair<AlbumEntry, size_t>> chosen;
    for (size_t i = 0; i < albums_.size(); ++i) {
        const auto& a = albums_[i];
        if (status == "public" && !a.published) continue;
        if (status == "private" && a.published) continue;
        chosen.emplace_back(a, i);
    }
    int total = 0;
    const int page = PageOf(r);
    Json collection = Json::array();
    // Slice also fills total, which the answer below needs; it counts the pages of the filtered
    // list.
    for (const auto& [a, position] : Slice(chosen, page, pageSize_, &total))
        collection.push_back(AlbumJson(a, position, ImageJson(a.coverImage, a.coverAnimated, a.coverStatus)));
    return JsonAnswer(Json{{"collection", collection}, {"total_pages", total}, {"current_page", page}});
}

Response ServiceRoutes::GetAlbum(const Request& r, const std::string&) {
    // An id that is no number matches no album in the loop and ends in the 404, not in a
    // violation.
    auto id = ToInt(r.Capture("id"));
    std::lock_guard lock(mutex_);
    for (size_t i = 0; i < albums_.size(); ++i)
        if (id && albums_[i].id == *id)
            return JsonAnswer(AlbumJson(albums_[i], i, ImageJson(albums_[i].coverImage, albums_[i].coverAnimated, albums_[i].coverStatus)));
    return ServiceError(404, "id", "Album not found");
}

Response ServiceRoutes::CreateAlbum(const Request& r, const std::string&) {
    Response answer;
    std::string breach;
    auto title = TitleOf(r, &breach);
    if (!title) {
        Breach(r, breach, &answer);
        return answer;
    }
    std::lock_guard lock(mutex_);
    AlbumEntry album;
    // The counter only moves up, so the id of a deleted album is not given out again.
    album.id = nextAlbumId_++;
    album.title = *title;
    albums_.push_back(album);
    return JsonAnswer(AlbumJson(album, albums_.size() - 1, ImageJson("")));
}

Response ServiceRoutes::RenameAlbum(const Request& r, const std::string&) {
    Response answer;
    std::string breach;
    // The body is judged before the album is looked up, so a malformed body is a breach even when
    // the id is unknown.
    auto title = TitleOf(r, &breach);
    if (!title) {
        Breach(r, breach, &answer);
        return answer;
    }
    auto id = ToInt(r.Capture("id"));
    std::lock_guard lock(mutex_);
    for (size_t i = 0; i < albums_.size(); ++i) {
        if (id && albums_[i].id == *id) {
            albums_[i].title = *title;
            return JsonAnswer(AlbumJson(albums_[i], i, ImageJson(albums_[i].coverImage, albums_[i].coverAnimated, albums_[i].coverStatus)));
        }
    }
    return ServiceError(404, "id", "Album not found");
}

Response ServiceRoutes::DeleteAlbum(const Request& r, const std::string&) {
    Response answer;
    if (Lower(r.Header("Accept")) != "application/json") {
        Breach(r, "Accept is not application/json", &answer);
        return answer;
    }
    auto id = ToInt(r.Capture("id"));
    std::lock_guard lock(mutex_);
    // Testing id first keeps the predicate from reading an empty optional; a non-numeric id then
    // finds nothing.
    auto it =
        std::find_if(albums_.begin(), albums_.end(), [&](const AlbumEntry& a) { return id && a.id == *id; });
    if (it == albums_.end()) return ServiceError(404, "id", "Album not found");
    // The default album can't be removed, which is a refusal and not a breach.
    if (it->isDefault) return ServiceError(422, "id", "The default album cannot be deleted");
    // Later albums move up by one position. The album holds item ids only, so its media and
    // stickers remain and can still be found by search and by id.
    albums_.erase(it);
    return JsonAnswer(Json::object());
}

// Publishing and unpublishing share this. The default album is refused both ways, in line with the
// can_publish of false in its record, and setting the state an album already has succeeds.
Response ServiceRoutes::SetPublished(const Request& r, bool published) {
    auto id = ToInt(r.Capture("id"));
    std::lock_guard lock(mutex_);
    for (auto& a : albums_) {
        if (id && a.id == *id) {
            if (a.isDefault) return ServiceError(422, "id", "The default album cannot be published");
            a.published = published;
            return JsonAnswer(Json::object());
        }
    }
    return ServiceError(404, "id", "Album not found");
}

Response ServiceRoutes::PublishAlbum(const Request& r, const std::string&) { return SetPublished(r, true); }

Response ServiceRoutes::UnpublishAlbum(const Request& r, const std::string&) {
    return SetPublished(r, false);
}

// ---- media, search and items ----

Response ServiceRoutes::SearchMedia(const Request& r, const std::string&) {
    Response answer;
    auto keys = QueryKeys(r);
    std::string extra;
    // A fifth key is taken off as the optional flag, so the remaining four can be compared with
    // one fixed list. With four keys extra stays empty; with six the comparison fails.
    if (keys.size() == 5) {
        extra = keys.back();
        keys.pop_back();
    }
    const std::string type = r.Query("type");
    // provider has to be "velmorant", type one of two values, and the flag, if sent, "true".
    // Leaving the flag out is the way to say false.
    const bool ok = keys == std::vector<std::string>{"page", "q", "type", "provider"} &&
                    r.Query("provider") == "velmorant" && (type == "media_3d" || type == "mask") &&
                    (extra.empty() ||
                     ((extra == "is_standalone" || extra == "is_mask_element") && r.Query(extra) == "true"));
    if (!ok) {
        Breach(r, "the media search takes page, q, type, provider=velmorant and one optional flag", &answer);
        return answer;
    }
    std::lock_guard lock(mutex_);
    std::vector<MediaItem> found;
    for (const auto& item : media_) {
        // All conditions have to hold: the type, the query against title or tags, and the flag if
        // one was sent. The order of media_ is kept in the results.
        if (item.type != type || !Matches(item.title, item.tags, r.Query("q"))) continue;
        if (extra == "is_standalone" && !item.standalone) continue;
        if (extra == "is_mask_element" && !item.maskElement) continue;
        found.push_back(item);
    }
    return MediaPage(r, found);
}

namespace {
// Declared ahead because StickerJson calls it before its definition. Both stand in an unnamed
// namespace, which makes them the same function.
Json StickerImage(Json image, const StickerItem& s, const std::string& videoUrl);
}  // namespace

// One page of media items, as the 3D search and the album pages answer.
Response ServiceRoutes::MediaPage(const Request& r, const std::vector<MediaItem>& found) const {
    // All items found are rendered, not just the page, since JsonPage needs the full count for
    // total_pages.
    std::vector<std::string> items;
    for (const auto& item : found) items.push_back(MediaJson(item));
    return JsonPage(r, items);
}

// One page of item records, as the album pages answer.
Response ServiceRoutes::JsonPage(const Request& r, const std::vector<std::string>& items) const {
    // pageSize_ is read without locking, so the caller must hold the mutex, as SearchMedia and
    // AlbumImages do.
    int total = 0;
    const int page = PageOf(r);
    Json collection = Json::array();
    for (const auto& item : Slice(items, page, pageSize_, &total)) collection.push_back(Json::parse(item));
    // The page number is spelled currentPage here but current_page in the album list and the
    // sticker search. Changing one spelling would change the answer that clients parse.
    return JsonAnswer(Json{{"collection", collection}, {"currentPage", page}, {"total_pages", total}});
}

std::string ServiceRoutes::MediaJson(const MediaItem& item) const {
    return Dump(
        ObjectJson(item, Json::parse(ImageJson(item.preview, item.animated, item.status)), FileUrl(item.archive)));
}

// An uploaded photo or a sticker as an item record, without the 3D members.
std::string ServiceRoutes::StickerJson(const StickerItem& s) const {
    // A temporary MediaItem carries the common members through ObjectJson; what belongs to 3D
    // items alone is erased below. A new 3D member in ObjectJson needs its own erase here.
    MediaItem asItem;
    asItem.id = s.id;
    asItem.title = s.title;
    asItem.type = s.type;
    const std::string video = s.video.empty() ? "" : FileUrl(s.video);
    Json j = ObjectJson(asItem, StickerImage(Json::parse(ImageJson(s.image)), s, video), "");
    j.erase("rotation_fix");
    j.erase("media_3d_attachment_url");
    j.erase("authorName");
    // Overwrites the fixed provider of ObjectJson, since stickers can also come from "giphy".
    j["provider"] = s.provider;
    return Dump(j);
}

Response ServiceRoutes::AlbumImages(const Request& r, const std::string&) {
    Response answer;
    if (QueryKeys(r) != std::vector<std::string>{"page"}) {
        Breach(r, "an album page takes page only", &answer);
        return answer;
    }
    auto id = ToInt(r.Capture("id"));
    std::lock_guard lock(mutex_);
    auto album =
        std::find_if(albums_.begin(), albums_.end(), [&](const AlbumEntry& a) { return id && a.id == *id; });
    if (album == albums_.end()) return ServiceError(404, "id", "Album not found");
    // An album holds 3D items and uploaded photos, in the order they were added.
    std::vector<std::string> found;
    // Ids are looked up among the media first and then the stickers, so an id present in both
    // shows the media item. An id found in neither is skipped and doesn't count towards
    // total_pages.
    for (int64_t itemId : album->items) {
        auto item = std::find_if(media_.begin(), media_.end(), [&](const MediaItem& m) { return m.id == itemId; });
        if (item != media_.end()) {
            found.push_back(MediaJson(*item));
            continue;
        }
        auto photo = std::find_if(stickers_.begin(), stickers_.end(), [&](const StickerItem& s) { return s.id == itemId; });
        if (photo != stickers_.end()) found.push_back(StickerJson(*photo));
    }
    return JsonPage(r, found);
}

Response ServiceRoutes::ImageById(const Request& r, const std::string&) {
    Response answer;
    // The image record asks for JSON and never sends the token; the item request sends it when held.
    const bool record = Lower(r.Header("Accept")) == "application/json";
    // CheckAuth is called from here because the expected header depends on Accept, which the route
    // table can't express. Its return value isn't needed, as breach and refused are read below. It
    // locks by itself, so this comes before the handler's lock.
    std::string breach;
    bool refused = false;
    if (record) {
        if (Lower(r.Header("Content-Type")) != "application/json")
            breach = "the image record sends content-Type json";
        // The rule for no authorization sets breach at most, so refused can become true only for
        // the item request.
        CheckAuth(Auth::None, r, &breach, &refused);
    } else {
        CheckAuth(Auth::IfToken, r, &breach, &refused);
    }
    if (!breach.empty()) {
        Breach(r, breach, &answer);
        return answer;
    }
    if (refused) return UserErrors(401, "token", "HTTP Token: Access denied");
    auto id = ToInt(r.Capture("id"));
    // A non-numeric id is a breach on this route, where the album routes answer 404.
    if (!id) {
        Breach(r, "the item id is not a decimal number", &answer);
        return answer;
    }
    std::lock_guard lock(mutex_);
    for (const auto& item : media_) {
        if (item.id != *id) continue;
        Json j = ObjectJson(item, Json::parse(ImageJson(item.preview)), FileUrl(item.archive));
        // The user member with the author's names and picture is added to this single record; the
        // search and album pages go without it. An author without a picture gets an image record
        // with an empty url.
        j["user"] = Json{{"full_name", item.authorName},
                         {"username", item.authorUsername},
                         {"profile_image", DetailedImage(item.authorPicture.empty() ? "" : FileUrl(item.authorPicture))}};
        return JsonAnswer(j);
    }
    // An uploaded photo (or a sticker) by its id.
    for (const auto& s : stickers_)
        if (s.id == *id) return JsonAnswer(Json::parse(StickerJson(s)));
    return ServiceError(404, "id", "Image not found");
}

namespace {

// A sticker's image record: its sizes and, when animated, the GIF flag and the MP4 renditions.
Json StickerImage(Json image, const StickerItem& s, const std::string& videoUrl) {
    // A size of zero or less becomes 1, because both sides serve as divisors in scaled.
    const int w = std::max(1, s.width), h = std::max(1, s.height);
    // Adding half the divisor rounds to the nearest pixel. For a 300x100 picture at width 200 the
    // height is (200 * 100 + 150) / 300 = 67. A very flat picture still gets 1: 1000x1 would
    // otherwise round to 0.
    const auto scaled = [](int side, int num, int den) { return std::max(1, (side * num + den / 2) / den); };
    image["width"] = w;
    image["height"] = h;
    image["animated"] = s.animated;
    struct Size {
        const char* name;
        int width, height;
    };
    // The large version has the picture's own size; the small ones fix the width at 200 or the
    // height at 100 and scale the other side.
    for (const Size& size : {Size{"fixed_large", w, h}, Size{"fixed_width_small", 200, scaled(200, h, w)},
                             Size{"fixed_height_small", scaled(100, w, h), 100}}) {
        // Updates the versions that ImageJson already made, so these names must match the ones
        // there; a new name would get a version without a url.
        Json& version = image["versions"][size.name];
        version["width"] = size.width;
        version["height"] = size.height;
        // All three versions get the same video; for a sticker without one videoUrl is empty.
        if (s.animated) version["mp4"] = videoUrl;
    }
    return image;
}

}  // namespace

Response ServiceRoutes::SearchStickers(const Request& r, const std::string& base) {
    Response answer;
    // The constructor registers this route under all bases, but only the first one may be used; a
    // search through another is recorded as a breach. The test for empty guards front().
    if (!bases_.empty() && base != bases_.front()) {
        Breach(r, "the sticker search goes to the production server only", &answer);
        return answer;
    }
    const auto keys = QueryKeys(r);
    const std::string type = r.Query("type");
    const std::string provider = r.Query("provider");
    // page may be left out, in which case PageOf gives the first page.
    const bool ok = (keys == std::vector<std::string>{"q", "type", "provider"} ||
                     keys == std::vector<std::string>{"page", "q", "type", "provider"}) &&
                    (type == "sticker" || type == "gif") && (provider == "velmorant" || provider == "giphy");
    if (!ok) {
        Breach(r, "the sticker search takes [page,] q, type (sticker or gif) and provider", &answer);
        return answer;
    }
    std::lock_guard lock(mutex_);
    std::vector<StickerItem> found;
    // Titles alone are searched, hence the empty tag list.
    for (const auto& s : stickers_)
        if (s.type == type && s.provider == provider && Matches(s.title, {}, r.Query("q")))
            found.push_back(s);
    int total = 0;
    const int page = PageOf(r);
    Json collection = Json::array();
    for (const auto& s : Slice(found, page, pageSize_, &total)) collection.push_back(Json::parse(StickerJson(s)));
    return JsonAnswer(Json{{"collection", collection}, {"total_pages", total}, {"current_page", page}});
}

// ---- album items ----

Response ServiceRoutes::UpdateImage(const Request& r, const std::string&) {
    Response answer;
    if (Lower(r.Header("Accept")) != "application/json") {
        Breach(r, "Accept is not application/json", &answer);
        return answer;
    }
    // image[title], image[for_sale], image[price], image[tags][]..., [image[subcategory_id]],
    // image[allow_publish], in that order; booleans as "True" or "False".
    const auto& f = r.form;
    // The values are case-sensitive, so "true" is a breach here.
    auto isBool = [](const std::string& v) { return v == "True" || v == "False"; };
    // i walks past the three fixed fields, the tags and the optional subcategory, and has to end
    // on allow_publish. With two tags and no subcategory there are 6 fields: i goes from 3 to 5,
    // and 5 + 1 equals the size.
    size_t i = 3;
    std::vector<std::string> tags;
    // The size is tested first, so the fixed fields can be indexed; a price that is no whole
    // number fails as well.
    bool ok = f.size() >= 4 && f[0].name == "image[title]" && f[1].name == "image[for_sale]" &&
              isBool(f[1].value) && f[2].name == "image[price]" && ToInt(f[2].value).has_value();
    while (ok && i < f.size() && f[i].name == "image[tags][]") tags.push_back(f[i++].value);
    if (ok && i < f.size() && f[i].name == "image[subcategory_id]") ++i;
    // i + 1 == f.size() both keeps f[i] within the form and rejects fields after allow_publish.
    ok = ok && i + 1 == f.size() && f[i].name == "image[allow_publish]" && isBool(f[i].value);
    if (!ok) {
        Breach(r, "the item update takes title, for_sale, price, tags[], [subcategory_id], allow_publish",
               &answer);
        return answer;
    }
    auto id = ToInt(r.Capture("id"));
    if (!id) {
        Breach(r, "the item id is not a decimal number", &answer);
        return answer;
    }
    std::lock_guard lock(mutex_);
    // Collects what the answer shows, from whichever list holds the id.
    MediaItem updated;
    bool found = false;
    for (auto& item : media_) {
        if (item.id != *id) continue;
        item.title = f[0].value;
        item.tags = tags;
        updated = item;
        found = true;
    }
    // A sticker keeps just the new title. The tags go into the answer without being stored with
    // it.
    for (auto& s : stickers_) {
        if (s.id != *id) continue;
        s.title = f[0].value;
        updated.id = s.id;
        updated.title = s.title;
        updated.type = s.type;
        updated.tags = tags;
        updated.preview = s.image;
        found = true;
    }
    if (!found) return ServiceError(404, "id", "Image not found");
    Json j = ObjectJson(updated, Json::parse(ImageJson(updated.preview)), FileUrl(updated.archive));
    // These three values are echoed from the form and not stored; later records show the defaults
    // of ObjectJson again. i still points at allow_publish, and the price is known to parse from
    // the check above.
    j["is_for_sale"] = f[1].value == "True";
    j["price"] = *ToInt(f[2].value);
    j["can_edit"] = f[i].value == "True";
    return JsonAnswer(j);
}

Response ServiceRoutes::DeleteAlbumImage(const Request& r, const std::string&) {
    Response answer;
    if (Lower(r.Header("Accept")) != "application/json") {
        Breach(r, "Accept is not application/json", &answer);
        return answer;
    }
    auto albumId = ToInt(r.Capture("album"));
    auto id = ToInt(r.Capture("id"));
    // Both ids must be numbers, or the request is a breach; numbers that name nothing get the 404s
    // below.
    if (!albumId || !id) {
        Breach(r, "the album and item ids are not decimal numbers", &answer);
        return answer;
    }
    std::lock_guard lock(mutex_);
    auto album =
        std::find_if(albums_.begin(), albums_.end(), [&](const AlbumEntry& a) { return a.id == *albumId; });
    if (album == albums_.end()) return ServiceError(404, "id", "Album not found");
    // The first occurrence of the id leaves this album; the item itself and its entries in other
    // albums stay. Deleting it again gives 404 unless the album listed it twice.
    auto item = std::find(album->items.begin(), album->items.end(), *id);
    if (item == album->items.end()) return ServiceError(404, "id", "Image not found");
    album->items.erase(item);
    return JsonAnswer(Json::object());
}

Response ServiceRoutes::File(const Request& r, const std::string&) {
    std::lock_guard lock(mutex_);
    // The capture takes the rest of the path, so names may hold slashes: "/files/profiles/7.png"
    // looks up "profiles/7.png".
    auto it = files_.find(r.Capture("name"));
    if (it == files_.end()) return Response::Text("no file " + r.Capture("name"), 404);
    // The bytes are copied into the answer while the lock is held, so a later PutFile or
    // RemoveFile can't disturb a response on its way out.
    return Response::Bytes(it->second.bytes, it->second.contentType);
}

}  // namespace devservice
