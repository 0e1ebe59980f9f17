// The service's records as the two JSON binders read them, and the request conventions that need
// no network: ids, queries, URLs from answers, server settings and the token holder.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <limits>

#include "app/ostrel_app.h"
#include "backend/endpoint/backend_selector.h"
#include "backend/endpoint/service_request.h"
#include "backend/endpoint/sticker_loading_data.h"
#include "backend/records/account_records.h"
#include "backend/records/album_records.h"
#include "backend/records/content_id.h"
#include "backend/records/content_records.h"
#include "engine/core/log.h"
#include "engine/data/files.h"
#include "engine/data/json.h"
#include "engine/data/json_named.h"
#include "engine/data/prefs.h"
#include "support/engine_fixture.h"

using namespace Backend;
namespace fs = std::filesystem;

namespace {

// Hands texts, ids, URLs and settings straight to the record types and request helpers and checks
// what they make of them. The record tests set two binders against each other: the plain one fills
// typed members only, the one by name also keeps untyped and optional values. The server tests
// write a settings file into the persistent folder and follow it through BackendSelector to the
// URLs that ServiceRequest builds. The token and model path tests check which copy of a value
// StickerLoadingData answers with, the one it holds or the one in storage. The fixture adds
// nothing to its base.
class RecordsTest : public testing_support::EngineTest {};

TEST_F(RecordsTest, PlainRecordsReadTheServiceKeysAndNothingElse) {
    const std::string text = R"({
        "collection": [{"id": 3000000000, "title": "Fox", "tags": ["a", "b"], "type": "media_3d",
                        "subcategory_id": 12, "audio": {"x": 1}, "price": 5,
                        "image": {"url": "u", "versions": {"fixed_height_small": {"url": "s.png", "still": "x"}}},
                        "media_3d_attachment_url": "https://h/a.zip", "rotation_fix": {"x": 90, "y": 0, "z": 0},
                        "unknown": true},
                       {"id": 2}],
        "current_page": 4, "total_pages": 7})";
    // The text mixes keys that bind with keys that must not: current_page does not match the
    // member currentPage, so the 4 is dropped and the page stays 0, while total_pages matches and
    // gives 7. An unknown key is no error.
    auto page = engine::json::FromJson<Stickers3DJSON>(text);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->currentPage, 0) << "the page key is currentPage";
    EXPECT_EQ(page->total_pages, 7);
    // Stops the test here if an item is missing, since both are read by index below.
    ASSERT_EQ(page->collection.size(), 2u);
    const auto& fox = page->collection[0];
    EXPECT_EQ(fox.id, 3000000000) << "64-bit ids above 2^31 survive";
    EXPECT_EQ(fox.tags, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(fox.image.versions.fixed_height_small.url, "s.png");
    EXPECT_TRUE(fox.subcategory_id.value.is_null()) << "the plain binder leaves untyped keys alone";
    EXPECT_TRUE(fox.image.versions.fixed_height_small.still.value.is_null());
    EXPECT_EQ(fox.rotation_fix.ToVector3(), engine::Vector3(90, 0, 0));
    EXPECT_EQ(page->collection[1].rotation_fix.ToVector3(), engine::Vector3()) << "no rotation_fix is zero";

    // Written and read again, the id keeps its 64 bits.
    auto again = engine::json::FromJson<Object3d::Object3d>(engine::json::ToJson(fox));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->id, 3000000000);
    EXPECT_EQ(again->media_3d_attachment_url, "https://h/a.zip");
}

TEST_F(RecordsTest, ByNameRecordsKeepUntypedValuesAndSkipNulls) {
    // The three untyped or optional kinds of value side by side: a number, a null and a list. The
    // null leaves its member empty, just as a missing key would.
    auto fixed = engine::json::named::FromJson<Object3d::Fixed>(
        R"({"url": "u", "size": 42, "webp_size": null, "still": [1, 2], "width": 8})");
    ASSERT_TRUE(fixed);
    EXPECT_EQ(fixed->size.value, 42);
    EXPECT_FALSE(fixed->webp_size.value);
    EXPECT_EQ(fixed->still.value, engine::json::Json::array({1, 2}));
    EXPECT_EQ(fixed->width.value, 8);

    // The same type through the other binder: the plain string arrives, the optional number does
    // not, and the parse still succeeds.
    auto plain = engine::json::FromJson<Object3d::Fixed>(R"({"url": "u", "size": 42})");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->url, "u");
    EXPECT_FALSE(plain->size.value) << "optional members stay at their defaults with the plain binder";

    // The id is above 4294967295, so it would not fit in 32 bits even unsigned. The null cover is
    // skipped and does not fail the album.
    auto album = engine::json::named::FromJson<Album>(R"({"id": 5000000000, "title": "A", "cover": null})");
    ASSERT_TRUE(album);
    EXPECT_EQ(album->id, 5000000000) << "album ids are 64-bit";
}

