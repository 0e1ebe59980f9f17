// The analytics hub: each raised event becomes the analytics event and app event it stands for,
// with its properties in order, as the stand-ins write them to the analytics log; install
// attribution from the app link; and the hub's life with the scene.

#include "platform/services/analytics.h"

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "backend/endpoint/sticker_loading_data.h"
#include "engine/core/game_object.h"
#include "engine/data/files.h"
#include "backend/analytics/facebook_initializer.h"
#include "support/engine_fixture.h"

namespace {

using Json = nlohmann::ordered_json;
using FI = FacebookInitializer;
using platform::services::AnalyticsLog;
using platform::services::AppEvents;

class AnalyticsTest : public testing_support::EngineTest {
protected:
    // The log's lines of these calls, in order.
    std::vector<Json> Lines(std::initializer_list<std::string> calls = {"logEvent", "logAppEvent"}) const {
        // A missing log reads as empty text and gives no lines, so a test can ask before anything
        // was logged. The file is read anew on each call, and a malformed line makes the parse
        // throw and fails the test.
        std::vector<Json> out;
        std::istringstream in(engine::files::ReadTextFile(AnalyticsLog::path()).value_or(""));
        for (std::string line; std::getline(in, line);) {
            Json j = Json::parse(line);
            for (const auto& call : calls)
                if (j["call"] == call) out.push_back(j);
        }
        return out;
    }
    // "name {properties}" for each event line (app events marked "app:").
    std::vector<std::string> Events() const {
        // Json is the ordered variant, so dump() writes the keys in the order they were logged.
        // Comparing the text therefore checks the order of the properties too: {"id":5,"ar":false}
        // would not match {"ar":false,"id":5}.
        std::vector<std::string> out;
        for (const auto& j : Lines()) {
            const bool app = j["call"] == "logAppEvent";
            out.push_back((app ? "app:" : "") + j["name"].get<std::string>() + " " +
                          (app ? j["parameters"] : j["properties"]).dump());
        }
        return out;
    }
    // The hub belongs to its game object, so the reference is good only until that object is
    // destroyed or the engine is replaced.
    FI& MakeHub() { return engine::GameObject::Create("FacebookInitializer").AddComponent<FI>(); }
};

// One hub serves the whole table, so a case that left state behind would show up in the cases
// after it.
TEST_F(AnalyticsTest, EachEventLogsItsNameAndPropertiesInOrder) {
    MakeHub();
    // The token is set through a static call, not through the hub, and the link cases log LoggedIn
    // according to it. Setting it here fixes the starting state for the table.
    Sticker3D::StickerLoadingData::SetAuthToken("");
    Backend::Album album;
    // The id does not fit in 32 bits; cut down to them it would be logged as 705032705 instead of
    // 5000000001.
    album.id = 5000000001;
    album.published = true;
    Backend::UserProfile profile;
    profile.id = 77;
    // The logged list is exact: a case lists every line its raise may add, the analytics event
    // before the app event, and an empty list means that no event line may appear. Some of the
    // callables capture album and profile by reference, so those locals must outlive the loop
    // below.
    struct Case {
        std::string label;
        std::function<void()> raise;
        std::vector<std::string> logged;
    } cases[] = {
        {"login",
         [] { FI::FB_LoginEvent->Raise("Email", true); },
         {R"(LogIn {"MainAppInstalled":true,"Method":"Email"})"}},
        {"auto login",
         [] { FI::FB_AutoLoginEvent->Raise(false); },
         {R"(AutoLogIn {"MainAppInstalled":false})"}},
        {"registration by e-mail",
         [] { FI::FB_RegisterEvent->Raise(FI::RegistrationMethod::Email, true); },
         {R"(Registration {"RegistrationMethod":"Email"})",
          R"(app:fb_mobile_complete_registration {"fb_registration_method":"Email"})"}},
        {"registration otherwise",
         [] { FI::FB_RegisterEvent->Raise(static_cast<FI::RegistrationMethod>(3), true); },
         {"Registration {}", "app:fb_mobile_complete_registration {}"}},
        {"file created",
         [] { FI::FB_FileCreatedEvent->Raise(FI::CreatedFileSource::CreateNew, "Video"); },
         {R"(FileCreated {"Source":"Recording","Type":"Video"})",
          R"(app:fb_mobile_level_achieved {"fb_level":"Create Now"})"}},
        {"file from the gallery",
         [] { FI::FB_FileCreatedEvent->Raise(FI::CreatedFileSource::UploadFromGallery, "Gif"); },
         {R"(FileCreated {"Source":"Upload From Gallery","Type":"Gif"})",
          R"(app:fb_mobile_level_achieved {"fb_level":"Upload From Gallery"})"}},
        {"photo", [] { FI::FB_PhotoCreatedEvent->Raise(); }, {R"(PostProcessingLaunched {"Type":"Photo"})"}},
        {"video", [] { FI::FB_VideoCreatedEvent->Raise(); }, {R"(PostProcessingLaunched {"Type":"Video"})"}},
        {"pushed to the main app",
         [] { FI::FB_PushedToMainAppEvent->Raise(FI::CreatedFileTypes::gif); },
         {R"(FileSharedToMainApp {"Type":"Gif"})",
          R"(app:fb_mobile_achievement_unlocked {"fb_description":"Gif"})"}},
        {"model uploaded for sale",
         [] {
             // A model for sale counts as Public, and only the app event says "For sale". The
             // price must be written as a float: 0.1f widened to a double would be logged as
             // 0.10000000149011612, not 0.1.
             FI::FB_MediaUploaded->Raise(FI::UploadMediaType::Model3d, FI::UploadMediaAccessType::ForSale,
                                         "42", 0.1f);
         },
         {R"(ARAddedToAlbum {"AccessType":"Public","Coins":0.1,"FileID":"42","Type":"Model"})",
          R"(app:fb_mobile_content_view {"fb_description":"For sale"})"}},
        {"mask uploaded privately",
         [] {
             // Private access shows in both events, and the app event has a different name from
             // the one for the model above. The integer 0 comes out as 0.0 because Coins is a
             // floating-point value.
             FI::FB_MediaUploaded->Raise(FI::UploadMediaType::Mask, FI::UploadMediaAccessType::Private, "43",
                                         0);
         },
         {R"(ARAddedToAlbum {"AccessType":"Private","Coins":0.0,"FileID":"43","Type":"Mask"})",
          R"(app:fb_mobile_tutorial_completion {"fb_description":"Private"})"}},
        {"avatar uploaded: no type, no app event",
         [] {
             // Free access is logged as Public, just like ForSale, and the coins are passed on
             // even so. For this type the Type key is left out altogether, unlike the search and
             // download events, which write "Unknown".
             FI::FB_MediaUploaded->Raise(FI::UploadMediaType::Avatar, FI::UploadMediaAccessType::Free, "44",
                                         2);
         },
         {R"(ARAddedToAlbum {"AccessType":"Public","Coins":2.0,"FileID":"44"})"}},
        {"model used in AR",
         [] { FI::FB_ModelUsedInCameraModeEvent->Raise(3000000000, true); },
         {R"(ModelUsedInCameraMode {"id":3000000000,"ar":true})",
          R"(app:fb_mobile_add_to_wishlist {"fb_description":"Model id: 3000000000 AR mode"})"}},
        {"model used flat",
         [] { FI::FB_ModelUsedInCameraModeEvent->Raise(5, false); },
         {R"(ModelUsedInCameraMode {"id":5,"ar":false})",
          R"(app:fb_mobile_add_to_wishlist {"fb_description":"Model id: 5 non AR mode"})"}},
        {"mask used",
         [] { FI::FB_MaskUsedInCameraModeEvent->Raise(6); },
         {R"(MaskUsedInCameraMode {"id":6})",
          R"(app:fb_mobile_add_to_wishlist {"fb_description":"Mask id: 6"})"}},
        {"search",
         [] { FI::Search->Raise(FI::SearchPlace::maskbuilder, FI::SearchType::maskComponent, "fox"); },
         {R"(AppSearchLaunched {"Type":"Mask Component","Scene":"Maskbuilder","SearchQueue":"fox"})"}},
        {"search with unknown kinds",
         [] { FI::Search->Raise(static_cast<FI::SearchPlace>(3), static_cast<FI::SearchType>(6), "q"); },
         {R"(AppSearchLaunched {"Type":"Unknown","Scene":"Unknown","SearchQueue":"q"})"}},
        {"album created", [] { FI::AlbumCreatedE->Raise("12"); }, {R"(AlbumCreated {"AlbumID":"12"})"}},
        {"album deleted", [] { FI::AlbumDeletedE->Raise("12"); }, {R"(AlbumDeleted {"AlbumID":"12"})"}},
        {"album renamed",
         [] { FI::AlbumRenamedE->Raise("12", false); },
         {R"(AlbumRenamed {"AlbumID":"12","AlbumType":"Private"})"}},
        {"album published",
         [] { FI::AlbumStateChangedE->Raise("12", true); },
         {R"(AlbumPublished {"AlbumID":"12","AlbumType":"Public"})"}},
        {"sticker added",
         [] { FI::PostprocessItemAdded->Raise(FI::PostprocessItemType::stickerAnimated); },
         {R"(StickerAdded {"Type":"Animated sticker"})"}},
        {"content downloaded",
         [] { FI::ContentDownloadedE->Raise("99", FI::SearchType::model); },
         {R"(FileDownloaded {"FileID":"99","Type":"Model"})"}},
        {"content of an unknown kind",
         [] { FI::ContentDownloadedE->Raise("99", static_cast<FI::SearchType>(6)); },
         {R"(FileDownloaded {"FileID":"99","Type":"Unknown"})"}},
        {"link shared, signed out",
         [] { FI::LinkShared->Raise("8"); },
         {R"(FileSharedViaLink {"FileID":"8","LoggedIn":"False"})"}},
        {"link opened, signed in",
         [] {
             // The handler has to read the token while Raise runs, because it is put back straight
             // afterwards. Without the reset, the cases that follow would run signed in.
             Sticker3D::StickerLoadingData::SetAuthToken("t");
             FI::LinkOpenedE->Raise("8");
             Sticker3D::StickerLoadingData::SetAuthToken("");
         },
         {R"(FileOpenedViaLink {"FileID":"8","LoggedIn":"Ture"})"}},
        {"added to album",
         [&] { FI::AddedToAlbumE->Raise("9", "media_3d", 1.5f, album); },
         {R"(FileAddedToAlbum {"FileID":"9","AlbumID":"5000000001","Coins":1.5,"AlbumType":"Public","Type":"media_3d"})"}},
        {"mask builder", [] { FI::MaskbuilderOpenedE->Raise(); }, {"MaskMakerLaunched {}"}},
        {"upload", [] { FI::UploadOpenedE->Raise(); }, {"3DUploadLaunched {}"}},
        {"user data: no event", [&] { FI::UserDataUpdatedE->Raise(&profile); }, {}},
        {"no profile: nothing", [] { FI::UserDataUpdatedE->Raise(nullptr); }, {}},
    };
    // Counts the event lines that earlier cases have already accounted for.
    size_t seen = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // No frame is stepped between the raise and the reading of the log, so a handler that put
        // its logging off to a later frame would fail here.
        c.raise();
        auto all = Events();
        // Only the new tail is compared. After the two login cases seen is 2; the registration
        // case brings the total to 4, so the lines at index 2 and 3 are the ones checked against
        // its list.
        std::vector<std::string> added(all.begin() + static_cast<long>(seen), all.end());
        EXPECT_EQ(added, c.logged);
        seen = all.size();
    }
    // Setting the user id is a separate call in the log that Events() does not show, so it is
    // checked once for the whole table. One line proves both that the profile was handed on, with
    // its id 77 as text, and that the null profile added nothing.
    auto ids = Lines({"setUserId"});
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_EQ(ids[0]["id"], "77");
}

