#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "avatars/animation/animation_loader.h"
#include "avatars/formats/bones_orientation.h"
#include "engine/data/files.h"
#include "support/avatar_samples.h"
#include "support/engine_fixture.h"

namespace {
namespace fs = std::filesystem;

class AvatarAssetsTest : public testing_support::EngineTest {};

// The avatar files of the streaming assets are the generator's, byte for byte, and read.
TEST_F(AvatarAssetsTest, TheShippedFilesMatchTheirGeneratorAndRead) {
    const fs::path assets(OSTREL_ASSETS_DIR);
    const char* write = std::getenv("OSTREL_WRITE_AVATAR_ASSETS");
    for (const auto& [name, bytes] : testing_support::AvatarStreamingAssets()) {
        if (write && std::string(write) == "1") {
            fs::create_directories((assets / name).parent_path());
            ASSERT_TRUE(engine::files::WriteFileAtomic(assets / name, bytes));
        }
        auto stored = engine::files::ReadFile(assets / name);
        ASSERT_TRUE(stored) << name << " is missing; run with OSTREL_WRITE_AVATAR_ASSETS=1";
        EXPECT_EQ(*stored, bytes) << name << " is out of step; run with OSTREL_WRITE_AVATAR_ASSETS=1";
    }
    std::string error;
    const auto table = Velmorant::Avatars::BonesOrientation::LoadOrientations(assets / "gltfFix.vlbo", &error);
    ASSERT_TRUE(table) << error;
    EXPECT_TRUE(table->bones[14] && table->bones[112] && !table->bones[91]);
    EXPECT_TRUE(VLAnimations::AnimationLoader::LoadAnimation(assets / "Avatars/Animation/Idle.vlanim", &error)) << error;
    EXPECT_TRUE(VLAnimations::AnimationLoader::LoadFaceAnimation(assets / "Avatars/Animation/Idle.vlfanim", &error)) << error;
}

}  // namespace
