/*
 * Checks which animation clip a 3D sticker plays for a pair of requested names. A name in
 * animation wins if some clip has it, otherwise selectedAnim is tried, and the first clip is the
 * fallback.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/core/asset.h"
#include "sticker3d/clip_choice.h"
#include "support/engine_fixture.h"

namespace {

class ClipChoiceTest : public testing_support::EngineTest {};

TEST_F(ClipChoiceTest, TheLastClipOfTheChosenNameElseTheFirst) {
    std::vector<engine::Ref<engine::AnimationClip>> clips;
    // The indices matter below: Idle is 0, Wave is 1 and 3, Jump is 2.
    for (const char* name : {"Idle", "Wave", "Jump", "Wave"}) {
        clips.emplace_back(&engine::AssetStore::Create<engine::AnimationClip>(name));
    }
    struct Case {
        const char* what;
        std::string selectedAnim, animation;
        size_t plays;
    };
    const Case cases[] = {
        {"no choice", "", "", 0},
        {"a matching name", "Jump", "", 2},
        {"a name no clip has", "Dance", "", 0},
        {"names compared exactly", "jump", "", 0},
        {"a repeated name: the last", "Wave", "", 3},
        {"animation preferred", "Jump", "Idle", 0},
        {"animation naming no clip", "Jump", "Nope", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Compares addresses, not names, since only that tells the two "Wave" clips apart.
        EXPECT_EQ(Sticker3D::ChooseClip(clips, c.selectedAnim, c.animation), clips[c.plays].get());
    }
    // With no clips there is no first one to fall back on, so the result is null.
    EXPECT_EQ(Sticker3D::ChooseClip({}, "Wave"), nullptr);
}

}  // namespace
