/*
 * Checks how recorded depth text is turned into numbers, and that the playback component stays
 * stopped when its clip or depth values cannot be used. Parsing keeps the count of pieces, so
 * values stay in step with their positions even when some are bad.
 */
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/data/file_listing.h"
#include "engine/data/files.h"
#include "support/engine_fixture.h"
#include "tools/debug/depth_playback.h"

using namespace engine;

namespace {

class DepthPlaybackTest : public testing_support::EngineTest {};

TEST_F(DepthPlaybackTest, BadPiecesRepeatThePreviousValue) {
    using V = std::vector<float>;
    // With nothing before it, "x" becomes 0. After 5, the pieces nan, inf and 7q each repeat 5. An
    // empty piece counts too, so "1,,2," gives four values.
    const std::pair<const char*, V> cases[] = {
        {"1,2.5,3", V{1, 2.5f, 3}},
        {"x,4, 5 ,nan,inf,7q,8", V{0, 4, 5, 5, 5, 5, 8}},
        {"1,,2,", V{1, 1, 2, 2}},
    };
    for (const auto& [text, values] : cases) EXPECT_EQ(debug_DepthFileringAndPlayback::ParseDepth(text), values) << text;
    std::string many;
    // Ten pieces past a million, to run over the cap.
    for (int i = 0; i < 1'000'010; ++i) many += "1,";
    EXPECT_EQ(debug_DepthFileringAndPlayback::ParseDepth(many).size(), debug_DepthFileringAndPlayback::kMostValues);
}

TEST_F(DepthPlaybackTest, MissingOrEmptyInputsStopThePlayer) {
    const auto folder = root() / "clips";
    ASSERT_TRUE(files::CreateFolders(folder));
    ASSERT_TRUE(files::WriteFileAtomic(folder / "take.mp4", std::string("not played")));
    // The depth file is named after the whole video file, extension included. It exists but holds
    // only white space.
    ASSERT_TRUE(files::WriteFileAtomic(folder / "take.mp4.txt", std::string(" \n")));
    LogCapture log;
    for (const char* name : {"absent", "take", "../clips/take"}) {
        SCOPED_TRACE(name);
        auto& go = GameObject::Create("Player");
        auto& player = go.AddComponent<debug_DepthFileringAndPlayback>();
        player.vp = &go.AddComponent<VideoPlayer>();
        player.dummy = &GameObject::Create("Dummy");
        player.vName = name;
        player.cFolder = folder;
        Frames(1);
        EXPECT_FALSE(player.vp->isPlaying());
        EXPECT_TRUE(player.depth().empty());
    }
    EXPECT_TRUE(log.Contains("holds no values"));
    EXPECT_EQ(log.Count("Depth data loaded"), 0);
}

}  // namespace
