/*
 * Feeds damaged, unsupported or oversized glTF and GLB files to the importer and checks that each
 * import ends with the expected message and leaves no assets behind. The first test derives most
 * of its inputs from one valid cube, changing a copy for each case, then writes them in turn to
 * the same path and steps the engine until the import finishes. The second test runs an oversized
 * model and a good one side by side to show that the failure stays with its own import. Oversized
 * inputs are computed from contentLimits(), so they keep exceeding the caps if those values
 * change.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/data/content_limits.h"
#include "engine/data/files.h"
#include "engine/gltf/gltf_importer.h"
#include "support/engine_fixture.h"
#include "support/gltf_samples.h"

using namespace engine;
namespace fs = std::filesystem;
namespace samples = testing_support::gltf_samples;

namespace {

// Copies by the string's length rather than up to a terminator, so zero bytes inside a string
// survive. The header-only GLB case needs this.
std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Overwrites four bytes in little-endian order, as GLB stores its integers: 0x12345678 becomes 78
// 56 34 12. The vector is not grown, so at + 4 must not exceed its size.
void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

class GltfCorruptTest : public testing_support::EngineTest {
protected:
    // Lets the test check that an import's error text also reached the log, not only the import
    // object.
    LogCapture log_;
};

// Broken, unsupported and hostile files end in a failure with a message and nothing built.
TEST_F(GltfCorruptTest, BadFilesFailWithAClearMessage) {
    const std::vector<uint8_t> png = samples::CubeTexturePng();
    const samples::GltfWriter cube = samples::CubeWriter("cube.png", png);
    const samples::GltfWriter packed = samples::CubeWriter("", png);
    // The buffer name here and the image name given to CubeWriter must match the files written to
    // the model folder below. Otherwise cases would fail on a missing file instead of on their own
    // defect.
    const std::string text = cube.GltfText("cube.bin");
    const std::vector<uint8_t> glb = packed.Glb();
    // Parses the valid text afresh on each call, so one case's edit never carries over into the
    // next.
    auto edited = [&](const std::function<void(samples::Json&)>& edit) {
        samples::Json doc = samples::Json::parse(text);
        edit(doc);
        return Bytes(doc.dump());
    };
    // Works on a copy of the GLB bytes. The offsets used by the cases follow the GLB layout:
    // version at 4, first chunk length at 12, chunk type at 16, and the JSON text from 20.
    auto editedGlb = [&](const std::function<void(std::vector<uint8_t>&)>& edit) {
        std::vector<uint8_t> bytes = glb;
        edit(bytes);
        return bytes;
    };
    const samples::Json draco = {{"bufferView", 0}, {"attributes", {{"POSITION", 0}}}};

    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        // Only a fragment of the expected message: the loop searches for it inside
        // import->error(), so it must be distinctive enough to tell one failure from another.
        const char* error;
    };
    // Every input is built in memory here, before the first import starts. A new case needs just
    // one entry: a label, the file's bytes and the message fragment.
    const Case cases[] = {
        {"empty", {}, "the file is empty"},
        {"not JSON", Bytes("this is not a model"), "the file is not valid JSON"},
        {"binary noise", {0x00, 0xff, 0x13, 0x80, 0x7f, 0x01}, "the file is not valid JSON"},
        {"cut short", Bytes(text.substr(0, text.size() / 2)), "the file is not valid JSON"},
        {"an array", Bytes("[1, 2]"), "the JSON is not an object"},
        {"no asset", Bytes("{}"), "asset.version is missing"},
        {"version 1", edited([](auto& d) { d["asset"]["version"] = "1.0"; }),
         "glTF version 1.0 is not supported"},
        {"Draco required", edited([](auto& d) {
             d["extensionsUsed"] = {"KHR_draco_mesh_compression"};
             d["extensionsRequired"] = {"KHR_draco_mesh_compression"};
         }),
         "Draco-compressed meshes are not supported"},
        {"Draco on a primitive", edited([&](auto& d) {
             d["meshes"][0]["primitives"][0]["extensions"]["KHR_draco_mesh_compression"] = draco;
         }),
         "Draco-compressed meshes are not supported"},
        {"unknown required extension",
         edited([](auto& d) { d["extensionsRequired"] = {"EXT_meshopt_compression"}; }),
         "requires the extension EXT_meshopt_compression"},
        {"accessor past its view", edited([](auto& d) { d["accessors"][0]["count"] = 1000; }),
         "runs past the end"},
        {"indices past the vertices", edited([](auto& d) { d["accessors"][3]["bufferView"] = 0; }),
         "is past its 24 vertices"},
        {"unknown material", edited([](auto& d) { d["meshes"][0]["primitives"][0]["material"] = 5; }),
         "material 5 does not exist"},
        {"two parents", edited([](auto& d) {
             // Naming node 1 twice under the same node is enough to count as a second parent; no
             // other node has to claim it.
             d["nodes"][0]["children"] = {1, 1};
         }),
         "more than one parent"},
        {"a cycle", edited([](auto& d) { d["nodes"][1]["children"] = {0}; }), "has a parent"},
        {"buffer longer than its file", edited([](auto& d) { d["buffers"][0]["byteLength"] = 99999; }),
         "size mismatch"},
        {"image that does not decode", edited([](auto& d) { d["images"][0]["uri"] = "bad.png"; }),
         "does not decode"},
        // Sizes declared in a few bytes are refused before they are allocated.
        {"accessor of 2^26 zeros", edited([](auto& d) {
             // An accessor without a bufferView stands for zeros in glTF, so its count is not
             // backed by any bytes in the file. The limit therefore has to be applied to the
             // declared number.
             d["accessors"][0].erase("bufferView");
             d["accessors"][0]["count"] = 1 << 26;
         }),
         "vertices in one mesh"},
        {"blend shapes multiplying the vertices", edited([&](auto& d) {
             const ContentLimits limits = contentLimits();
             d["accessors"].push_back({{"componentType", 5126}, {"count", limits.maxMeshVertices}, {"type", "VEC3"}});
             const int big = static_cast<int>(d["accessors"].size()) - 1;
             // Replaces all attributes, not just the position, because glTF requires the
             // attributes of a primitive to have equal counts and the cube's others are far
             // shorter.
             d["meshes"][0]["primitives"][0]["attributes"] = {{"POSITION", big}};
             d["meshes"][0]["primitives"][0].erase("indices");
             // The base mesh counts too, so the quotient itself is enough targets to pass the cap.
             // With caps of 4 per mesh and 10 per model, 10 / 4 gives 2 targets, and 3 copies of 4
             // make 12.
             for (int64_t t = 0; t < limits.maxModelVertices / limits.maxMeshVertices; ++t)
                 d["meshes"][0]["primitives"][0]["targets"].push_back({{"POSITION", big}});
         }),
         "vertices (each blend shape counted as a copy"},
        // One mesh within the mesh cap, drawn by enough nodes to pass the model's: every renderer
        // holds draw buffers of its own.
        {"one mesh drawn by many nodes", edited([&](auto& d) {
             const ContentLimits limits = contentLimits();
             d["accessors"].push_back({{"componentType", 5126}, {"count", limits.maxMeshVertices}, {"type", "VEC3"}});
             const int big = static_cast<int>(d["accessors"].size()) - 1;
             d["meshes"] = {{{"primitives", {{{"attributes", {{"POSITION", big}}}}}}}};
             samples::Json nodes = samples::Json::array(), roots = samples::Json::array();
             // The <= adds one node beyond the quotient. With caps of 4 and 10 that is 3 nodes
             // drawing 4 vertices each, 12 in all, while the mesh alone stays at its own cap.
             for (int64_t n = 0; n <= limits.maxModelVertices / limits.maxMeshVertices; ++n) {
                 nodes.push_back({{"mesh", 0}});
                 roots.push_back(n);
             }
             d["nodes"] = nodes;
             d["scenes"] = {{{"nodes", roots}}};
             d["scene"] = 0;
             // Animations and skins refer to nodes by index, and the node list has just been
             // replaced, so they are dropped to keep the vertex total the only thing wrong.
             d.erase("animations");
             d.erase("skins");
         }),
         "vertices (each blend shape counted as a copy, each mesh once for every node that draws it)"},
        // A few vertices, and triangles by the million from one small index accessor named by
        // primitive after primitive.
        {"triangles from shared indices", edited([](auto& d) {
             constexpr int kIndices = 3000;  // one byte each, all vertex 0
             // In base64 'A' encodes six zero bits, so 4000 of them decode to 3000 zero bytes. The
             // index count is a multiple of 3, so no padding is needed.
             d["buffers"].push_back({{"byteLength", kIndices},
                                     {"uri", "data:application/octet-stream;base64," +
                                                 std::string(kIndices / 3 * 4, 'A')}});
             // Buffer 1 is the one just appended, which relies on the cube's document having
             // exactly one buffer of its own.
             d["bufferViews"].push_back({{"buffer", 1}, {"byteLength", kIndices}});
             d["accessors"].push_back({{"bufferView", static_cast<int>(d["bufferViews"].size()) - 1},
                                       {"componentType", 5121}, {"count", kIndices}, {"type", "SCALAR"}});
             samples::Json primitive = d["meshes"][0]["primitives"][0];
             primitive["indices"] = static_cast<int>(d["accessors"].size()) - 1;
             primitive["mode"] = 5;  // a strip: a triangle for nearly every index
             samples::Json primitives = samples::Json::array();
             // A strip of 3000 indices yields 2998 triangles, and <= adds one primitive beyond the
             // quotient. For a cap of 10000 the quotient is 3, so 4 primitives give 11992
             // triangles.
             for (int64_t p = 0; p <= contentLimits().maxModelTriangles / (kIndices - 2); ++p)
                 primitives.push_back(primitive);
             d["meshes"][0]["primitives"] = primitives;
         }),
         "triangles (each mesh counted once for every node that draws it)"},
        {"node hierarchy too deep", edited([](auto& d) {
             samples::Json nodes = samples::Json::array();
             // Nodes 0 to 299 each have the next node as their only child, giving a single chain
             // of 301 levels once the leaf is added.
             for (int i = 0; i < 300; ++i) nodes.push_back({{"children", {i + 1}}});
             // The leaf is node 300. Without it the last child index would point at nothing and
             // the file would be wrong in a second way.
             nodes.push_back(samples::Json::object());
             d["nodes"] = nodes;
             d["scenes"] = {{{"nodes", {0}}}};
             d["scene"] = 0;
         }),
         "deeper than 256 levels"},
        {"GLB header only", Bytes(std::string("glTF\x02\0\0\0", 8)), "truncated GLB file"},
        {"GLB cut short", std::vector<uint8_t>(glb.begin(), glb.begin() + glb.size() / 2),
         "truncated GLB file"},
        {"GLB version 1", editedGlb([](auto& b) { Put32(b, 4, 1); }), "GLB version 1 is not supported"},
        {"GLB JSON chunk garbled", editedGlb([](auto& b) { b[20] = '#'; }),
         "the GLB's JSON chunk is not valid JSON"},
        {"GLB BIN chunk too long", editedGlb([](auto& b) {
             // The JSON chunk's data starts at 20, so the BIN chunk's length field lies right
             // after it, at 20 + jsonLength. Declaring 1 << 30 bytes there far exceeds what the
             // file holds.
             uint32_t jsonLength = b[12] | b[13] << 8 | b[14] << 16 | b[15] << 24;
             Put32(b, 20 + jsonLength, 1u << 30);
         }),
         "the BIN chunk runs past the end"},
        {"GLB chunk not JSON", editedGlb([](auto& b) { Put32(b, 16, 0x12345678); }),
         "the first GLB chunk is not JSON"},
    };

    const fs::path folder = root() / "model";
    fs::create_directories(folder);
    ASSERT_TRUE(files::WriteFileAtomic(folder / "cube.bin", cube.bin));
    ASSERT_TRUE(files::WriteFileAtomic(folder / "cube.png", png));
    // Begins with a genuine PNG signature, so recognising the format is not enough; the failure
    // has to come from decoding.
    ASSERT_TRUE(files::WriteFileAtomic(folder / "bad.png", Bytes("\x89PNG\r\n\x1a\n but nothing else")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // GLB inputs are stored under the .gltf name as well, yet their expected messages are
        // about GLB, so the container has to be recognised from the content and not from the
        // extension.
        const fs::path path = folder / "model.gltf";
        ASSERT_TRUE(files::WriteFileAtomic(path, c.file));
        auto import = GltfImporter::ImportAsync(path);
        ASSERT_TRUE(samples::StepUntilDone(eng(), *import));
        EXPECT_FALSE(import->ok());
        EXPECT_NE(import->error().find(c.error), std::string::npos) << import->error();
        EXPECT_FALSE(import->root());
        EXPECT_TRUE(import->clips().empty());
        EXPECT_TRUE(log_.Contains(import->error()));
    }
    // Checked once after the whole table, so an asset left behind by any of the failed imports
    // shows up here.
    EXPECT_EQ(AssetStore::Count(), 0u);

    // A file that cannot be read is reported the same way as a bad one, through the finished
    // import's error().
    auto absent = GltfImporter::ImportAsync(folder / "absent.gltf");
    ASSERT_TRUE(samples::StepUntilDone(eng(), *absent));
    EXPECT_NE(absent->error().find("cannot read the file"), std::string::npos) << absent->error();
}

// A stored model past the caps is refused with the cap named, and nothing else goes: its file
// stays as it was and a model imported beside it comes in.
TEST_F(GltfCorruptTest, AStoredModelPastTheCapsIsRefusedAndNothingElseIsLost) {
    const ContentLimits limits = contentLimits();
    samples::Json doc = {{"asset", {{"version", "2.0"}}}};
    doc["accessors"] = {{{"componentType", 5126}, {"count", limits.maxMeshVertices}, {"type", "VEC3"}}};
    doc["meshes"] = {{{"primitives", {{{"attributes", {{"POSITION", 0}}}}}}}};
    doc["nodes"] = samples::Json::array();
    // Goes one node beyond the quotient so that the model total passes its cap, although the
    // single mesh is exactly at the per-mesh limit. The accessor has no bufferView, so the file
    // needs no buffer and stays small.
    for (int64_t n = 0; n <= limits.maxModelVertices / limits.maxMeshVertices; ++n) doc["nodes"].push_back({{"mesh", 0}});
    const std::vector<uint8_t> heavy = Bytes(doc.dump());

    const fs::path folder = root() / "store";
    fs::create_directories(folder);
    ASSERT_TRUE(files::WriteFileAtomic(folder / "heavy.gltf", heavy));
    ASSERT_TRUE(files::WriteFileAtomic(folder / "cube.glb", samples::CubeWriter("", samples::CubeTexturePng()).Glb()));
    // Both imports are started before either is stepped, so the good one is already pending when
    // the other fails.
    auto refused = GltfImporter::ImportAsync(folder / "heavy.gltf");
    auto beside = GltfImporter::ImportAsync(folder / "cube.glb");
    ASSERT_TRUE(samples::StepUntilDone(eng(), *refused));
    ASSERT_TRUE(samples::StepUntilDone(eng(), *beside));

    EXPECT_FALSE(refused->ok());
    EXPECT_NE(refused->error().find("the model has more than " + std::to_string(limits.maxModelVertices) + " vertices"),
              std::string::npos)
        << refused->error();
    EXPECT_TRUE(refused->assets().empty());
    // An unreadable file becomes an empty vector, which differs from the non-empty original, so a
    // deleted file fails this check as well as a changed one.
    EXPECT_EQ(files::ReadFile(folder / "heavy.gltf").value_or(std::vector<uint8_t>{}), heavy);
    ASSERT_TRUE(beside->ok()) << beside->error();
    // The store holds exactly as many assets as the good import lists, so the refused one added
    // none.
    EXPECT_EQ(AssetStore::Count(), beside->assets().size());
}

}  // namespace
