// The loopback service's own contract checks, with raw requests: the account routes (which no
// client of this subsystem sends yet), and breaches being answered with 400 and recorded.

#include <gtest/gtest.h>

#include "app/backend/backend_fixture.h"
#include "backend/records/account_records.h"
#include "backend/records/album_records.h"
#include "backend/records/content_records.h"
#include "engine/data/json_named.h"
#include "engine/data/json_value.h"
#include "engine/net/web_form.h"

using namespace Backend;

namespace {

// Sends raw requests to the loopback service, without the controllers, to check the service's own
// rules. Run sends a request and steps the engine until it is done; the tests then compare the
// status, the decoded record and the list of violations the service keeps. Most routes need the
// right token state first, so a test sets or obtains a token before it calls them.
class ServiceRoutesTest : public backend_testing::BackendTest {
protected:
    // Returns the same request once it is done, so that a call can be chained or its body read. A
    // time-out is only a non-fatal failure here, and the request is then returned unfinished.
    engine::WebRequest::Ptr Run(engine::WebRequest::Ptr request) {
        request->Send();
        EXPECT_TRUE(StepUntil([&] { return request->isDone(); })) << request->url();
        return request;
    }
    // The two parts are joined without a separator, so relative paths are written without a
    // leading slash.
    std::string Url(const std::string& relative) { return routes.BaseUrl() + relative; }
};

// Takes a vector of pairs and not a map, because the service checks the order of the fields and a
// map would sort them.
engine::WebForm Multipart(std::vector<std::pair<std::string, std::string>> fields) {
    engine::WebForm form;
    for (auto& [name, value] : fields) form.AddField(name, value);
    return form;
}

// Same fields, other body format: the type of the form passed to the request decides between
// URL-encoded and multipart.
engine::UrlEncodedForm Encoded(std::vector<std::pair<std::string, std::string>> fields) {
    engine::UrlEncodedForm form;
    for (auto& [name, value] : fields) form.AddField(name, value);
    return form;
}

TEST_F(ServiceRoutesTest, AccountRoutesAnswerWithTheRecordsKeys) {
    routes.SetAccount({.id = 9, .email = "a@b.org", .password = "pw", .status = "active"});
    auto signIn = Run(engine::WebRequest::Post(
        Url("api/auth/session"), Multipart({{"session[email]", "a@b.org"}, {"session[password]", "pw"}})));
    ASSERT_EQ(signIn->responseCode(), 200) << signIn->downloadHandler().text();
    auto auth = engine::json::named::FromJson<UserAuthData>(signIn->downloadHandler().text());
    ASSERT_TRUE(auth);
    EXPECT_EQ(auth->user.id, 9);
    EXPECT_FALSE(auth->token.empty());
    // Signing in makes the new token the one the service holds, and the profile calls below depend
    // on that.
    EXPECT_EQ(routes.token(), auth->token);

    // A wrong password is answered with 422 and an error record. The token from the first sign-in
    // still works afterwards, as the profile request shows.
    auto wrong = Run(engine::WebRequest::Post(
        Url("api/auth/session"), Multipart({{"session[email]", "a@b.org"}, {"session[password]", "no"}})));
    EXPECT_EQ(wrong->responseCode(), 422);
    auto errors = engine::json::named::FromJson<UserErrors>(wrong->downloadHandler().text());
    ASSERT_TRUE(errors);
    EXPECT_EQ(errors->JoinedTitles(), "Invalid email or password");

    auto profileRequest = engine::WebRequest::Get(Url("api/profile"));
    profileRequest->SetRequestHeader("Authorization", "Bearer " + auth->token);
    auto profile = Run(profileRequest);
    ASSERT_EQ(profile->responseCode(), 200);
    auto read = engine::json::named::FromJson<UserProfile>(profile->downloadHandler().text());
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->IsActivated());
    EXPECT_EQ(read->id, 9);

    // An outdated token is answered with 401, unlike a breach of the contract, which gets 400.
    auto stale = engine::WebRequest::Get(Url("api/profile"));
    stale->SetRequestHeader("Authorization", "Bearer old");
    EXPECT_EQ(Run(stale)->responseCode(), 401);

