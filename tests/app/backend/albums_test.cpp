// The albums client against the loopback service: listing, find-or-create, create and rename with
// awkward titles, publishing, and every way a call can fail.

#include <gtest/gtest.h>

#include <optional>

#include "app/backend/backend_fixture.h"
#include "backend/albums/albums_conroller.h"
#include "backend/endpoint/sticker_loading_data.h"

using namespace Backend;
using devservice::AlbumEntry;
using devservice::Fault;

namespace {

// Each test makes one client call, hands it the callbacks of an Outcome, and steps frames until
// one fires. The service side (routes) and the client side hold separate copies of the bearer
// token, so a test can make them disagree by changing just one.
class AlbumsTest : public backend_testing::BackendTest {
protected:
    // The base SetUp runs first because the routes and the client singleton are used right after
    // it. Both sides then get the same token; with different ones the service answers "HTTP Token:
    // Access denied", as the publishing test shows.
    void SetUp() override {
        BackendTest::SetUp();
        routes.SetToken("tok-1");
        Sticker3D::StickerLoadingData::SetAuthToken("tok-1");
        albums = AlbumsConroller::Instance();
        ASSERT_NE(albums, nullptr);
    }

    // One operation's outcome: exactly one of value or error, reported once.
    template <class T>
    struct Outcome {
        // Both callbacks raise this one counter, so a value followed by an error counts as 2 and
        // fails Wait, as a repeated value does.
        int calls = 0;
        std::optional<T> value;
        std::optional<std::string> error;
        // The returned lambda keeps a pointer to this Outcome, so the object must stay in place
        // and outlive the operation. Copying or moving it after handing out a callback would leave
        // the results in the old object.
        auto OnValue() {
            return [this](const T& v) {
                ++calls;
                value = v;
            };
        }
        auto OnError() {
            return [this](const std::string& e) {
                ++calls;
                error = e;
            };
        }
    };

    // Steps the engine until the operation reports, then checks that it reported once. The ASSERT
    // leaves only this helper, not the test, so callers still have to check value or error before
    // dereferencing them.
    template <class T>
    void Wait(Outcome<T>& outcome) {
        ASSERT_TRUE(StepUntil([&] { return outcome.calls > 0; })) << "no callback";
        // Three more frames give a second, late callback the chance to arrive before the count is
        // checked.
        Frames(3);
        EXPECT_EQ(outcome.calls, 1) << "exactly one callback";
    }

    // Fetched again for each test and never deleted here. It belongs to the engine that was
    // running in SetUp, so a test that replaces engine_ has to call Instance() again.
    AlbumsConroller* albums = nullptr;
};

// Five albums at two per page make three pages, with album 5 alone on the last. Asking for page 3
// directly must cost one request, without walking through pages 1 and 2.
TEST_F(AlbumsTest, ListsPageByPageWithTheBearerToken) {
    routes.SetPageSize(2);
    // Odd ids are published, so 1, 3 and 5 are public. At two per page the public listing
    // therefore has two pages, where the full one has three.
    for (int i = 1; i <= 5; ++i)
        routes.AddAlbum({.id = i, .title = "A" + std::to_string(i), .published = i % 2 == 1});

    Outcome<Albums> all;
    std::vector<AlbumsConroller::AlbumProgress> progress;
    albums->GetAllAlbums(
        all.OnValue(), [&](const AlbumsConroller::AlbumProgress& p) { progress.push_back(p); }, all.OnError(),
        3);
    Wait(all);
    ASSERT_TRUE(all.value) << all.error.value_or("");
    EXPECT_EQ(all.value->current_page, 3);
    EXPECT_EQ(all.value->total_pages, 3);
    ASSERT_EQ(all.value->collection.size(), 1u);
    EXPECT_EQ(all.value->collection[0].id, 5);
    ASSERT_FALSE(progress.empty());
    // Only the first progress report is pinned; how many follow is left open.
    EXPECT_EQ(progress.front().albumOperationState, AlbumsConroller::AlbumOperationState::Getting);

    Outcome<Albums> pub;
    // A null progress callback is allowed here, and most tests in this fixture pass one.
    albums->GetAllPublicAlbums(pub.OnValue(), nullptr, pub.OnError(), 1);
    Wait(pub);
    ASSERT_TRUE(pub.value);
    EXPECT_EQ(pub.value->total_pages, 2) << "three public albums";

    // Two calls were made, so exactly two requests may appear, in the order they were sent.
    auto sent = RequestsTo("/api/albums");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].target, "/api/albums?page=3");
    // The brackets of statuses[] travel percent-encoded as %5B%5D, and the filter follows the page
    // number.
    EXPECT_EQ(sent[1].target, "/api/albums?page=1&statuses%5B%5D=public");
    EXPECT_EQ(sent[1].Header("Authorization"), "Bearer tok-1");
}

