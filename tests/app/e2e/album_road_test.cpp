#include <atomic>
#include <chrono>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/e2e/e2e_support.h"
#include "devservice/dev_service.h"
#include "devservice/service_routes.h"
#include "support/engine_fixture.h"

namespace {
using ::testing::ElementsAre;

std::vector<std::string> Names(const devservice::Request& r) {
    std::vector<std::string> names;
    for (const auto& f : r.form) names.push_back(f.name);
    return names;
}

// The default run's photo reaches the sharing page; "save to album" asks a signed-out user to
// sign in, the picker then lists the albums (its tip once), a tap opens the info form titled with
// the file's name, two hashtags are added (one typed twice) and Save uploads the photo into the
// album while the account panel's header shows the upload's progress.
class AlbumRoadTest : public e2e::ScreenRoadTest {};

TEST_P(AlbumRoadTest, ThePhotoGoesIntoTheTappedAlbumAfterSigningIn) {
    auto run = testing_support::MakeTempFolder("album-run");
    devservice::DevService service;
    devservice::ServiceRoutes routes(service);
    routes.AddAlbum({.id = 3, .title = "Masks", .published = true});
    routes.AddAlbum({.id = 8, .title = "Content"});
    std::string error;
    ASSERT_TRUE(service.Start(&error)) << error;
    // The upload is held until its progress has been seen: let go once the third screenshot is saved.
    ASSERT_TRUE(routes.SetFault("POST", "api/images", devservice::Fault::Stall(), &error)) << error;

    const std::string ui = "PostprocessCanvas/PostprocessUI";
    const std::string editor = ui + "/ControlPanel";
    const std::string picker = "UploadCanvas/AlbumPicker/Albums/Grid/Content/";
    const std::string form = "InfoFormCanvas/EditContentInfoPanel/";
    const std::string shots = (run / "shots").string() + "/";
    const std::string script =
        "wait-frames 2\nopen-camera front\nwait-frames 2\nchoose 1001\nwait-seconds 2\n"
        "tap ComplexRecordingPanel/Shutter/Track/RecordingButton\nwait-for " + editor + " 120\n"
        "tap " + ui + "/Tools/AddText\ntap " + ui + "/Deselect\ntap " + editor + "/Save/SaveButton\n"
        "wait-shared 120\ntap PostprocessCanvas/SharingPage/Saved/SaveToAlbum\n" + e2e::EmailSignIn("secret") +
        "wait-for " + picker + "Album-8 120\nwait-frames 3\nscreenshot-ui ObjectsCamera " + shots + "1-picker.png\n"
        "tap " + picker + "Album-8/Button\nwait-for " + form + "Save 120\nwait-frames 3\n"
        "tap " + form + "Hashtag\nwait-frames 1\ntype sea\nsubmit\nwait-frames 2\n"
        "tap " + form + "Hashtag\nwait-frames 1\ntype sun\nsubmit\nwait-frames 2\n"
        "tap " + form + "Hashtag\nwait-frames 1\ntype sea\nsubmit\nwait-frames 2\n"
        "screenshot-ui ObjectsCamera " + shots + "2-form.png\n"
        // The form closes once the profile is read; the account panel opens while the upload is held.
        "tap " + form + "Save\nwait-gone InfoFormCanvas/EditContentInfoPanel 120\nwait-frames 1\n"
        "tap ComplexRecordingPanel/AccountButton\n"
        "wait-for AccountCanvas/AccountPanel/Header/Uploading 120\nwait-frames 3\n"
        "screenshot-ui ObjectsCamera " + shots + "3-uploading.png\n"
        "wait-for UploadCanvas/UploadedNotice 120\nquit\n";
    std::atomic<bool> ended = false;
    std::thread release([&] {
        while (!ended && !std::filesystem::exists(run / "shots" / "3-uploading.png"))
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        routes.SetFault("POST", "api/images", devservice::Fault{});
        service.ReleaseStalls();
    });
    const int exit = e2e::RunScenario(run, routes.BaseUrl(), script, screen());
    ended = true;
    release.join();
    ASSERT_EQ(exit, 0) << e2e::Read(run / "ostrel.log");

    std::vector<devservice::Request> link, storage, image;
    for (const auto& r : service.requests()) {
        if (r.method != "POST") continue;
        if (r.path == "/api/attachments") link.push_back(r);
        if (r.path == "/storage/form") storage.push_back(r);
        if (r.path == "/api/images") image.push_back(r);
    }
    ASSERT_EQ(link.size(), 1u);
    EXPECT_EQ(link[0].Header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(link[0].body,
              "attachment%5Bcontent_type%5D=image%2Fpng&attachment%5Bwidth%5D=1152&attachment%5Bheight%5D=2048"
              "&attachment%5Breference%5D=image");
    ASSERT_EQ(storage.size(), 1u);
    EXPECT_THAT(Names(storage[0]), ElementsAre("key", "acl", "Content-Type", "policy", "x-amz-credential",
                                               "x-amz-algorithm", "x-amz-date", "x-amz-signature", "file"));
    EXPECT_EQ(storage[0].Header("Authorization"), "");
    ASSERT_EQ(image.size(), 1u);
    EXPECT_THAT(Names(image[0]), ElementsAre("image[title]", "image[attachment_id]", "image[for_sale]",
                                             "image[price]", "image[album_id]", "image[allow_publish]",
                                             "image[tags][]", "image[tags][]"));
    EXPECT_THAT(image[0].form[0].value, ::testing::MatchesRegex(R"(VelmorantOstrel_[0-9_]+)")) << "the file's name";
    EXPECT_EQ(image[0].form[6].value, "sun");
    EXPECT_EQ(image[0].form[7].value, "sea");
    EXPECT_EQ(image[0].form[4].value, "8");
    // The album's pages, as a client reads them, list the photo.
    EXPECT_EQ(e2e::AlbumItemIds(routes.BaseUrl(), 8, routes.token()).size(), 1u) << "the album holds the photo";
    EXPECT_TRUE(e2e::AlbumItemIds(routes.BaseUrl(), 3, routes.token()).empty());
    EXPECT_THAT(routes.violations(), ::testing::IsEmpty());
    service.Stop();
    if (!std::getenv("OSTREL_KEEP_RUN")) std::filesystem::remove_all(run);
}

// Not on its side: a 1920 x 1080 screen saves a 2047 x 1151 photo, a pixel short of 2048 x 1152.
INSTANTIATE_TEST_SUITE_P(Screens, AlbumRoadTest, ::testing::ValuesIn(e2e::kPortraitScreens), e2e::ScreenName);

}  // namespace