    // Completing the registration takes URL-encoded fields, where sign-in takes multipart, and it
    // needs the token.
    auto complete =
        engine::WebRequest::Put(Url("api/auth/registrations"), Encoded({{"registration[email]", "a@b.org"},
                                                                        {"registration[username]", "ab"},
                                                                        {"registration[full_name]", "A B"}}));
    complete->SetRequestHeader("Authorization", "Bearer " + auth->token);
    complete->SetRequestHeader("Accept", "application/json");
    EXPECT_EQ(Run(complete)->responseCode(), 200);

    // Sent without Authorization, like the sign-in, and answered with the same kind of record.
    auto google = Run(engine::WebRequest::Post(Url("api/google_auth"), Encoded({{"code", "id-token"}})));
    EXPECT_EQ(google->responseCode(), 200);
    EXPECT_TRUE(engine::json::named::FromJson<UserAuthData>(google->downloadHandler().text()));
}

TEST_F(ServiceRoutesTest, BreachesOfTheContractAreAnsweredWith400AndRecorded) {
    // The held token matters to the cases below: a search without the header is a breach only
    // while the service holds one.
    routes.SetToken("tok");
    // Each request is meant to break a single rule and to be correct otherwise, because the loop
    // accepts exactly one recorded violation. The breach text is only a part of the recorded
    // message.
    struct Case {
        std::string label;
        // A function and not a finished request, so that each one is created in its own round,
        // after the violations have been cleared.
        std::function<engine::WebRequest::Ptr()> make;
        std::string breach;
    } cases[] = {
        {"fields out of order",
         [&] {
             // The right fields in the right format, with only their order swapped.
             return engine::WebRequest::Post(
                 Url("api/auth/session"), Multipart({{"session[password]", "x"}, {"session[email]", "y"}}));
         },
         "are not the expected ones in order"},
        {"a token on sign-in",
         [&] {
             auto r = engine::WebRequest::Post(
                 Url("api/auth/session"), Multipart({{"session[email]", "y"}, {"session[password]", "x"}}));
             r->SetRequestHeader("Authorization", "Bearer tok");
             return r;
         },
         "Authorization sent where none belongs"},
        {"URL-encoded where multipart belongs",
         [&] {
             // Names and order are correct here, so the encoding is the only thing left to object
             // to.
             return engine::WebRequest::Post(Url("api/auth/session"),
                                             Encoded({{"session[email]", "y"}, {"session[password]", "x"}}));
         },
         "not multipart"},
        {"an album call without the header",
         [&] { return engine::WebRequest::Get(Url("api/albums?page=1")); }, "no Authorization"},
        {"a search without the held token",
         [&] {
             return engine::WebRequest::Get(Url("api/media?page=1&q=a&type=media_3d&provider=velmorant"));
         },
         "no Authorization although a token is held"},
        {"a query that is not encoded",
         [&] {
             // The comma is sent raw where %2C is expected. The token is added so that a missing
             // header does not become the breach instead.
             auto r = engine::WebRequest::Get(Url("api/media?page=1&q=a,b&type=media_3d&provider=velmorant"));
             r->SetRequestHeader("Authorization", "Bearer tok");
             return r;
         },
         "not percent-encoded"},
        {"a token on a file download",
         [&] {
             auto r = engine::WebRequest::Get(routes.FileUrl("a.zip"));
             r->SetRequestHeader("Authorization", "Bearer tok");
             return r;
         },
         "Authorization sent where none belongs"},
        {"a 2D search on another server",
         [&] {
             // The query and the token are those of a valid 2D search; only the staging prefix is
             // wrong.
             auto r = engine::WebRequest::Get(routes.BaseUrl("/staging") +
                                              "api/images?q=a&type=sticker&provider=velmorant");
             r->SetRequestHeader("Authorization", "Bearer tok");
             return r;
         },
         "production server only"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        routes.ClearViolations();
        auto r = Run(c.make());
        EXPECT_EQ(r->responseCode(), 400);
        auto seen = routes.violations();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_NE(seen[0].find(c.breach), std::string::npos) << seen[0];
    }
    // The last round leaves its intended violation behind, so the list is emptied before the test
    // ends.
    routes.ClearViolations();
}

}  // namespace