// Get3DAlbum derives a title from the kind and the public flag, looks for it page by page, and
// creates the album if no page has it. A match needs the exact title, the same published state and
// an album that is not the default one.
TEST_F(AlbumsTest, FindOrCreateTakesTheFirstMatchingAlbumOrMakesOne) {
    struct Case {
        std::string label;
        std::vector<AlbumEntry> existing;
        bool isPublic;
        AlbumsConroller::contentType kind;
        // Zero works as the marker because the existing albums in the table all have ids above
        // zero.
        int64_t expectedId;  // 0: a new album
        std::string expectedTitle;
    } cases[] = {
        {"private mask album, unpublished, not the default",
         {{.id = 1, .title = "Masks - Private", .isDefault = true}, {.id = 2, .title = "Masks - Private"}},
         false,
         AlbumsConroller::contentType::mask,
         2,
         "Masks - Private"},
        {"the match on the last of three pages",
         {{.id = 1, .title = "x", .published = true},
          {.id = 2, .title = "y", .published = true},
          {.id = 3, .title = "z", .published = true},
          {.id = 4, .title = "w", .published = true},
          {.id = 5, .title = "3D Models", .published = true}},
         true,
         AlbumsConroller::contentType::media_3d,
         5,
         "3D Models"},
        {"two of the same name: the first in list order",
         {{.id = 7, .title = "Avatars", .published = true}, {.id = 8, .title = "Avatars", .published = true}},
         true,
         AlbumsConroller::contentType::avatar,
         7,
         "Avatars"},
        {"a public search skips an unpublished album",
         {{.id = 9, .title = "3D Models", .published = false}},
         true,
         AlbumsConroller::contentType::media_3d,
         0,
         "3D Models"},
        {"letter case differs: no match",
         {{.id = 10, .title = "3d models", .published = true}},
         true,
         AlbumsConroller::contentType::media_3d,
         0,
         "3D Models"},
        {"nothing at all", {}, false, static_cast<AlbumsConroller::contentType>(9), 0, "Content - Private"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.label);
        routes.Clear();
        // With two albums per page, the five-album row puts its match on page 3, so the search has
        // to read on past two full pages without a match.
        routes.SetPageSize(2);
        for (auto& a : c.existing) routes.AddAlbum(a);
        // Counted after the row's albums are added, so the comparison below shows only what the
        // search itself created.
        const size_t before = routes.albums().size();

        Outcome<Album> found;
        albums->Get3DAlbum(found.OnValue(), nullptr, found.OnError(), c.isPublic, c.kind);
        Wait(found);
        ASSERT_TRUE(found.value) << found.error.value_or("");
        EXPECT_EQ(found.value->title, c.expectedTitle);
        // A found album must leave the count unchanged. A created one must raise it by exactly one
        // and stand last in the service's list.
        if (c.expectedId) {
            EXPECT_EQ(found.value->id, c.expectedId);
            EXPECT_EQ(routes.albums().size(), before) << "nothing created";
        } else {
            EXPECT_EQ(routes.albums().size(), before + 1);
            EXPECT_EQ(routes.albums().back().title, c.expectedTitle);
        }
        EXPECT_THAT(routes.violations(), ::testing::IsEmpty());
    }
}