TEST_F(AnalyticsTest, TheHubStartsBothServicesAndHandsOverWithTheScene) {
    // The conditional raise must not bring the event into being, which the check on exists()
    // confirms.
    FI::AlbumCreatedE.RaiseIfExists("0");  // before any hub: not logged
    EXPECT_FALSE(FI::AlbumCreatedE.exists());

    FI& hub = MakeHub();
    // No frame has run yet, so the setup calls of both services must be logged while the component
    // is being added.
    auto setup = Lines({"setServerUrl", "enableLogging", "trackSessionEvents", "initialize", "init"});
    EXPECT_EQ(setup.size(), 5u);
    Frames(2);  // the SDK's completion arrives in a later frame
    EXPECT_EQ(Lines({"activateApp"}).size(), 1u);

    // The hub is gone as soon as this returns, so the reference must not be used again. The event
    // itself can still be raised, but nobody listens.
    engine::Object::DestroyImmediate(&hub.gameObject());
    FI::AlbumCreatedE->Raise("1");
    EXPECT_TRUE(Events().empty()) << "the destroyed hub removed its handlers";

    // The log still covers the whole test, so a single line here also shows that the raises of "0"
    // and "1" never got in. A handler left over from the first hub would have logged "2" a second
    // time.
    MakeHub();
    FI::AlbumCreatedE->Raise("2");
    EXPECT_EQ(Events(), (std::vector<std::string>{R"(AlbumCreated {"AlbumID":"2"})"})) << "exactly once";

    // Without an analytics client only the app events go out.
    engine::GameObject::FindObjectOfType<FI>()->analytics = nullptr;
    // The client was cleared after setup, so the handler has to look for it at the moment of the
    // raise and still send the app event.
    FI::FB_MaskUsedInCameraModeEvent->Raise(4);
    EXPECT_EQ(Events().back(), R"(app:fb_mobile_add_to_wishlist {"fb_description":"Mask id: 4"})");
}

