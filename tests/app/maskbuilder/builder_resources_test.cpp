/*
 * Compares each resource the generator yields with the file of that name in the asset folder. A
 * file there that the generator does not yield goes unnoticed.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/data/file_listing.h"
#include "engine/data/files.h"
#include "support/builder_resources.h"
#include "support/engine_fixture.h"

namespace {
namespace fs = std::filesystem;

class BuilderResourcesTest : public testing_support::EngineTest {};

// The files under assets/Resources are the generator's, byte for byte.
TEST_F(BuilderResourcesTest, TheBundledFilesMatchTheirGenerator) {
    const fs::path resources = fs::path(OSTREL_ASSETS_DIR) / "Resources";
    const char* write = std::getenv("OSTREL_WRITE_RESOURCES");
    for (const auto& [name, bytes] : testing_support::BuilderResources()) {
        // Only the exact value 1 rewrites files. The write precedes the read in the same pass, so
        // a rewriting run also checks what reached the disk.
        if (write && std::string(write) == "1") {
            ASSERT_TRUE(engine::files::CreateFolders((resources / name).parent_path()));
            ASSERT_TRUE(engine::files::WriteFileAtomic(resources / name, bytes));
        }
        auto stored = engine::files::ReadFile(resources / name);
        ASSERT_TRUE(stored) << name << " is missing; run with OSTREL_WRITE_RESOURCES=1";
        EXPECT_EQ(*stored, bytes) << name << " is out of step; run with OSTREL_WRITE_RESOURCES=1";
    }
}

}  // namespace
