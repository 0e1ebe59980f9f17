/*
 * Compares the avatar files kept in the assets folder with the bytes the sample generator makes
 * now, then passes several of them through the application's own loaders. With one environment
 * variable set, the same loop first writes the files, so it serves both to refresh and to check
 * them. The loaders run after the loop and read the same folder, so they see freshly written files
 * too.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "avatars/animation/animation_loader.h"
#include "avatars/formats/avatar_streams.h"
#include "avatars/formats/blendshape_offsets.h"
#include "avatars/formats/bones_orientation.h"
#include "avatars/formats/head_streams.h"
#include "engine/data/files.h"
#include "support/avatar_samples.h"
#include "support/engine_fixture.h"

namespace {
namespace fs = std::filesystem;

class AvatarAssetsTest : public testing_support::EngineTest {};

// The avatar files of the streaming assets are the generator's, byte for byte, and read.
TEST_F(AvatarAssetsTest, TheShippedFilesMatchTheirGeneratorAndRead) {
    const fs::path assets(OSTREL_ASSETS_DIR);
    // getenv returns null when the variable is unset, hence the pointer test before a string is
    // built from it. Only the exact value "1" writes; "true" or "0" leaves the files alone.
    const char* write = std::getenv("OSTREL_WRITE_AVATAR_ASSETS");
    for (const auto& [name, bytes] : testing_support::AvatarStreamingAssets()) {
        if (write && std::string(write) == "1") {
            fs::create_directories((assets / name).parent_path());
            ASSERT_TRUE(engine::files::WriteFileAtomic(assets / name, bytes));
        }
        // The file is read back even just after writing. A missing file ends the test, while a
        // differing one only records a failure, so one run can name several stale files.
        auto stored = engine::files::ReadFile(assets / name);
        ASSERT_TRUE(stored) << name << " is missing; run with OSTREL_WRITE_AVATAR_ASSETS=1";
        EXPECT_EQ(*stored, bytes) << name << " is out of step; run with OSTREL_WRITE_AVATAR_ASSETS=1";
    }
    std::string error;
    const auto table = Velmorant::Avatars::BonesOrientation::LoadOrientations(assets / "gltfFix.vlbo", &error);
    ASSERT_TRUE(table) << error;
    EXPECT_TRUE(table->bones[14] && table->bones[112] && !table->bones[91]);
    EXPECT_TRUE(VLAnimations::AnimationLoader::LoadAnimation(assets / "Avatars/Animation/Idle.vlanim", &error)) << error;
    // The head offsets: recorded shapes on face, mouth and lashes; the alien correctives; every
    // hair bone tied to a face vertex.
    const auto decode = [&](const char* name) {
        // A file that can't be read gives nullopt, as bytes that don't deserialize do, so callers
        // need one check for both.
        const auto bytes = engine::files::ReadFile(assets / "HeadModelOffsets" / name);
        return bytes ? Velmorant::Avatars::AnimationBlendshapes::Deserialize(*bytes, &error) : std::nullopt;
    };
    const auto recorded = decode("animationBSv2.vlbs");
    ASSERT_TRUE(recorded) << error;
    EXPECT_EQ(recorded->groups[0].size(), 4u);
    EXPECT_EQ(recorded->groups[1].size(), 3u);
    EXPECT_EQ(recorded->groups[4].size(), 2u);
    EXPECT_EQ(recorded->groups[0][0].name, "arkit_jawOpen");
    const auto correctives = decode("morph_alien.vlbs");
    ASSERT_TRUE(correctives) << error;
    EXPECT_EQ(correctives->groups[0].at(0).name, "morph_alien_jawopen");
    const auto map = Velmorant::Avatars::LoadAvatarFile(assets / "HeadModelOffsets/AccBoneMappingv1.abmap",
                                                        Velmorant::Avatars::classes::kBoneMapping,
                                                        Velmorant::Avatars::BoneMappingFromStream, &error);
    ASSERT_TRUE(map) << error;
    ASSERT_EQ(map->mapping.size(), 18u);
    EXPECT_EQ(map->mapping[0].bone, "Bone.0.0");
    // Vertex 0 fails as well, so no bone in the map may be tied to the mesh's first vertex.
    for (const auto& entry : map->mapping) EXPECT_GT(entry.vertex, 0) << entry.bone;
    EXPECT_TRUE(VLAnimations::AnimationLoader::LoadFaceAnimation(assets / "Avatars/Animation/Idle.vlfanim", &error)) << error;
}

}  // namespace