// A search that cannot read every page does not know whether the album exists. Treating the failed
// page as empty would create a second album of the same name, so the error has to end the search.
TEST_F(AlbumsTest, AFailingLaterPageFailsTheSearchInsteadOfMakingADuplicate) {
    // Page 1 answers; page 2 fails.
    int seen = 0;
    service.Route("GET", "/api/albums", [&](const devservice::Request& r) {
        // The first answer holds no matching title and claims two pages, which forces the client
        // to ask again. That second request gets the 503.
        if (++seen == 1) {
            return devservice::Response::Json(
                R"({"collection": [{"id": 1, "title": "other", "published": true}], "total_pages": 2, "current_page": 1})");
        }
        return devservice::Response::Text("down", 503);
    });
    Outcome<Album> found;
    albums->Get3DAlbum(found.OnValue(), nullptr, found.OnError(), true,
                       AlbumsConroller::contentType::media_3d);
    Wait(found);
    ASSERT_TRUE(found.error);
    // The body "down" is not a JSON error document, so the message falls back to the status line.
    EXPECT_EQ(*found.error, "HTTP/1.1 503 Service Unavailable");
    // One request per page: the failed page is not tried again.
    EXPECT_TRUE(RequestsTo("/api/albums").size() == 2);
    for (auto& r : service.requests()) EXPECT_NE(r.method, "POST") << "no album was created";
}

// One album goes through create, rename and delete, with a title holding quotes, a backslash, a
// slash and a non-ASCII letter. Any step that built its request without escaping would change or
// break the title.
TEST_F(AlbumsTest, TitlesReachTheServiceIntact) {
    const std::string title = "My \"best\" \\ album / ü";
    Outcome<Album> created;
    // The last argument asks for a public album, yet the stored one stays unpublished. A caller
    // who needs it public has to follow up with SetAlbumPublic.
    albums->CreateAlbumWithName(title, created.OnValue(), nullptr, created.OnError(), true);
    Wait(created);
    ASSERT_TRUE(created.value) << created.error.value_or("");
    EXPECT_EQ(created.value->title, title);
    const int64_t id = created.value->id;
    EXPECT_FALSE(routes.album(id)->published) << "the public flag is not sent";

    Outcome<Album> renamed;
    albums->RenameAlbum(id, title + " 2", renamed.OnValue(), renamed.OnError());
    Wait(renamed);
    ASSERT_TRUE(renamed.value) << renamed.error.value_or("");
    // Read from the service's own record rather than from the reply, so it proves that the new
    // title was stored.
    EXPECT_EQ(routes.album(id)->title, title + " 2");

    Outcome<int64_t> deleted;
    albums->DeleteAlbum(id, deleted.OnValue(), deleted.OnError());
    Wait(deleted);
    // Delete reports the id it was given, which lets a caller match the callback to its album.
    EXPECT_EQ(deleted.value, id);
    EXPECT_FALSE(routes.album(id));
}

// The rows share the two albums and run in order: the first publishes album 4 and the second makes
// it private again, so each success is a real change of state.
TEST_F(AlbumsTest, PublishAndUnpublishTellStatusesApart) {
    routes.AddAlbum({.id = 4, .title = "Mine"});
    routes.AddAlbum({.id = 5, .title = "Default", .isDefault = true});
    struct Case {
        std::string label;
        int64_t id;
        bool publish;
        std::string token;  // the client's
        std::optional<std::string> error;
    } cases[] = {
        {"published", 4, true, "tok-1", std::nullopt},
        {"made private", 4, false, "tok-1", std::nullopt},
        {"refused token", 4, true, "stale", "HTTP Token: Access denied"},
        {"the service's error title", 5, true, "tok-1", "The default album cannot be published"},
        {"unknown album", 99, false, "tok-1", "Album not found"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Only the client's token changes; the service goes on expecting "tok-1", which is why
        // "stale" is refused.
        Sticker3D::StickerLoadingData::SetAuthToken(c.token);
        Outcome<int64_t> outcome;
        if (c.publish)
            albums->SetAlbumPublic(c.id, outcome.OnValue(), nullptr, outcome.OnError());
        else
            albums->SetAlbumPrivate(c.id, outcome.OnValue(), outcome.OnError());
        Wait(outcome);
        // Compares two optionals, so a success row (nullopt) also fails if any error was reported.
        EXPECT_EQ(outcome.error, c.error);
        if (!c.error) {
            EXPECT_EQ(outcome.value, c.id);
            EXPECT_EQ(routes.album(c.id)->published, c.publish);
        }
    }
    // The first recorded request comes from the first row. Path and method say everything, so the
    // PATCH carries no body.
    auto sent = RequestsTo("/api/albums/4/publish");
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0].method, "PATCH");
    EXPECT_TRUE(sent[0].body.empty());
}

