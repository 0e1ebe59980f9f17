/*
 * Checks the page that presents a finished capture: which tab it opens, how it saves to the
 * gallery and when it deletes the result file. The fixture puts the gallery under the test root,
 * so saving and deleting act on real files there. ShowPanel makes a file the current result, and
 * the next ShowPanel or HidePanel decides whether the former file goes. That depends on where the
 * file lies and whether it was handed to another application.
 */
#include <gtest/gtest.h>

#include "capture/editor/postprocess_controller.h"
#include "engine/core/game_object.h"
#include "engine/data/files.h"
#include "platform/android/android_device.h"
#include "platform/gallery/gallery.h"
#include "hub/complex_recording_controller.h"
#include "shell/sharing/sharing_page_controller.h"
#include "support/engine_fixture.h"

using namespace engine;
namespace fs = std::filesystem;
using Kind = FacebookInitializer::CreatedFileTypes;

namespace {
class SharingPageTest : public testing_support::EngineTest {
protected:
    SharingPageTest() {
        platform::Gallery::SetRoot(root() / "gallery");
        page = &GameObject::Create("SharingPage").AddComponent<SharingPageController>();
        page->panel = &GameObject::Create("panel");
        page->successTab = &GameObject::Create("success");
        page->noPermissionTab = &GameObject::Create("noPermission");
        // Starts the tests from a closed page. The loading listener is added afterwards, so
        // anything this call raises is not recorded.
        page->HidePanel();
        ComplexRecordingController::ShowLoadingPanel->Add([this](bool on) { loading.push_back(on); });
    }
    // The gallery root is static and would otherwise keep pointing at this fixture's folder after
    // the test.
    ~SharingPageTest() override { platform::Gallery::SetRoot({}); }

    SharingPageController* page = nullptr;
    std::vector<bool> loading;
};
}  // namespace

TEST_F(SharingPageTest, OpensWithTheFileOrHandsItBackToTheCallingApplication) {
    page->ShowPanel("/data/result.gif", false, "asset", Kind::gif);
    EXPECT_EQ(page->pathToResult, "/data/result.gif");
    EXPECT_EQ(page->_type, Kind::gif);
    EXPECT_TRUE(page->panel->activeSelf());
    EXPECT_TRUE(page->successTab->activeSelf());
    EXPECT_FALSE(page->noPermissionTab->activeSelf());
    // Opening the page raises the loading event once, with false, which takes the loading panel
    // away.
    EXPECT_EQ(loading, (std::vector<bool>{false}));

    page->HidePanel();
    auto* editor = PostprocessController::Instance();
    // Preset to something other than CreateNew, so that the check below proves the hand-back
    // resets it.
    editor->source = FacebookInitializer::CreatedFileSource::UploadFromGallery;
    // The second argument asks for the hand-back: the path is stored and loading is switched off
    // again, but the panel stays closed.
    page->ShowPanel("/data/result.mp4", true, "", Kind::video);
    EXPECT_FALSE(page->panel->activeSelf()) << "the calling application gets the file instead";
    EXPECT_EQ(page->pathToResult, "/data/result.mp4");
    EXPECT_FALSE(editor->startedFromVelmorant);
    EXPECT_EQ(editor->source, FacebookInitializer::CreatedFileSource::CreateNew);
    EXPECT_EQ(loading, (std::vector<bool>{false, false}));
}

TEST_F(SharingPageTest, GallerySaveKeepsTheFileNameAndShowsTheSuccessTab) {
    struct Case {
        std::string name;
        Kind kind;
    };
    for (const auto& c :
         {Case{"result.gif", Kind::gif}, Case{"result.mp4", Kind::video}, Case{"photo.png", Kind::photo}}) {
        auto file = root() / c.name;
        ASSERT_TRUE(files::WriteFileAtomic(file, std::string_view("bytes")));
        page->ShowPanel(file.string(), false, "", c.kind);
        // Both tabs are set to the opposite of the expected outcome, so the retry itself has to
        // switch them; the state left by ShowPanel cannot satisfy the checks.
        page->noPermissionTab->SetActive(true);
        page->successTab->SetActive(false);
        page->RetrySavingToGalery();
        EXPECT_TRUE(fs::exists(root() / "gallery" / "Velmorant" / c.name)) << c.name;
        EXPECT_TRUE(page->successTab->activeSelf());
        EXPECT_FALSE(page->noPermissionTab->activeSelf());
    }
}

