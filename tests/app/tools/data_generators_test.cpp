/*
 * Runs the stamp list and preset generators on small folders under the test root and compares the
 * text they write with exact expected strings. Input files are put in place first, then a tool is
 * added to a new object and does its work within one frame, after which its result, written files
 * and skipped files are read. The last test uses no scene tool: it passes argument lists to the
 * command-line parser and checks what is refused.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/data/file_listing.h"
#include "engine/data/files.h"
#include "engine/data/json.h"
#include "support/engine_fixture.h"
#include "tools/cli/tool_commands.h"
#include "tools/generators/tool_convert_face_txt_to_json.h"
#include "tools/generators/tool_stamp_list_generator.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class DataGeneratorsTest : public testing_support::EngineTest {
protected:
    // Creates the parent folders first, so tests can name nested files directly. The default text
    // "x" is no real picture, which is enough because the stamp generator goes by file names. A
    // failed ASSERT here leaves this helper, not the calling test.
    void Put(const fs::path& file, const std::string& text = "x") {
        ASSERT_TRUE(files::CreateFolders(file.parent_path()));
        ASSERT_TRUE(files::WriteFileAtomic(file, text));
    }
    template <class T>
    T& Run() {
        auto& tool = GameObject::Create("Tool").AddComponent<T>();
        // One frame has to be enough for the tool to finish; done() checks that before the caller
        // reads any result.
        Frames(1);
        EXPECT_TRUE(tool.done());
        return tool;
    }
    // Call it after a run that has written the file, since the optional is dereferenced directly.
    std::string Generated() { return *files::ReadTextFile(root() / "streaming" / "converted" / "generated.txt"); }
};

TEST_F(DataGeneratorsTest, StampListTakesPngsAndMatchesPreviewsByFileName) {
    const fs::path stamps = root() / "data" / "Resources" / "Masks" / "Stamps";
    // Two of these must stay out of the list: notes.txt is not a PNG, and deep.png lies in a
    // subfolder.
    for (const char* name : {"lips_red.png", "Prev.png", "notes.txt", "sub/deep.png"}) Put(stamps / "Stamps" / name);
    for (const char* name : {"lips_red.png", "lips_red_prev.png", "other.png"}) Put(stamps / "Previews" / name);
    // Has to be set before the tool runs, because the generator finds its folders through the data
    // path.
    Paths::SetDataPath(root() / "data");
    auto& tool = Run<TOOL_StampListGenerator>();
    ASSERT_FALSE(tool.failed()) << tool.error();
    // The last matching preview wins; "Prev" is in the folder's name, not in a file name.
    EXPECT_EQ(*files::ReadTextFile(stamps / "stamps.json"),
              R"({"stamps":[{"name":"Prev","previewPath":"","texturePath":"Prev.png"},)"
              R"({"name":"lips_red","previewPath":"lips_red_prev.png","texturePath":"lips_red.png"}]})");
    EXPECT_EQ(tool.written(), std::vector<fs::path>{stamps / "stamps.json"});
}

// The shipped list is the one the generator writes from the shipped pictures.
TEST_F(DataGeneratorsTest, ShippedStampListIsTheGenerators) {
    const fs::path shipped = fs::path(OSTREL_ASSETS_DIR) / "Resources" / "Masks" / "Stamps";
    const fs::path stamps = root() / "data" / "Resources" / "Masks" / "Stamps";
    fs::create_directories(stamps);
    // Works on a copy so that the run writes its stamps.json there and leaves the shipped folder
    // unchanged for the comparison.
    fs::copy(shipped, stamps, fs::copy_options::recursive);
    Paths::SetDataPath(root() / "data");
    auto& tool = Run<TOOL_StampListGenerator>();
    ASSERT_FALSE(tool.failed()) << tool.error();
    EXPECT_EQ(files::ReadTextFile(stamps / "stamps.json"), files::ReadTextFile(shipped / "stamps.json"));
}

TEST_F(DataGeneratorsTest, StampListWithoutPicturesFails) {
    // Nothing is created under this path, so the generator finds no stamp folder and must report
    // failure.
    Paths::SetDataPath(root() / "empty");
    EXPECT_TRUE(Run<TOOL_StampListGenerator>().failed());
}

TEST_F(DataGeneratorsTest, PresetNamesInTitleCase) {
    // The first letter of a word is raised and the rest lowered, but a word wholly in capitals is
    // kept: "mIXed" becomes "Mixed" while "CASE" stays. The empty name must come back empty.
    const std::pair<const char*, const char*> cases[] = {
        {"soft oval", "Soft Oval"}, {"ABC face", "ABC Face"}, {"mIXed CASE x", "Mixed CASE X"}, {"", ""}};
    for (const auto& [name, title] : cases) EXPECT_EQ(TOOLConvertFaceTXTtoJSON::TitleCase(name), title) << name;
}

TEST_F(DataGeneratorsTest, PresetsFragmentEscapesTextAndSkipsBadFiles) {
    const fs::path tmp = root() / "streaming" / "tmp";
    // The fields are split at '|': blendshape weights, g, base colour, secondary colour. Here that
    // gives browUp 0.3 and jaw 0.1, then 1, F7BB92 and FFAA9D. The preset's name comes from the
    // file name and keeps its space.
    Put(tmp / "soft oval.txt", "browUp: 0.3; jaw:0.1;|1|\r\nF7BB92|FFAA9D\n");
    // Two bad files follow, one with a weight that is not a number and one whose g is not a whole
    // number. Both are skipped while the tool as a whole still succeeds.
    Put(tmp / "bad value.txt", "browUp:high;|1|F7BB92|FFAA9D");
    Put(tmp / "bad g.txt", "browUp:0.5|1.5|F7BB92|FFAA9D");
    // Quotes and a backslash in the name and colours must be escaped in the output. The empty
    // first field is valid and gives two empty arrays.
    Put(tmp / "q\"uote.txt", "|2|a\"b|c\\d");
    Put(tmp / "ignored.json", "{}");
    LogCapture log;
    auto& tool = Run<TOOLConvertFaceTXTtoJSON>();
    ASSERT_FALSE(tool.failed()) << tool.error();
    // Spaces and line breaks removed; the empty item after the last ';' ignored.
    EXPECT_EQ(Generated(),
              "\"Presets\": [{ \"name\": \"Q\\\"uote\", \n\"blendshapes\": [], \n\"values\": [], \n\"g\" : 2 , \n"
              "\"baseColor\" : \"a\\\"b\" , \n\"secondaryColor\" : \"c\\\\d\" \n}, \n"
              "{ \"name\": \"Soft Oval\", \n\"blendshapes\": [\"browUp\",\"jaw\"], \n\"values\": [0.3,0.1], \n"
              "\"g\" : 1 , \n\"baseColor\" : \"F7BB92\" , \n\"secondaryColor\" : \"FFAA9D\" \n}],");
    // A count of 2 also shows that ignored.json is not reported as skipped: files of other types
    // are passed over silently.
    ASSERT_EQ(tool.skipped().size(), 2u);
    EXPECT_NE(tool.skipped()[0].find("bad g.txt"), std::string::npos);
    EXPECT_NE(tool.skipped()[1].find("bad value.txt"), std::string::npos);
    EXPECT_TRUE(log.Contains("bad value.txt"));
}

TEST_F(DataGeneratorsTest, PresetsWithoutInputGiveAnEmptyList) {
    // No input folder exists in this test, yet the output is still written.
    Run<TOOLConvertFaceTXTtoJSON>();
    EXPECT_EQ(Generated(), "\"Presets\": [],");
}

TEST_F(DataGeneratorsTest, ToolCommandsRefuseBadArguments) {
    const std::string rig = (root() / "rig.glb").string();
    // The rig holds just "x", so parsing checks that the file exists but does not read it as a
    // model.
    Put(rig);
    // Most rows differ from a usable command in one point, such as a missing or repeated option,
    // an unknown type, a name with a path in it, an absent file or an option of another command.
    // For uploads, plain http to a host other than the local machine is refused, and so is a token
    // given as an argument.
    const std::vector<std::vector<std::string>> refused = {
        {},
        {"nothing"},
        {"hmdiff", "--base", rig, "--target", rig, "--name", "x"},
        {"hmdiff", "--base", rig, "--target", rig, "--name", "x", "--type", "sideways"},
        {"hmdiff", "--base", rig, "--target", rig, "--name", "../x", "--type", "both"},
        {"hmdiff", "--base", rig, "--target", (root() / "absent.glb").string(), "--name", "x", "--type", "both"},
        {"hmdiff", "--base", rig, "--base", rig, "--target", rig, "--name", "x", "--type", "both"},
        {"stamps", "--data"},
        {"stamps", "--data", (root() / "absent").string()},
        {"presets", "--streaming", root().string(), "--data", root().string()},
        {"vertex-map", "--mesh", rig, "--out", "check.jpg"},
        {"vertex-map", "--mesh", rig},
        {"avatar-bulk-upload", "--avatars", root().string(), "--previews", root().string(), "--type", "hat",
         "--server", "http://127.0.0.1:9/"},
        {"avatar-bulk-upload", "--avatars", root().string(), "--previews", root().string(), "--type", "body",
         "--server", "http://api.example/"},
        {"avatar-bulk-upload", "--avatars", root().string(), "--previews", root().string(), "--type", "body"},
        {"avatar-bulk-upload", "--avatars", root().string(), "--previews", root().string(), "--type", "body",
         "--server", "https://api.example/", "--token", "secret"},
        {"body-previews", "--in", (root() / "absent").string(), "--out", root().string()},
        {"preset-previews"},
        {"preset-previews", "--out", root().string(), "--in", root().string()},
        {"hair-previews", "--out", root().string()},
        {"hair-previews", "--in", (root() / "absent").string(), "--out", root().string()},
    };
    for (const auto& args : refused) {
        // Fresh objects for each row, so an error text left by an earlier row cannot satisfy the
        // check below.
        tools::cli::ToolCommand command;
        std::string error;
        EXPECT_FALSE(tools::cli::ParseToolCommand(args, command, &error)) << testing::PrintToString(args);
        EXPECT_FALSE(error.empty());
        // The message must fit on one line.
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
    tools::cli::ToolCommand command;
    // A null error pointer is allowed when the caller does not want the text.
    ASSERT_TRUE(tools::cli::ParseToolCommand(
        {"hmdiff", "--base", rig, "--target", rig, "--name", "newAlien2", "--type", "both", "--run-dir", "r"}, command,
        nullptr));
    EXPECT_EQ(command.value("name"), "newAlien2");
    EXPECT_EQ(command.value("run-dir"), "r");
}

}  // namespace