namespace {

// The signed storage accepts only what it handed out: a form whose policy or signature was changed,
// or a PUT with another signature, is refused with 403 and recorded; the genuine ones are kept.
TEST_F(ServiceRoutesTest, SignedStorageTakesOnlyWhatItSigned) {
    routes.SetToken("tok");
    // Adds the token and hands the request back, so it can wrap a request inside the call to Run.
    // The storage requests below go without it.
    auto bearer = [](engine::WebRequest::Ptr r) {
        r->SetRequestHeader("Authorization", "Bearer tok");
        return r;
    };
    auto link = Run(bearer(engine::WebRequest::Post(
        Url("api/attachments"),
        Multipart({{"attachment[content_type]", "image/png"}, {"attachment[width]", "4"}, {"attachment[height]", "2"}}))));
    ASSERT_EQ(link->responseCode(), 200) << link->downloadHandler().text();
    auto answer = engine::json::Json::parse(link->downloadHandler().text());
    // A reference into answer, which the lambda below also uses, so answer has to stay alive and
    // unchanged.
    const auto& fields = answer["fields"];
    // Only the policy and the signature can be varied; every other field is sent back as the
    // service handed it out. The policy goes between the content type and the credential fields,
    // which is why the names are split over two loops, and the file comes last.
    auto post = [&](const std::string& policy, const std::string& signature) {
        engine::WebForm form;
        for (const char* name : {"key", "acl", "Content-Type"}) form.AddField(name, fields[name].get<std::string>());
        form.AddField("policy", policy);
        for (const char* name : {"x-amz-credential", "x-amz-algorithm", "x-amz-date"})
            form.AddField(name, fields[name].get<std::string>());
        form.AddField("x-amz-signature", signature);
        const std::string png = "PNG bytes";
        form.AddBinaryData("file", std::span(reinterpret_cast<const uint8_t*>(png.data()), png.size()), "p.png",
                           "image/png");
        // Run returns only after the wait for the request, so the local bytes and the form outlive
        // the upload.
        return Run(engine::WebRequest::Post(answer["url"].get<std::string>(), form));
    };
    const std::string policy = fields["policy"], signature = fields["x-amz-signature"];
    std::string forged = signature;
    // Always gives a different character, "b" for an "a" and "a" for anything else, so the forged
    // signature keeps its length but can never equal the real one.
    forged[0] = forged[0] == 'a' ? 'b' : 'a';
    EXPECT_EQ(post(policy, forged)->responseCode(), 403);
    // Here the signature is genuine and the end of the policy is replaced, which shows that the
    // signature is checked against the policy's content.
    EXPECT_EQ(post(policy.substr(0, policy.size() - 4) + "e30=", signature)->responseCode(), 403);
    EXPECT_EQ(routes.violations().size(), 2u);
    // Emptied so that the count after the tampered PUT starts from zero.
    routes.ClearViolations();
    EXPECT_TRUE(routes.storedUploads().empty());
    // The genuine form is accepted after two refusals, and again further down, so a signed form is
    // not used up by an attempt.
    EXPECT_EQ(post(policy, signature)->responseCode(), 204);
    ASSERT_EQ(routes.storedUploads().size(), 1u);
    EXPECT_EQ(routes.storedUploads()[0].bytes, "PNG bytes");
    // A success fault rewrites the form's own success, 204, too.
    ASSERT_TRUE(routes.SetFault("POST", "storage/form", devservice::Fault::SuccessCode(201)));
    EXPECT_EQ(post(policy, signature)->responseCode(), 201);
    ASSERT_TRUE(routes.SetFault("POST", "storage/form", {}));
    // The fault changed only the reported status; the upload behind it was stored all the same.
    ASSERT_EQ(routes.storedUploads().size(), 2u);

    auto put = Run(bearer(engine::WebRequest::Post(Url("api/media_3d_attachments"), engine::UrlEncodedForm{})));
    ASSERT_EQ(put->responseCode(), 200) << put->downloadHandler().text();
    const std::string target = engine::json::Json::parse(put->downloadHandler().text())["upload_url"];
    // Changes the last character only, to "1" if it was "0" and to "0" otherwise, so the address
    // always differs from the signed one.
    const std::string tampered = target.substr(0, target.size() - 1) + (target.back() == '0' ? "1" : "0");
    EXPECT_EQ(Run(engine::WebRequest::PutRaw(tampered, std::string_view("zip"), ""))->responseCode(), 403);
    EXPECT_EQ(routes.violations().size(), 1u);
    routes.ClearViolations();
    EXPECT_EQ(Run(engine::WebRequest::PutRaw(target, std::string_view("zip"), ""))->responseCode(), 200);
    // Two form uploads and one PUT; the refused attempts stored nothing.
    EXPECT_EQ(routes.storedUploads().size(), 3u);
}

}  // namespace