// Untyped values are copied as they are: an answer nested past the parser's limit is refused
// before any copy recurses through it.
TEST_F(RecordsTest, DeeplyNestedUntypedValuesAreRefused) {
    // The brackets are balanced, so the value is well formed and only its depth of 20000 can be
    // the reason for refusing it.
    const std::string deep = std::string(20000, '[') + std::string(20000, ']');
    std::string error;
    EXPECT_FALSE(engine::json::named::FromJson<Object3d::Fixed>(R"({"url": "u", "still": )" + deep + "}", &error));
    EXPECT_NE(error.find("nested deeper than"), std::string::npos) << error;
    // The plain binder would leave subcategory_id alone anyway, yet it refuses the text as well:
    // the depth counts for the whole answer, not only for members that are kept.
    EXPECT_FALSE(engine::json::FromJson<Stickers3DJSON>(
        R"({"collection": [{"id": 1, "subcategory_id": )" + deep + "}]}", &error));
    EXPECT_NE(error.find("nested deeper than"), std::string::npos) << error;

    // Five levels inside the value, three lists, an object and one more list, are well within the
    // limit and come back unchanged.
    auto shallow = engine::json::named::FromJson<Object3d::Fixed>(R"({"still": [[[{"a": [1]}]]]})", &error);
    ASSERT_TRUE(shallow) << error;
    EXPECT_EQ(shallow->still.value.dump(), R"([[[{"a":[1]}]]])");
}

TEST_F(RecordsTest, SerializedVectorsScaleThemselvesAndPrintAsLists) {
    Object3d::SerializedVector v(1, 2.5f, -3);
    // Scaling works in place and returns the vector itself, not a copy: (1, 2.5, -3) times 2 is
    // (2, 5, -6). Whole numbers are then printed without a decimal point.
    Object3d::SerializedVector& same = (v *= 2);
    EXPECT_EQ(&same, &v);
    EXPECT_EQ(v.ToVector3(), engine::Vector3(2, 5, -6));
    EXPECT_EQ(v.ToString(), "[2, 5, -6]");
    // The components are printed in x, y, z, w order and as given. This quaternion is not of unit
    // length, and it is not normalised on the way.
    Object3d::SerializedVector4 q(engine::Quaternion(0, 0.5f, 0, 1));
    EXPECT_EQ(q.ToString(), "[0, 0.5, 0, 1]");
    // Turns a list of serialized vectors into engine vectors, keeping their order.
    EXPECT_EQ(Object3d::SerializedVector::ToArray({{1, 0, 0}, {0, 1, 0}}),
              (std::vector<engine::Vector3>{{1, 0, 0}, {0, 1, 0}}));
}

TEST_F(RecordsTest, AccountRecords) {
    // Only the status "Active" activates a profile here. A missing or null status is read without
    // an error and counts as not activated.
    struct Case {
        std::string profile;
        bool activated;
    } cases[] = {
        {R"({"id": 1, "status": "Active"})", true},
        {R"({"id": 1, "status": "pending"})", false},
        {R"({"id": 1})", false},
        {R"({"id": 1, "status": null})", false},
    };
    for (const auto& c : cases) {
        auto profile = engine::json::named::FromJson<UserProfile>(c.profile);
        ASSERT_TRUE(profile) << c.profile;
        EXPECT_EQ(profile->IsActivated(), c.activated) << c.profile;
    }
    // The separator goes between titles only, so there is no line break after the last one.
    auto two = engine::json::named::FromJson<UserErrors>(R"({"errors": [{"title": "A"}, {"title": "B"}]})");
    ASSERT_TRUE(two);
    EXPECT_EQ(two->JoinedTitles(), "A\r\nB");
    // An empty list and a missing key both give an empty text, so callers need not tell them
    // apart.
    for (const char* none : {R"({"errors": []})", R"({})"}) {
        auto errors = engine::json::named::FromJson<UserErrors>(none);
        ASSERT_TRUE(errors);
        EXPECT_EQ(errors->JoinedTitles(), "");
    }
}