// The message comes from the first source that fits: the title in the service's error body,
// otherwise the status line, and for a success status a fixed text about the unreadable body or
// the unexpected status.
TEST_F(AlbumsTest, EveryFailureEndsInTheErrorCallbackWithAClearMessage) {
    routes.AddAlbum({.id = 1, .title = "A"});
    struct Case {
        std::string label;
        Fault fault;
        std::string error;
    } cases[] = {
        {"4xx with an error body", Fault::StatusCode(422, R"({"errors":[{"title":"bad"}]})"), "bad"},
        {"4xx with a body without titles", Fault::StatusCode(422, R"({"user":{"email":"dev@example.org"}})"),
         "HTTP/1.1 422 Unprocessable Entity"},
        {"5xx", Fault::StatusCode(500, "boom"), "HTTP/1.1 500 Internal Server Error"},
        {"empty success body", Fault::EmptyBody(), "The service's answer could not be read"},
        {"garbage success body", Fault::Garbage(), "The service's answer could not be read"},
        {"204 where 200 is expected", Fault::SuccessCode(204), "The service answered with status 204"},
        {"cut off mid-answer", Fault::Truncated(), "Connection closed before the response was complete"},
        // An untyped member nested past the parser's limit: refused, not copied level by level.
        {"nested too deep", Fault::StatusCode(200, R"({"id": 1, "cover": {"image": {"versions": {"fixed_large": {"still": )" +
                                                       std::string(200000, '[') + std::string(200000, ']') + "}}}}}",
                                                   "application/json"),
         "The service's answer could not be read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The fault is set on the route pattern, so it applies to album 1, which does exist. The
        // failure therefore comes from the fault and not from a missing record.
        service.SetFault("GET", "/api/albums/{id}", c.fault);
        Outcome<Album> got;
        albums->GetAlbum(1, got.OnValue(), nullptr, got.OnError());
        Wait(got);
        ASSERT_TRUE(got.error);
        EXPECT_EQ(*got.error, c.error);
    }
    // A 201 whose record parses is a success.
    service.SetFault("GET", "/api/albums/{id}", Fault::SuccessCode(201));
    Outcome<Album> created;
    albums->GetAlbum(1, created.OnValue(), nullptr, created.OnError());
    Wait(created);
    EXPECT_FALSE(created.error) << created.error.value_or("");
    ASSERT_TRUE(created.value);
    EXPECT_EQ(created.value->title, "A");
    service.ClearFault("GET", "/api/albums/{id}");

    // Nothing listening, and no server at all.
    ASSERT_TRUE(BackendSelector::SetServerOverride(ClosedUrl("/")));
    // The override points at a closed port, so the connection itself fails and there is no status
    // line to report.
    Outcome<Albums> refused;
    albums->GetAllAlbums(refused.OnValue(), nullptr, refused.OnError(), 1);
    Wait(refused);
    EXPECT_EQ(refused.error, "Cannot connect to destination host");

    // The old engine is destroyed before the new one is built. Assigning directly would construct
    // the second engine while the first was still alive.
    engine_.reset();
    engine_ = std::make_unique<engine::Engine>();
    Outcome<Albums> none;
    // The albums pointer was obtained under the engine just destroyed, so the client is fetched
    // afresh.
    AlbumsConroller::Instance()->GetAllAlbums(none.OnValue(), nullptr, none.OnError(), 1);
    Wait(none);
    EXPECT_EQ(none.error, "No server is configured");
}

// Client and service get the same token value, so the listing succeeds and the test can look at
// the header alone.
TEST_F(AlbumsTest, AfterLogoutAlbumCallsStillSendTheHeader) {
    Sticker3D::StickerLoadingData::SetAuthToken("");
    routes.SetToken("");
    Outcome<Albums> all;
    albums->GetAllAlbums(all.OnValue(), nullptr, all.OnError(), 1);
    Wait(all);
    ASSERT_TRUE(all.value) << all.error.value_or("");
    auto sent = RequestsTo("/api/albums");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(sent[0].HasHeader("Authorization"));
    // Only the first six characters are compared, so whatever follows the scheme name is not
    // pinned.
    EXPECT_EQ(sent[0].Header("Authorization").substr(0, 6), "Bearer");
}

}  // namespace
