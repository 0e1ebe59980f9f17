/*
 * Plays a scripted session of the whole app against a local service and checks it from three
 * sides: the requests the service logged, the albums it holds afterwards, and the files the app
 * left in its run folder. The routes are seeded with media and albums before the service starts,
 * and the script then refers to those same ids in its element paths. The checks come after the
 * scenario has ended, and those that read albums back through the base URL need the service still
 * running.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/backend/sample_packages.h"
#include "app/e2e/e2e_support.h"
#include "devservice/dev_service.h"
#include "devservice/service_routes.h"
#include "engine/archive/zip_archive.h"
#include "engine/core/engine.h"
#include "engine/gfx/image_codec.h"
#include "engine/gfx/texture2d.h"
#include "facetracking/document/mask_document.h"
#include "support/engine_fixture.h"
#include "support/test_clips.h"
#include "support/user_mask_samples.h"

namespace {
namespace fs = std::filesystem;
using ::testing::ElementsAre;

// A user mask with one object layer on the face, zipped as the service stores it.
std::string MaskArchive(const fs::path& folder) {
    engine::Engine scoped;
    std::string error;
    // EXPECT is used because ASSERT macros return without a value and cannot stand in a function
    // returning a string. After a failure the code goes on and returns whatever can be read.
    EXPECT_TRUE(testing_support::WriteUserMask(folder / "mask", folder / "samples",
                                               testing_support::OneObjectLayerDocument(), &error))
        << error;
    auto packed = engine::ZipArchive::PackFolder(folder / "mask", folder / "mask.zip");
    EXPECT_TRUE(packed) << packed.error;
    return e2e::Read(folder / "mask.zip");
}

// Both strings must match in full, so counting DELETE on "/api/albums/5" would not include
// "/api/albums/5/images/73".
size_t Count(const devservice::DevService& service, const std::string& method, const std::string& path) {
    size_t n = 0;
    for (const auto& r : service.requests())
        if (r.method == method && r.path == path) ++n;
    return n;
}

// Signed in from the camera screen's account button: the albums with a processing cover, a new
// album named "Trips" and published, an album's items edited, deleted and a mask used on the face.
class AccountAlbumsRoadTest : public e2e::ScreenRoadTest {};

TEST_P(AccountAlbumsRoadTest, AlbumsAreMadeNamedPublishedOpenedEditedAndUsed) {
    auto run = testing_support::MakeTempFolder("albums-run");
    devservice::DevService service;
    devservice::ServiceRoutes routes(service);
    routes.SetPageSize(6);
    routes.PutFile("clip.mp4", testing_support::TestClip(run, "clip.mp4", "64x48"), "video/mp4");
    routes.PutFile("mask.zip", MaskArchive(run), "application/zip");
    {
        // This engine ends with the block, before the scenario runs. The one inside MaskArchive
        // has ended by then too, so the two never overlap.
        engine::Engine scoped;
        routes.PutFile("blue.png", backend_testing::PngBytes(64, 40, {40, 90, 220, 255}), "image/png");
        routes.PutFile("green.png", backend_testing::PngBytes(40, 64, {40, 200, 90, 255}), "image/png");
    }
    // Each item has its own part in the script: 71 is edited, 72 is put on the face, 73 is
    // deleted, and 74 is the row waited for before the items are photographed.
    routes.AddMedia({.id = 71, .title = "Fox", .type = "media_3d", .tags = {"a", "b", "c"}, .preview = "blue.png"});
    routes.AddMedia({.id = 72, .title = "Cube mask", .type = "mask", .archive = "mask.zip", .preview = "green.png"});
    routes.AddMedia({.id = 73, .title = "Beach", .type = "image", .preview = "blue.png"});
    routes.AddMedia({.id = 74, .title = "Clip", .type = "image", .preview = "clip.mp4", .animated = true,
                     .status = "processing"});
    routes.AddAlbum({.id = 5, .title = "Mine", .items = {71, 72, 73, 74}, .coverId = "c5", .coverImage = "blue.png"});
    routes.AddAlbum({.id = 6, .title = "Moving", .coverId = "c6", .coverImage = "clip.mp4", .coverAnimated = true,
                     .coverStatus = "processing"});
    std::string error;
    ASSERT_TRUE(service.Start(&error)) << error;

    const std::string shots = (run / "shots").string() + "/";
    const std::string grid = "AccountCanvas/AccountPanel/Albums/Grid/Content/";
    const std::string items = "AccountCanvas/AlbumContent/Items/Grid/Content/";
    const std::string form = "InfoFormCanvas/EditContentInfoPanel/";
    // The first tap on the account button leads to signing in, the second opens the panel.
    // Album-1000 is the row of the newly made album, and the same id is read back from the service
    // below. Deleting is followed by a fixed wait, while the mask step waits for its file so that
    // quitting cannot come before the download.
    const std::string script =
        "wait-frames 3\ntap ComplexRecordingPanel/AccountButton\n" + e2e::EmailSignIn("secret") +
        "wait-seconds 1\ntap ComplexRecordingPanel/AccountButton\nwait-for " + grid + "Album-6 120\nwait-seconds 1\nscreenshot-ui ObjectsCamera " + shots + "1-albums.png\n"
        "tap AccountCanvas/AccountPanel/NewAlbum\nwait-for " + grid + "Album-1000/NameField 120\nwait-frames 3\n"
        "screenshot-ui ObjectsCamera " + shots + "2-naming.png\n"
        "type Trips\nsubmit\nwait-frames 10\n"
        "tap " + grid + "Album-1000/Toolbar\nwait-for AccountCanvas/AlbumToolbar 120\n"
        "tap AccountCanvas/AlbumToolbar/Sheet/Publish\nwait-for AccountCanvas/AlbumNotice 120\nwait-frames 3\n"
        "screenshot-ui ObjectsCamera " + shots + "3-published.png\n"
        "tap " + grid + "Album-5/Button\nwait-for " + items + "Item-74 120\nwait-seconds 1\n"
        "screenshot-ui ObjectsCamera " + shots + "4-items.png\n"
        "tap " + items + "Item-71/Toolbar\nwait-for AccountCanvas/ItemToolbar 120\n"
        "tap AccountCanvas/ItemToolbar/Sheet/Edit\nwait-for " + form + "Hashtags 120\nwait-frames 3\n"
        "screenshot-ui ObjectsCamera " + shots + "5-edit.png\n"
        "tap " + form + "Save\nwait-for AccountCanvas/ItemNotice 120\nwait-frames 3\n"
        "screenshot-ui ObjectsCamera " + shots + "6-saved.png\n"
        "tap " + items + "Item-73/Toolbar\nwait-for AccountCanvas/ItemToolbar 120\n"
        "tap AccountCanvas/ItemToolbar/Sheet/Delete\nwait-for AccountCanvas/DeleteItemQuestion 120\n"
        "tap AccountCanvas/DeleteItemQuestion/Ok\nwait-frames 30\nwait-seconds 1\n"
        "screenshot-ui ObjectsCamera " + shots + "7-deleted.png\n"
        "tap " + items + "Item-72/Button\nwait-file " + (run / "persistent/LocalMasks/72/maskData.json").string() +
        " 120\nwait-seconds 1\n"
        "screenshot-ui ObjectsCamera " + shots + "8-mask.png\nquit\n";
    // The checks below make sense only after a complete run, so a nonzero exit stops here, prints
    // the app's log and leaves the run folder in place.
    ASSERT_EQ(e2e::RunScenario(run, routes.BaseUrl(), script, screen()), 0) << e2e::Read(run / "ostrel.log");

    EXPECT_EQ(Count(service, "POST", "/api/albums"), 1u);
    const auto created = e2e::AlbumRecord(routes.BaseUrl(), 1000, routes.token());
    EXPECT_EQ(created.value("title", ""), "Trips");
    EXPECT_TRUE(created.value("published", false));
    // The script presses Save without changing a field, so this checks that the request is sent,
    // not that any value changed.
    EXPECT_EQ(Count(service, "PUT", "/api/images/71"), 1u);
    EXPECT_EQ(Count(service, "DELETE", "/api/albums/5/images/73"), 1u);
    // ElementsAre also compares order: removing 73 from 71, 72, 73, 74 must leave the others in
    // their places.
    EXPECT_THAT(e2e::AlbumItemIds(routes.BaseUrl(), 5, routes.token()), ElementsAre(71, 72, 74));
    // The cached file is named after the album id and the cover id, and ends in .png although the
    // cover served is clip.mp4.
    EXPECT_TRUE(fs::exists(run / "cache" / "Albums" / "6" / "c6.png")) << "the processing cover was cached";
    EXPECT_TRUE(fs::exists(run / "persistent" / "LocalMasks" / "72" / "maskData.json")) << "the mask was fetched";
    EXPECT_THAT(routes.violations(), ::testing::IsEmpty());
    service.Stop();
    // A failed EXPECT does not keep the folder. To look at the screenshots afterwards, set
    // OSTREL_KEEP_RUN to any value.
    if (!std::getenv("OSTREL_KEEP_RUN")) fs::remove_all(run);
}

INSTANTIATE_TEST_SUITE_P(Screens, AccountAlbumsRoadTest, ::testing::ValuesIn(e2e::kScreens), e2e::ScreenName);

}  // namespace