TEST_F(AnalyticsTest, CampaignLinksSetTheInstallAttribution) {
    // An attribution link holds key:value pairs joined by '&'. In the first case the text from '?'
    // on is ignored, so adset_id:9 sets nothing. Pieces that do not fit, such as x:y:z, an empty
    // one or campaign_id=7, are skipped, yet the install is still logged with Media_source alone
    // or with the pairs that did fit. Where logged is false, neither a property nor an install may
    // appear.
    struct Case {
        std::string label;
        std::string url;
        std::string ref;
        std::vector<std::pair<std::string, std::string>> properties;  // after Media_source
        bool logged;
    } cases[] = {
        {"pairs before a target url",
         "ostrel://campaign_id:7&ad_name:Spring?target_url=https://x/&adset_id:9",
         "",
         {{"[Ostrel]Campaign", "7"}, {"[Ostrel]AD_name", "Spring"}},
         true},
        {"all six and a ref",
         "campaign_id:1&campaign_name:C&adset_id:2&adset_name:S&ad_id:3&ad_name:A",
         "fbref",
         {{"[Ostrel]Campaign", "1"},
          {"[Ostrel]Campaign_name", "C"},
          {"[Ostrel]ADSet_id", "2"},
          {"[Ostrel]ADSet_name", "S"},
          {"[Ostrel]AD_id", "3"},
          {"[Ostrel]AD_name", "A"},
          {"[Ostrel]FacebookRef", "fbref"}},
         true},
        {"written with =", "ostrel://campaign_id=7&ad_name=Spring", "", {}, true},
        {"a key twice keeps the later",
         "campaign_id:1&campaign_id:2&x:y:z&&",
         "",
         {{"[Ostrel]Campaign", "2"}},
         true},
        {"a dynamic link", "https://app.example/GOOGLE/LINK/abc", "", {}, false},
        {"the second app's link", "Velmorant://open?campaign_id:1", "", {}, false},
        {"no link", "", "", {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The old engine must be gone before the next one is built; assigning the new one directly
        // would construct it while the old one was still alive.
        engine_.reset();
        engine_ = std::make_unique<engine::Engine>();
        // Lines reads the whole file, so entries of the previous link would otherwise count
        // towards this one.
        std::filesystem::remove(AnalyticsLog::path());
        // The link is pending before the hub exists, so it is there for the very first request.
        AppEvents::SetPendingAppLink({c.url, c.ref, {{"source", "ad"}}});
        MakeHub();
        // Long enough for both app-link requests to be answered. The links that must log nothing
        // wait just as long, which gives their empty result a meaning.
        Seconds(2.2);

        std::vector<std::pair<std::string, std::string>> set;
        for (const auto& j : Lines({"setUserProperty"})) set.emplace_back(j["name"], j["value"]);
        auto installs = Lines({"logEvent"});
        if (!c.logged) {
            EXPECT_TRUE(set.empty());
            EXPECT_TRUE(installs.empty());
            continue;
        }
        // Both app-link requests deliver the link, and each sets the properties again.
        auto once = c.properties;
        // Media_source is set ahead of the pairs from the link, even when the link yields none.
        once.insert(once.begin(), {"[Ostrel]Media_source", "Facebook"});
        auto twice = once;
        // The copy is taken from a separate vector because inserting a vector's own range into
        // itself is not allowed. For the first link once has three entries, so six are expected in
        // all.
        twice.insert(twice.end(), once.begin(), once.end());
        EXPECT_EQ(set, twice);
        // Asserted rather than expected, since the entries are indexed next.
        ASSERT_EQ(installs.size(), 2u);
        EXPECT_EQ(installs[0]["name"], "[Ostrel] Install");
        // The install event carries the link as it arrived, before any parsing, together with its
        // extras. Comparing dumps also fixes the order of the two keys.
        EXPECT_EQ(installs[0]["properties"].dump(),
                  Json({{"debug url", c.url}, {"debug extras", {{"source", "ad"}}}}).dump());
    }
}

}  // namespace