// A result stays while the page shows it, and no longer: a new result replaces it, closing the page
// removes it. A file handed to the calling or the companion application stays for it to read
// until the next result. Files outside the application's folders are never removed.
TEST_F(SharingPageTest, KeepsOnlyTheResultItShowsOrHandedOver) {
    // Creates the parent folders first, since the paths below lie in folders that may not exist
    // yet. It uses EXPECT_TRUE because ASSERT_TRUE cannot be used in a function that returns a
    // value.
    auto make = [](const fs::path& file) {
        fs::create_directories(file.parent_path());
        EXPECT_TRUE(files::WriteFileAtomic(file, std::string_view("bytes")));
        return file;
    };
    const fs::path cache = root() / "cache";
    const auto encoded = make(persistent() / "VelmorantOstrel_2024_01_02_03_04_05.mp4");
    const auto photo = make(cache / "tempdata" / "0a1b2c3d-0000-4000-8000-000000000000.jpg");
    const auto copy = make(cache / "0a1b2c3d-0000-4000-8000-000000000001" / "clip.mp4");
    const auto handedBack = make(persistent() / "VelmorantOstrel_2024_01_02_03_04_06.png");
    const auto shared = make(persistent() / "VelmorantOstrel_2024_01_02_03_04_07.gif");
    const auto elsewhere = make(root() / "gallery" / "Velmorant" / "kept.png");

    page->ShowPanel(encoded.string(), false, "", Kind::video);
    EXPECT_TRUE(fs::exists(encoded)) << "shown";
    page->ShowPanel(photo.string(), false, "", Kind::photo);
    EXPECT_FALSE(fs::exists(encoded)) << "only the latest result stays";
    page->HidePanel();
    EXPECT_FALSE(fs::exists(photo)) << "closed";
    EXPECT_EQ(page->pathToResult, "");

    page->ShowPanel(copy.string(), false, "", Kind::video);
    page->HidePanel();
    // The copy was put in a cache folder of its own, so the check is on the folder and not just on
    // the clip.
    EXPECT_FALSE(fs::exists(copy.parent_path())) << "a direct video's cache copy goes with its folder";

    page->ShowPanel(handedBack.string(), true, "", Kind::photo);
    page->HidePanel();
    EXPECT_TRUE(fs::exists(handedBack)) << "the calling application reads it after its answer";
    // Closing left the handed-back file in place; showing the next result is what removes it.
    page->ShowPanel(shared.string(), false, "", Kind::gif);
    EXPECT_FALSE(fs::exists(handedBack));
    platform::android::AndroidSettings settings;
    settings.companion.installed = true;
    platform::android::AndroidDevice::Configure(settings);
    // The companion is configured as installed just above, so the share can go through. It closes
    // the panel as HidePanel does, yet the file has to survive until the next ShowPanel.
    page->ShareToVelmorant(shared.string(), "");
    EXPECT_FALSE(page->panel->activeSelf());
    EXPECT_TRUE(fs::exists(shared)) << "handed to the companion application";

    // This call ends the wait for the shared file and makes the gallery file current. Closing must
    // then leave it, because it lies outside both the cache and the persistent folder.
    page->ShowPanel(elsewhere.string(), false, "", Kind::photo);
    EXPECT_FALSE(fs::exists(shared));
    page->HidePanel();
    EXPECT_TRUE(fs::exists(elsewhere)) << "not the application's file";
}