namespace {
// The titles of an avatar search's answer.
std::vector<std::string> AvatarTitles(engine::WebRequest& request) {
    // An answer that cannot be read gives an empty list, as does a page without items, so the
    // caller checks the status first.
    std::vector<std::string> titles;
    auto page = engine::json::named::FromJson<Stickers3DJSON>(request.downloadHandler().text());
    if (page)
        for (const auto& item : page->collection) titles.push_back(item.title);
    return titles;
}
}  // namespace

// A trailing "*" asks for a prefix of a title word or a tag; without it any part matches.
TEST_F(ServiceRoutesTest, AvatarQueriesEndingInAStarMatchWordPrefixes) {
    // Larger than the number of avatars, so all matches fit on the first page.
    routes.SetPageSize(10);
    routes.AddAvatar({.id = 1, .title = "Red fox", .componentType = "head"});
    routes.AddAvatar({.id = 2, .title = "Box", .componentType = "head", .tags = {"foxy"}});
    routes.AddAvatar({.id = 3, .title = "Firefox", .componentType = "head"});
    struct Case {
        const char* q;
        std::vector<std::string> titles;
    };
    // The star is sent encoded as %2A. "fox*" finds the word in "Red fox" and the tag "foxy" of
    // "Box", but not "Firefox", where it stands inside a word; plain "fox" finds all three. "re*"
    // matches "Red" and not the middle of "Firefox", and "ox*" matches nothing, although each
    // title contains "ox".
    for (const Case& c : std::vector<Case>{{"fox%2A", {"Red fox", "Box"}}, {"fox", {"Red fox", "Box", "Firefox"}},
                                           {"re%2A", {"Red fox"}}, {"ox%2A", {}}}) {
        auto r = Run(engine::WebRequest::Get(
            Url(std::string("api/avatar/?page=1&q=") + c.q + "&component_type=head&provider=velmorant")));
        ASSERT_EQ(r->responseCode(), 200) << c.q;
        EXPECT_EQ(AvatarTitles(*r), c.titles) << c.q;
    }
}

// An item or a cover still being processed is animated with the status "processing"; its MP4 is the
// large rendition's video as well.
TEST_F(ServiceRoutesTest, ProcessingItemsAndCoversCarryTheirStatus) {
    routes.SetToken("tok");
    routes.AddMedia({.id = 70, .title = "Clip", .type = "image", .preview = "clip.mp4", .animated = true,
                     .status = "processing"});
    // The album contains item 70, so the two requests below show the same state in two places: on
    // the album's cover and on the item inside it. The cover is a GIF and the item's preview an
    // MP4.
    routes.AddAlbum({.id = 5, .title = "Trips", .items = {70}, .coverId = "c1", .coverImage = "clip.gif",
                     .coverAnimated = true, .coverStatus = "processing"});
    auto albums = engine::WebRequest::Get(Url("api/albums?page=1"));
    // Album calls need the header; without it the service answers 400.
    albums->SetRequestHeader("Authorization", "Bearer tok");
    auto listed = engine::json::named::FromJson<Albums>(Run(albums)->downloadHandler().text());
    ASSERT_TRUE(listed);
    ASSERT_EQ(listed->collection.size(), 1u);
    EXPECT_TRUE(listed->collection[0].cover.image.animated);
    EXPECT_EQ(listed->collection[0].cover.image.status, "processing");
    EXPECT_EQ(listed->collection[0].cover.image.url, routes.FileUrl("clip.gif"));

    auto items = engine::WebRequest::Get(Url("api/albums/5/images?page=1"));
    items->SetRequestHeader("Authorization", "Bearer tok");
    auto page = engine::json::named::FromJson<Stickers3DJSON>(Run(items)->downloadHandler().text());
    ASSERT_TRUE(page);
    ASSERT_EQ(page->collection.size(), 1u);
    const auto& image = page->collection[0].image;
    EXPECT_TRUE(image.animated);
    EXPECT_EQ(image.status, "processing");
    // The item was given the MP4 only as its preview, and it has to appear again as the video of
    // the large version.
    EXPECT_EQ(image.versions.fixed_large.mp4, routes.FileUrl("clip.mp4"));
}
