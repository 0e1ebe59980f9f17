/*
 * Checks the sample models kept in the source tree against a fresh run of their generator, and
 * checks that the kept archives can be unpacked and imported. The first test writes a new set
 * below the fixture's root and compares it file by file or, when an environment variable asks for
 * it, overwrites the kept set and skips the comparison. The second test reads only the kept
 * archives, so it depends on their having been written before.
 */
#include "support/gltf_samples.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/archive/zip_archive.h"
#include "engine/core/log.h"
#include "engine/data/files.h"
#include "engine/gltf/gltf_importer.h"
#include "support/engine_fixture.h"

using namespace engine;
namespace fs = std::filesystem;
namespace samples = testing_support::gltf_samples;

namespace {

const fs::path kCheckedIn = fs::path(OSTREL_SOURCE_DIR) / "assets" / "samples" / "models";

class GltfSamplesTest : public testing_support::EngineTest {
protected:
    LogCapture log_;
};

// The sample models under assets/ are what the generator makes. With OSTREL_WRITE_SAMPLES=1 the
// test writes them there instead (zip archives hold timestamps, so they are compared by content).
TEST_F(GltfSamplesTest, CheckedInSamplesAreTheGeneratorsOutput) {
    const fs::path fresh = root() / "fresh";
    std::string why;
    ASSERT_TRUE(samples::WriteSamples(fresh, &why)) << why;
    // An unset variable gives a null pointer, which is tested before a string is built from it; a
    // value other than exactly "1" leaves the source tree alone.
    if (const char* write = std::getenv("OSTREL_WRITE_SAMPLES"); write && std::string(write) == "1") {
        ASSERT_TRUE(samples::WriteSamples(kCheckedIn, &why)) << why;
        GTEST_SKIP() << "samples written to " << kCheckedIn;
    }
    for (const std::string& name : samples::SampleFileNames()) {
        SCOPED_TRACE(name);
        const fs::path made = fresh / name, kept = kCheckedIn / name;
        ASSERT_TRUE(fs::exists(kept))
            << "run the engine tests with OSTREL_WRITE_SAMPLES=1 to write the samples";
        if (made.extension() != ".zip") {
            EXPECT_EQ(files::ReadFile(made), files::ReadFile(kept))
                << "regenerate with OSTREL_WRITE_SAMPLES=1";
            continue;
        }
        // The archive's name becomes a folder name below both made and kept, so the entries of
        // different archives never mix.
        const fs::path a = root() / "unpacked" / "made" / name, b = root() / "unpacked" / "kept" / name;
        ASSERT_TRUE(ZipArchive::Extract(made, a));
        ASSERT_TRUE(ZipArchive::Extract(kept, b));
        std::vector<std::string> entries;
        for (const auto& e : fs::recursive_directory_iterator(a)) {
            const fs::path relative = fs::relative(e.path(), a);
            entries.push_back(relative.string());
            EXPECT_EQ(files::ReadFile(e.path()), files::ReadFile(b / relative)) << relative;
        }
        // The walk over the made archive cannot see entries that exist only in the kept one, so
        // the two counts are compared as well.
        size_t keptEntries = 0;
        for ([[maybe_unused]] const auto& e : fs::recursive_directory_iterator(b)) ++keptEntries;
        EXPECT_EQ(entries.size(), keptEntries);
    }
}

// The archives unpack into folders the importer loads: the model and the GLB work, the model with
// the missing buffer fails naming it.
TEST_F(GltfSamplesTest, ArchivesUnpackIntoLoadableModels) {
    struct Case {
        const char* archive;
        const char* model;
        bool ok;
    };
    const Case cases[] = {{"cube.zip", "cube.gltf", true},
                          {"cube_glb.zip", "cube.glb", true},
                          {"missing_buffer.zip", "missing_buffer.gltf", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.archive);
        const fs::path into = root() / "store" / c.archive;
        ZipResult unpacked = ZipArchive::Extract(kCheckedIn / c.archive, into);
        ASSERT_TRUE(unpacked) << unpacked.error;
        auto import = GltfImporter::ImportAsync(into / c.model);
        // The import finishes over engine steps, so its result is read only after this has
        // returned true.
        ASSERT_TRUE(samples::StepUntilDone(eng(), *import));
        EXPECT_EQ(import->ok(), c.ok) << import->error();
        if (c.ok) {
            EXPECT_EQ(import->clips().size(), 1u);
        } else {
            EXPECT_EQ(import->missingFiles(), std::vector<std::string>{"missing_buffer.bin"});
        }
    }
}

}  // namespace
