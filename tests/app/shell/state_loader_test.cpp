#include <gtest/gtest.h>

#include "engine/data/prefs.h"
#include "shell/state/state_loader.h"
#include "support/engine_fixture.h"

using engine::Prefs;

namespace {
class StateLoaderTest : public testing_support::EngineTest {};
}

TEST_F(StateLoaderTest, NameAloneKeepsEarlierParametersUntilCleared) {
    StateLoader::SaveState("SaveToGallery", "/data/file.mp4", "video");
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
    Prefs::ResetForRestart();
    EXPECT_EQ(Prefs::GetString("PPSavedState"), "BackgroundPicking");
}