TEST_F(RecordsTest, IdsAreDecimal64BitIntegersOnly) {
    // The largest accepted value is 2^63 - 1. One more gives no id at all, where a careless parse
    // would wrap or clamp it. Leading zeros are fine, so "007" is 7, but signs, spaces and
    // separators are refused. That matters because ids also serve as folder names for stored
    // content.
    struct Case {
        std::string text;
        std::optional<int64_t> id;
    } cases[] = {
        {"189369", 189369},
        {"9223372036854775807", std::numeric_limits<int64_t>::max()},
        {"-4", std::nullopt},
        {"007", 7},
        {"", std::nullopt},
        {"9223372036854775808", std::nullopt},
        {"+4", std::nullopt},
        {" 4", std::nullopt},
        {"4 ", std::nullopt},
        {"../4", std::nullopt},
        {"4/5", std::nullopt},
        {"1e3", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseContentId(c.text), c.id) << "'" << c.text << "'";
}

TEST_F(RecordsTest, QueryValuesArePercentEncoded) {
    Query q;
    // Names are encoded as well as values: "statuses[]" becomes "statuses%5B%5D", while the "&"
    // and "=" that Add puts in stay plain. A space turns into %20, not "+", and "ü" into its two
    // UTF-8 bytes, %C3%BC.
    q.Add("page", 2).Add("q", "fox & hound/ü?=#").Add("statuses[]", "public");
    EXPECT_EQ(q.text(), "page=2&q=fox%20%26%20hound%2F%C3%BC%3F%3D%23&statuses%5B%5D=public");
}

TEST_F(RecordsTest, AnswerUrlsAreFetchedOnlyOverHttpsOrFromLoopback) {
    // The scheme is compared without regard to case, and plain http needs a host that is exactly a
    // loopback name or address. 127.0.0.1.evil.org only begins like one, and user information
    // before the host rules a URL out even for loopback. An https URL still needs a host and must
    // not contain a space.
    struct Case {
        std::string url;
        bool allowed;
    } cases[] = {
        {"https://cdn.example.org/a.zip", true},
        {"HTTPS://CDN.example.org/a.zip", true},
        {"http://127.0.0.1:8080/files/a.zip", true},
        {"http://localhost/a.zip", true},
        {"http://[::1]:9/a.zip", true},
        {"http://cdn.example.org/a.zip", false},
        {"http://127.0.0.1.evil.org/a.zip", false},
        {"http://user@127.0.0.1/a.zip", false},
        {"file:///etc/passwd", false},
        {"ftp://x/a.zip", false},
        {"", false},
        {"https://", false},
        {"https://h/a b.zip", false},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(ServiceRequest::CheckAnswerUrl(c.url, &error), c.allowed) << c.url << ": " << error;
        // Each refusal has to come with a reason for the caller to show or log.
        if (!c.allowed) EXPECT_FALSE(error.empty());
    }
}

TEST_F(RecordsTest, BaseUrlsComeFromTheSettingsFileOrTheOverride) {
    auto* selector = BackendSelector::Instance();
    ASSERT_NE(selector, nullptr);
    EXPECT_EQ(selector->GetBackendURL(), "") << "no setting, no server";
    std::string error;
    // Without a server there is no URL to build: the result is empty and the reason goes to the
    // error text, instead of a bare path being returned.
    EXPECT_FALSE(ServiceRequest::Url("api/media", &error));
    EXPECT_EQ(error, "No server is configured");

    ASSERT_TRUE(engine::files::WriteFileAtomic(
        persistent() / "backend_settings.json",
        std::string_view(
            R"({"production": "https://prod.example.org/", "staging": "https://stage.example.org",
                             "replica": "not a url"})")));
    // The selector was already asked before the file existed, so it is told to read the settings
    // again.
    BackendSelector::ReloadSettings();
    struct Case {
        int backend;
        std::string url;
    } cases[] = {
        {0, "https://prod.example.org/"},
        {1, "https://stage.example.org/"},  // the missing "/" is added
        {2, ""},                            // unusable, so not configured
        {7, "https://prod.example.org/"},   // outside the three: production
        {-1, "https://prod.example.org/"},
    };
    for (const auto& c : cases) {
        // The cast lets numbers without an enumerator reach the selector, which the cases 7 and -1
        // rely on.
        selector->currentBackend = static_cast<BackendSelector::Backend>(c.backend);
        EXPECT_EQ(selector->GetBackendURL(), c.url) << c.backend;
    }
    // With staging selected the two answers differ: GetProductionURL ignores the current choice,
    // while Url follows it. The base ends in "/" and the path starts without one, so they join
    // with a single slash.
    selector->currentBackend = BackendSelector::Backend::staging;
    EXPECT_EQ(BackendSelector::GetProductionURL(), "https://prod.example.org/");
    EXPECT_EQ(ServiceRequest::Url("api/media?page=1", nullptr).value_or(""),
              "https://stage.example.org/api/media?page=1");

    // A text that is no URL is turned down and reported through the return value.
    EXPECT_FALSE(BackendSelector::SetServerOverride("nonsense", &error));
    ASSERT_TRUE(BackendSelector::SetServerOverride("http://127.0.0.1:4000", &error));
    // The override gains the missing "/" like a setting does, and it replaces both the selected
    // server, staging at this point, and the production one.
    EXPECT_EQ(selector->GetBackendURL(), "http://127.0.0.1:4000/");
    EXPECT_EQ(BackendSelector::GetProductionURL(), "http://127.0.0.1:4000/");
}

TEST_F(RecordsTest, OstrelTakesTheServerOnItsCommandLine) {
    app::RunOptions options;
    std::string error;
    ASSERT_TRUE(app::ParseRunOptions({"--server", "http://127.0.0.1:8123/"}, options, &error)) << error;
    EXPECT_EQ(options.server, "http://127.0.0.1:8123/");
    // The flag needs a value after it. On its own it fails the parse.
    EXPECT_FALSE(app::ParseRunOptions({"--server"}, options, &error));
    EXPECT_NE(app::Usage().find("--server URL"), std::string::npos);
}

TEST_F(RecordsTest, BrokenSettingsMeanNoServer) {
    ASSERT_TRUE(
        engine::files::WriteFileAtomic(persistent() / "backend_settings.json", std::string_view("{oops")));
    // The capture has to exist before the first GetBackendURL, since the message that names the
    // file is logged while the settings are read. A file that cannot be parsed gives the same
    // empty URL as no file.
    engine::LogCapture log;
    EXPECT_EQ(BackendSelector::Instance()->GetBackendURL(), "");
    EXPECT_TRUE(log.Contains("backend_settings.json"));
}

TEST_F(RecordsTest, TheTokenLivesInItsOwnPrivateFileAndNeverInTheLog) {
    using Sticker3D::StickerLoadingData;
    const std::string token = "s3cr3t-t0k3n";
    // Started before the token is first used and kept to the end, so the check at the bottom also
    // covers the restart.
    engine::LogCapture log;
    EXPECT_EQ(StickerLoadingData::AuthToken(), "");
    StickerLoadingData::SetAuthToken(token);
    EXPECT_EQ(StickerLoadingData::AuthToken(), token);

    const fs::path file = StickerLoadingData::TokenFilePath();
    ASSERT_TRUE(fs::exists(file));
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // The mask keeps only the permission bits: 0600 lets the owner read and write and gives group
    // and others nothing.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(engine::files::ReadTextFile(file).value_or(""), R"({"LastToken":"s3cr3t-t0k3n"})");
    EXPECT_FALSE(engine::Prefs::HasKey("LastToken")) << "the shared preferences file never holds it";
    // Writes the preferences out first, so that the file searched next holds whatever they have in
    // memory.
    engine::Prefs::Save();
    EXPECT_EQ(engine::files::ReadTextFile(engine::Prefs::filePath()).value_or("").find(token),
              std::string::npos);

    // Another run reads it back; a token stored by the account flows alone is seen on the next read.
    engine_.reset();
    // make_unique builds the new engine before the assignment releases an old one, so without the
    // reset above two engines would exist at once.
    engine_ = std::make_unique<engine::Engine>();
    EXPECT_EQ(StickerLoadingData::AuthToken(), token);
    // An empty text stands for no token. Storing it clears the old one, so the value read further
    // down can only come from the write that follows.
    StickerLoadingData::SetAuthToken("");
    EXPECT_EQ(StickerLoadingData::AuthToken(), "");
    ASSERT_TRUE(StickerLoadingData::WriteStoredToken("from-account"));
    EXPECT_EQ(StickerLoadingData::AuthToken(), "from-account");

    for (const auto& entry : log.entries())
        EXPECT_EQ(entry.message.find(token), std::string::npos) << entry.message;
}

TEST_F(RecordsTest, AStaleModelPathIsReloadedFromTheStoredKey) {
    using Sticker3D::StickerLoadingData;
    const fs::path model = root() / "model.glb";
    ASSERT_TRUE(engine::files::WriteFileAtomic(model, std::string_view("x")));
    // Setting the path keeps it in memory and also writes it to the FbxPath key.
    StickerLoadingData::SetModelPath(model.string());
    EXPECT_EQ(engine::Prefs::GetString("FbxPath"), model.string());
    // Changes the stored key behind the class's back. The two copies now differ, so the answer
    // shows which of them was used.
    engine::Prefs::SetString("FbxPath", "/stored/elsewhere.glb");
    EXPECT_EQ(StickerLoadingData::ModelPath(), model.string()) << "the file still exists";
    // With the file gone the held path is stale, and the next read falls back to the stored key.
    // That path is not checked in turn, so callers can still get one that does not exist.
    fs::remove(model);
    EXPECT_EQ(StickerLoadingData::ModelPath(), "/stored/elsewhere.glb") << "reloaded, though equally stale";
}

}  // namespace
