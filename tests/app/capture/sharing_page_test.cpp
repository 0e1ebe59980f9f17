#include <gtest/gtest.h>

#include "capture/editor/postprocess_controller.h"
#include "engine/core/game_object.h"
#include "engine/data/files.h"
#include "platform/gallery/gallery.h"
#include "shell/events/complex_recording_controller.h"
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
        page->HidePanel();
        ComplexRecordingController::ShowLoadingPanel->Add([this](bool on) { loading.push_back(on); });
    }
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
    EXPECT_EQ(loading, (std::vector<bool>{false}));

    page->HidePanel();
    auto* editor = PostprocessController::Instance();
    editor->source = FacebookInitializer::CreatedFileSource::UploadFromGallery;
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
        page->noPermissionTab->SetActive(true);
        page->successTab->SetActive(false);
        page->RetrySavingToGalery();
        EXPECT_TRUE(fs::exists(root() / "gallery" / "Velmorant" / c.name)) << c.name;
        EXPECT_TRUE(page->successTab->activeSelf());
        EXPECT_FALSE(page->noPermissionTab->activeSelf());
    }
}
