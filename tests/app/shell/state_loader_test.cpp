/*
 * Checks how a saved state is stored, outlives a restart and is acted on once. SaveState() writes
 * a name with optional parameters to the preferences, and CheckSavedStates() later reads them,
 * resumes the matching action and clears them. For "BackgroundPicking" the action goes through the
 * mode hub to the storage permission check and from there to the media picker, so the tests build
 * just those objects and watch the picker's queue and the permission panel.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/game_object.h"
#include "engine/data/files.h"
#include "engine/data/prefs.h"
#include "engine/gfx/image_codec.h"
#include "engine/gfx/texture2d.h"
#include "engine/gui/selectable.h"
#include "platform/gallery/media_picker.h"
#include "platform/permissions/runtime_permissions.h"
#include "shell/modes/mode_controller.h"
#include "shell/services/storage_permission_controller.h"
#include "shell/state/state_loader.h"
#include "support/engine_fixture.h"

namespace fs = std::filesystem;
using engine::GameObject;
using engine::Prefs;
using platform::permissions::PermissionPolicy;
using platform::permissions::RuntimePermissions;

namespace {
class StateLoaderTest : public testing_support::EngineTest {
protected:
    // A fresh engine run: an empty scene and per-run state.
    void Restart() {
        // Destroys the old engine first, so that two never exist at once.
        engine_.reset();
        engine_ = std::make_unique<engine::Engine>();
    }
};
}

TEST_F(StateLoaderTest, NameAloneKeepsEarlierParametersUntilCleared) {
    StateLoader::SaveState("SaveToGallery", "/data/file.mp4", "video");
    // Saving a name alone writes only the name key, so the path and "video" from the call above
    // stay stored beside "ModelUpload".
    StateLoader::SaveState("ModelUpload");
    EXPECT_EQ(Prefs::GetString("PPSavedState"), "ModelUpload");
    EXPECT_EQ(Prefs::GetString("PPSavedStateParam"), "/data/file.mp4");
    EXPECT_EQ(Prefs::GetString("PPSavedStateParam2"), "video");
    StateLoader::ClearState();
    for (const char* key : {"PPSavedState", "PPSavedStateParam", "PPSavedStateParam2"}) EXPECT_FALSE(Prefs::HasKey(key));
    StateLoader::ClearState();  // nothing stored: nothing changes
    EXPECT_FALSE(Prefs::HasKey("PPSavedState"));
}

TEST_F(StateLoaderTest, StateSurvivesARestart) {
    StateLoader::SaveState("BackgroundPicking");
    Frames(1);  // flushed at the end of the frame
    // Stands in for a new process, so the value read next must come from what the frame wrote out.
    Prefs::ResetForRestart();
    EXPECT_EQ(Prefs::GetString("PPSavedState"), "BackgroundPicking");
}

// A stored "BackgroundPicking" opens the gallery pick for tracking through the read-permission
// check: granted, the picker is asked at once; denied, the permission panel shows instead. The
// parameters an earlier "SaveToGallery" left are ignored and removed with the state.
TEST_F(StateLoaderTest, BackgroundPickingOpensTheGalleryPickThroughThePermissionCheck) {
    const fs::path photo = root() / "photo.png";
    // A real 8 by 8 PNG, so the picker has a readable image to hand over.
    ASSERT_TRUE(engine::files::WriteFileAtomic(photo, engine::EncodeToPNG(engine::Texture2D(8, 8))));
    // queuedAfter tells whether the picker was asked: one photo is queued per pass, so 0 means it
    // was taken and 1 means the request stopped at the permission check.
    struct Case {
        PermissionPolicy read;
        size_t queuedAfter;
        bool panel;
    } cases[] = {{PermissionPolicy::Granted, 0, false}, {PermissionPolicy::Denied, 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.read));
        Restart();
        // Set after Restart(), so the policy belongs to the run being tested.
        RuntimePermissions::SetPolicy(platform::permissions::kReadExternalStorage, c.read);
        auto& hub = GameObject::Create("ModeController").AddComponent<ModeController>();
        auto& permission = GameObject::Create("StoragePermission").AddComponent<StoragePermissionController>();
        permission.panel = &GameObject::Create("Panel");
        // Hidden at first, so the panel can be active later only if the permission check showed
        // it.
        permission.panel->SetActive(false);
        permission.settingsButton = &GameObject::Create("OpenSettings").AddComponent<engine::Button>();
        hub.storagePermission = &permission;
        // Lets the new components start before the saved state calls on them.
        Frames(1);
        platform::MediaPicker::Enqueue(photo);
        // Leaves a path and a kind behind, which the name-only save below does not remove.
        StateLoader::SaveState("SaveToGallery", "/data/file.mp4", "video");
        StateLoader::SaveState("BackgroundPicking");
        StateLoader::CheckSavedStates();
        Frames(1);
        EXPECT_EQ(platform::MediaPicker::queued(), c.queuedAfter) << "the picker answers from the queue when asked";
        EXPECT_EQ(permission.panel->activeSelf(), c.panel);
        for (const char* key : {"PPSavedState", "PPSavedStateParam", "PPSavedStateParam2"})
            EXPECT_FALSE(Prefs::HasKey(key)) << key;
    }
}

TEST_F(StateLoaderTest, BackgroundPickingWithoutTheModeHubOnlyClearsTheState) {
    // No ModeController exists here, so nothing can carry out the action; the state must still go,
    // or it would stay stored for the next check.
    StateLoader::SaveState("BackgroundPicking");
    StateLoader::CheckSavedStates();
    EXPECT_FALSE(Prefs::HasKey("PPSavedState"));
}
