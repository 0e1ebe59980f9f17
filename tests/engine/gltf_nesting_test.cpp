// Models whose JSON nests past the parser's limit (in extras, which the loader converts
// recursively) are refused before anything walks them.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/data/files.h"
#include "engine/gltf/gltf_importer.h"
#include "support/engine_fixture.h"
#include "support/gltf_samples.h"

using namespace engine;
namespace fs = std::filesystem;
namespace samples = testing_support::gltf_samples;

namespace {

// The quotes belong to the marker, so the splice replaces the whole JSON string and leaves a bare
// array in its place.
const std::string kMarker = "\"DEEP\"";

// Brackets that balance, so the depth of 20000 is the one thing wrong with the JSON.
std::string Deep() { return std::string(20000, '[') + std::string(20000, ']'); }

// Replaces the first marker. The text must contain one, or replace() throws on the npos position.
// Working on text means that the writer's own document never holds the deep value.
std::string Spliced(std::string text) {
    const size_t at = text.find(kMarker);
    return text.replace(at, kMarker.size(), Deep());
}

// Writes the low byte first, as GLB stores its integers: 0x01020304 becomes 04 03 02 01. The four
// bytes must already exist.
void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}
// The top byte is widened before the shift, since 0x80 or more moved up by 24 bits would not fit
// in an int.
uint32_t Get32(const std::vector<uint8_t>& bytes, size_t at) {
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

// The GLB with its JSON chunk spliced, lengths mended.
std::vector<uint8_t> SplicedGlb(const std::vector<uint8_t>& glb) {
    // A GLB starts with a 12-byte header, followed by the JSON chunk's length at 12, its type at
    // 16 and its text from 20.
    const uint32_t length = Get32(glb, 12);
    std::string json = Spliced(std::string(glb.begin() + 20, glb.begin() + 20 + length));
    while (json.size() % 4) json.push_back(' ');
    // The padding above keeps the chunk a multiple of 4 bytes long, and spaces are harmless after
    // JSON. The first 20 bytes are copied with their old lengths.
    std::vector<uint8_t> out(glb.begin(), glb.begin() + 20);
    out.insert(out.end(), json.begin(), json.end());
    out.insert(out.end(), glb.begin() + 20 + length, glb.end());
    // The total length at 8 and the JSON length at 12 are known only now that the parts are
    // joined.
    Put32(out, 8, static_cast<uint32_t>(out.size()));
    Put32(out, 12, static_cast<uint32_t>(json.size()));
    return out;
}

class GltfNestingTest : public testing_support::EngineTest {};

TEST_F(GltfNestingTest, DeepExtrasAreRefused) {
    LogCapture log;
    const std::vector<uint8_t> png = samples::CubeTexturePng();
    samples::GltfWriter cube = samples::CubeWriter("cube.png", png);
    samples::GltfWriter packed = samples::CubeWriter("", png);
    // Written out as text, this value is exactly kMarker, which Spliced then looks for.
    cube.doc["nodes"][0]["extras"] = "DEEP";
    packed.doc["nodes"][0]["extras"] = "DEEP";

    const fs::path folder = root() / "model";
    fs::create_directories(folder);
    ASSERT_TRUE(files::WriteFileAtomic(folder / "cube.bin", cube.bin));
    ASSERT_TRUE(files::WriteFileAtomic(folder / "cube.png", png));
    ASSERT_TRUE(files::WriteFileAtomic(folder / "deep.gltf", Spliced(cube.GltfText("cube.bin"))));
    ASSERT_TRUE(files::WriteFileAtomic(folder / "deep.glb", SplicedGlb(packed.Glb())));
    for (const char* name : {"deep.gltf", "deep.glb"}) {
        SCOPED_TRACE(name);
        auto import = GltfImporter::ImportAsync(folder / name);
        ASSERT_TRUE(samples::StepUntilDone(eng(), *import));
        EXPECT_FALSE(import->ok());
        // The message has to name the depth limit, so that a broken splice or bad chunk length
        // can't pass for the refusal.
        EXPECT_NE(import->error().find("is not valid JSON: nested deeper than 256 levels"), std::string::npos)
            << import->error();
    }
}

}  // namespace
