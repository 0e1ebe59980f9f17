/*
 * Exercises the glTF importer's checks on what a model links to: the scan that lists uris, the
 * kinds of error, the byte limit of an import, and the file copy that takes regular files only.
 * The tests write small box models into one folder below the fixture's root, some of them damaged
 * on purpose, and compare the error kind, not just success or failure. Scans answer at once, while
 * imports have to be stepped until they are done.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "engine/data/files.h"
#include "engine/gltf/gltf_importer.h"
#include "support/engine_fixture.h"
#include "support/gltf_samples.h"

using namespace engine;
namespace fs = std::filesystem;
namespace samples = testing_support::gltf_samples;

namespace {

class GltfScanTest : public testing_support::EngineTest {
protected:
    fs::path folder() const { return root() / "m"; }
    // A box whose buffer and image uris are as given (neither file need exist).
    fs::path Write(const std::string& bufferUri, const std::string& imageUri) {
        // The name "x.png" only makes the writer produce an image entry, whose uri is then
        // replaced in the parsed document; with an empty imageUri there is no entry to replace.
        // Going through the parsed text lets a test use uris of its own choosing.
        samples::GltfWriter w = samples::BoxWriter({1, 1, 1}, 0, {}, imageUri.empty() ? "" : "x.png");
        samples::Json doc = samples::Json::parse(w.GltfText(bufferUri));
        if (!imageUri.empty()) doc["images"][0]["uri"] = imageUri;
        fs::create_directories(folder());
        EXPECT_TRUE(files::WriteFileAtomic(folder() / "model.gltf", doc.dump()));
        return folder() / "model.gltf";
    }
};

// The uris as written, buffers first; missing files are no error; what the import would refuse
// fails the scan with its kind.
TEST_F(GltfScanTest, ListsLinkedFilesAndRefusesWhatTheImportRefuses) {
    // The refused uris climb out of the model's folder, start at the filesystem's root, name a web
    // address or hold a backslash. "%2e%2e/x.bin" decodes to "../x.bin", so looking at the written
    // form alone would let it through, while "a%20b.png" must come back still encoded.
    struct Case {
        std::string buffer, image;
        GltfImportError error;
    } cases[] = {
        {"model.bin", "textures/a%20b.png", GltfImportError::None},
        {"model.bin", "../x.png", GltfImportError::Refused},
        {"model.bin", "/etc/x", GltfImportError::Refused},
        {"http://h/x", "a.png", GltfImportError::Refused},
        {"%2e%2e/x.bin", "a.png", GltfImportError::Refused},
        {"model.bin", "textures\\a.png", GltfImportError::Refused},
    };
    for (const auto& c : cases) {
        GltfScan scan = GltfImporter::ScanLinkedFiles(Write(c.buffer, c.image));
        EXPECT_EQ(scan.error, c.error) << c.buffer << " " << c.image << ": " << scan.message;
        if (c.error == GltfImportError::None) {
            EXPECT_EQ(scan.uris, (std::vector<std::string>{c.buffer, c.image}));
            EXPECT_EQ(scan.buffers, 1u);
        } else {
            EXPECT_FALSE(scan.message.empty());
        }
    }
}

TEST_F(GltfScanTest, ReportsTheKindOfABadDocument) {
    fs::create_directories(folder());
    samples::GltfWriter draco = samples::BoxWriter({1, 1, 1}, 0, {});
    draco.doc["extensionsRequired"] = {"KHR_draco_mesh_compression"};
    draco.doc["extensionsUsed"] = {"KHR_draco_mesh_compression"};
    ASSERT_TRUE(files::WriteFileAtomic(folder() / "draco.glb", draco.Glb()));
    // The text stops after the first key's colon, so it is not complete JSON.
    ASSERT_TRUE(files::WriteFileAtomic(folder() / "broken.gltf", std::string("{\"asset\":")));
    EXPECT_EQ(GltfImporter::ScanLinkedFiles(folder() / "draco.glb").error, GltfImportError::Draco);
    EXPECT_EQ(GltfImporter::ScanLinkedFiles(folder() / "broken.gltf").error, GltfImportError::Corrupt);
    EXPECT_EQ(GltfImporter::ScanLinkedFiles(folder() / "none.gltf").error, GltfImportError::Unreadable);

    // The import must report the same kind as the scan did for the same file.
    auto import = GltfImporter::ImportAsync(folder() / "draco.glb");
    ASSERT_TRUE(samples::StepUntilDone(eng(), *import));
    EXPECT_EQ(import->errorKind(), GltfImportError::Draco);
}

// The limit covers the model file and its buffers, measured before they are read.
TEST_F(GltfScanTest, MaxTotalBytesCountsTheModelAndItsBuffers) {
    const fs::path model = samples::WriteBox(folder(), "box", {1, 1, 1}, 0);
    const uint64_t total = fs::file_size(model) + fs::file_size(folder() / "box.bin");
    // The limit is inclusive: exactly total bytes are accepted, and one byte less is refused.
    for (uint64_t limit : {total, total - 1}) {
        GltfImportOptions options;
        options.maxTotalBytes = limit;
        auto import = GltfImporter::ImportAsync(model, options);
        ASSERT_TRUE(samples::StepUntilDone(eng(), *import));
        EXPECT_EQ(import->ok(), limit == total) << limit << ": " << import->error();
        if (limit < total) EXPECT_EQ(import->errorKind(), GltfImportError::Refused);
        // What the import made is destroyed by hand so that the second pass does not start with
        // the first one's objects.
        for (const auto& asset : import->assets()) Object::DestroyImmediate(asset.get());
        Object::DestroyImmediate(import->root().get());
    }
}

// Copies only whole regular files within the cap; a link, a FIFO or a larger file is refused and
// leaves nothing at the target.
TEST_F(GltfScanTest, CopyRegularFileRefusesLinksFifosAndLargeFiles) {
    fs::create_directories(folder());
    ASSERT_TRUE(files::WriteFileAtomic(folder() / "a.bin", std::string(100, 'x')));
    // The link leads to a file of 100 bytes and its case has a cap of 1000, so only its being a
    // link can be the reason for refusal.
    fs::create_symlink(folder() / "a.bin", folder() / "link.bin");
    // Opening a FIFO for reading normally blocks until a writer comes, so a copy that simply
    // opened its source would hang here.
    ASSERT_EQ(::mkfifo((folder() / "fifo").c_str(), 0600), 0);
    struct Case {
        const char* source;
        uint64_t cap;
        bool copied;
    } cases[] = {{"a.bin", 100, true}, {"a.bin", 99, false}, {"link.bin", 1000, false}, {"fifo", 1000, false}};
    for (const auto& c : cases) {
        const fs::path target = folder() / "out" / "copy";
        fs::create_directories(target.parent_path());
        // The cases share one target, so a copy left by the case before would make the check for
        // existence meaningless.
        fs::remove(target);
        std::string why;
        EXPECT_EQ(files::CopyRegularFile(folder() / c.source, target, c.cap, &why), c.copied) << c.source << why;
        EXPECT_EQ(fs::exists(target), c.copied) << c.source;
        if (!c.copied) EXPECT_FALSE(why.empty());
        // A default-constructed directory_iterator is the end iterator, so equality means the
        // folder is empty. This also finds a partial file left under another name than the
        // target's.
        EXPECT_EQ(fs::directory_iterator(target.parent_path()) == fs::directory_iterator(), !c.copied);
    }
}

}  // namespace
