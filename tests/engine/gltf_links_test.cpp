/*
 * Checks which files a glTF model may pull in through its buffer and image uris. The fixture
 * writes the cube's data and a model.gltf with the uris under test, and each test imports it and
 * looks at the error, the list of missing files and the objects built. A uri that leads out of the
 * model's folder fails the whole import, even when it belongs to an image. A file that is merely
 * absent is listed as missing, which is fatal for a buffer but not for an image.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/data/files.h"
#include "engine/gfx/mesh_filter.h"
#include "engine/gfx/renderer.h"
#include "engine/gltf/gltf_importer.h"
#include "support/engine_fixture.h"
#include "support/gltf_samples.h"

using namespace engine;
namespace fs = std::filesystem;
namespace samples = testing_support::gltf_samples;

namespace {

// Packs three bytes into 24 bits and writes them as four characters of 6 bits each. Bytes missing
// at the end count as zero bits, and '=' takes the place of the characters they would have filled:
// the single byte 0x4D gives indices 19 and 16, so "TQ==". Empty input gives an empty string.
std::string Base64(const std::vector<uint8_t>& bytes) {
    static const char* table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        uint32_t n = bytes[i] << 16 | (i + 1 < bytes.size() ? bytes[i + 1] << 8 : 0) |
                     (i + 2 < bytes.size() ? bytes[i + 2] : 0);
        out += table[n >> 18 & 63];
        out += table[n >> 12 & 63];
        out += i + 1 < bytes.size() ? table[n >> 6 & 63] : '=';
        out += i + 2 < bytes.size() ? table[n & 63] : '=';
    }
    return out;
}

// A folder "model" holding the cube's .bin and .png under the names given, and a model.gltf whose
// buffer and image uris are as given.
class GltfLinksTest : public testing_support::EngineTest {
protected:
    GltfLinksTest() : png_(samples::CubeTexturePng()), cube_(samples::CubeWriter("cube.png", png_)) {}

    // Two levels below the root, so a uri that steps up once lands in "place", still inside the
    // test's own folder.
    fs::path folder() const { return root() / "place" / "model"; }

    // An empty binName or pngName writes no such file, which suits data uris. Files from an
    // earlier call are left in place, so a test that calls this repeatedly must clear the folder
    // itself if leftovers could matter.
    fs::path WriteModel(const std::string& bufferUri, const std::string& imageUri,
                        const std::string& binName = "cube.bin", const std::string& pngName = "cube.png") {
        fs::create_directories(folder());
        if (!binName.empty()) EXPECT_TRUE(files::WriteFileAtomic(folder() / binName, cube_.bin));
        if (!pngName.empty()) EXPECT_TRUE(files::WriteFileAtomic(folder() / pngName, png_));
        // GltfText sets just the buffer's uri, so the text is parsed again to replace the image's.
        samples::Json doc = samples::Json::parse(cube_.GltfText(bufferUri));
        doc["images"][0]["uri"] = imageUri;
        EXPECT_TRUE(files::WriteFileAtomic(folder() / "model.gltf", doc.dump(2)));
        return folder() / "model.gltf";
    }

    std::shared_ptr<GltfImport> Import(const fs::path& path) {
        auto import = GltfImporter::ImportAsync(path);
        EXPECT_TRUE(samples::StepUntilDone(eng(), *import));
        return import;
    }

    // Must stay declared before cube_, whose initialiser reads it; members are initialised in the
    // order of declaration.
    std::vector<uint8_t> png_;
    samples::GltfWriter cube_;
    LogCapture log_;
};

TEST_F(GltfLinksTest, UrisThatLeaveTheModelsFolderAreRefused) {
    // The files the uris point at exist, so following one would make the import work.
    fs::create_directories(folder());
    ASSERT_TRUE(files::WriteFileAtomic(root() / "place" / "x.bin", cube_.bin));
    ASSERT_TRUE(files::WriteFileAtomic(root() / "place" / "x.png", png_));
    const std::string outsideBin = (root() / "place" / "x.bin").string();
    // The link itself lies inside the folder and its name looks harmless, so its target has to be
    // noticed on disk rather than in the uri.
    fs::create_symlink(root() / "place" / "x.bin", folder() / "link.bin");
    struct Case {
        std::string buffer, image, refusal;
    };
    // The rule goes by the steps in the uri, not by where it ends: "sub/../cube.bin" would come
    // back to a file that exists in the folder and is still refused. The percent-encoded cases
    // show that decoding comes before the checks.
    const Case cases[] = {
        {"../x.bin", "cube.png", "steps up with '..'"},
        {"sub/../../x.bin", "cube.png", "steps up with '..'"},
        {"sub/../cube.bin", "cube.png", "steps up with '..'"},
        {"%2E%2E/x.bin", "cube.png", "steps up with '..'"},
        {"cube.bin", "../x.png", "steps up with '..'"},
        {outsideBin, "cube.png", "is an absolute path"},
        {"/etc/passwd", "cube.png", "is an absolute path"},
        {"%2Fetc%2Fpasswd", "cube.png", "is an absolute path"},
        {"http://127.0.0.1:9/cube.bin", "cube.png", "uses the scheme 'http:'"},
        {"file://" + outsideBin, "cube.png", "uses the scheme 'file:'"},
        {"cube.bin", "https://example.com/cube.png", "uses the scheme 'https:'"},
        {"link.bin", "cube.png", "through a symbolic link"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.buffer + " / " + c.image);
        auto import = Import(WriteModel(c.buffer, c.image));
        EXPECT_FALSE(import->ok());
        // The reason is checked too, so a case can't pass because the import failed for something
        // else.
        EXPECT_NE(import->error().find(c.refusal), std::string::npos) << import->error();
        EXPECT_FALSE(import->root());
    }
    // Counted after the whole loop, so no refused case may have left an asset behind.
    EXPECT_EQ(AssetStore::Count(), 0u);
    EXPECT_TRUE(log_.Contains("glTF import of"));
}

TEST_F(GltfLinksTest, AMissingBufferFailsAndIsListed) {
    std::string why;
    ASSERT_TRUE(samples::WriteSamples(root() / "samples", &why)) << why;
    auto import = Import(root() / "samples/missing_buffer/missing_buffer.gltf");
    EXPECT_FALSE(import->ok());
    // The list must hold this one name, written as in the uri and not as a full path.
    EXPECT_EQ(import->missingFiles(), std::vector<std::string>{"missing_buffer.bin"});
    EXPECT_NE(import->error().find("missing_buffer.bin"), std::string::npos) << import->error();
    EXPECT_FALSE(import->root());
    EXPECT_EQ(AssetStore::Count(), 0u);
}

TEST_F(GltfLinksTest, AMissingImageIsListedAndTheModelComesInWithoutIt) {
    auto import = Import(WriteModel("cube.bin", "nothere.png"));
    ASSERT_TRUE(import->ok()) << import->error();
    EXPECT_EQ(import->missingFiles(), std::vector<std::string>{"nothere.png"});
    Transform* cube = import->root()->transform().Find("Spinner/Cube");
    ASSERT_NE(cube, nullptr);
    Material* material = cube->gameObject().GetComponent<MeshRenderer>()->sharedMaterial();
    ASSERT_NE(material, nullptr);
    // The material is still built and assigned; it just has no texture.
    EXPECT_EQ(material->mainTexture(), nullptr);
    EXPECT_TRUE(log_.Contains("nothere.png"));
}

TEST_F(GltfLinksTest, FilesInsideTheFolderResolveByTheirDecodedNames) {
    struct Case {
        std::string buffer, image, binName, pngName;
    };
    // "%20" is decoded to a space, but '+' stays a plus sign as it does in any path. A leading
    // "./" is allowed, since it doesn't leave the folder. The data uris carry their bytes with
    // them, so no files are written for that case.
    const Case cases[] = {
        {"cube%20data.bin", "cube.png", "cube data.bin", "cube.png"},
        {"a+b.bin", "c+d.png", "a+b.bin", "c+d.png"},
        {"./cube.bin", "./cube.png", "cube.bin", "cube.png"},
        {"data:application/octet-stream;base64," + Base64(cube_.bin), "data:image/png;base64," + Base64(png_),
         "", ""},
    };
    for (const Case& c : cases) {
        // Cut to 40 characters, because a data uri holds a whole file.
        SCOPED_TRACE(c.buffer.substr(0, 40) + " / " + c.image.substr(0, 40));
        // Clears the previous case's files, so that a uri can't be satisfied by a leftover.
        fs::remove_all(folder());
        auto import = Import(WriteModel(c.buffer, c.image, c.binName, c.pngName));
        ASSERT_TRUE(import->ok()) << import->error();
        EXPECT_TRUE(import->missingFiles().empty());
        Transform* cube = import->root()->transform().Find("Spinner/Cube");
        ASSERT_NE(cube, nullptr);
        EXPECT_EQ(cube->gameObject().GetComponent<MeshFilter>()->sharedMesh->vertexCount(),
                  samples::kCubeVertices);
        EXPECT_NE(cube->gameObject().GetComponent<MeshRenderer>()->sharedMaterial()->mainTexture(), nullptr);
        // Removes this case's model before the next one is imported.
        GameObject::DestroyImmediate(import->root().get());
    }
}

}  // namespace
