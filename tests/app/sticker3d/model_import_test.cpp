/*
 * Takes the 3D-sticker import from picked files to the panel it ends on. The scene tests write
 * files into pick(), call Open() to load the scene, queue the picker's answer with Pick() and let
 * Outcome() step frames until a panel shows; then they read the staged folder, the panel texts and
 * the controllers. Open() also refreshes steps and import, so values set on the scene's
 * controllers must come after it. The first test needs no scene and calls the naming rule
 * directly.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "engine/data/files.h"
#include "engine/gfx/image_codec.h"
#include "engine/gui/text.h"
#include "sticker3d/import_panels.h"
#include "sticker3d_scene_fixture.h"

namespace {
namespace fs = std::filesystem;
namespace samples = testing_support::gltf_samples;
using Sticker3D::ModelImportingPanelController;

TEST(StagedNameTest, NamesFollowThePickedFile) {
    struct Case {
        const char* picked;
        // No value means the name is refused: the empty name, "..", and names holding a slash of
        // either kind.
        std::optional<std::string> staged;
    } cases[] = {
        {"Model.gltf.bin", "model.gltf"}, {"scene.bin (1).bin", "scene.bin"}, {"Robot.bin.bin", "robot.bin"},
        {"scene.bin", "scene.bin"},       {"Skin.PNG", "Skin.PNG"},           {"notes.txt.bin", "notes.txt.bin"},
        {"", std::nullopt},               {"..", std::nullopt},               {"a/b.gltf", std::nullopt},
        {"a\\b.gltf", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ModelImportingPanelController::StagedName(c.picked), c.staged) << c.picked;
}

class ModelImportTest : public testing_support::Sticker3DSceneTest {};

// The robot as picked: renamed, its texture scaled and moved where the model names it.
TEST_F(ModelImportTest, StagesScalesAndPlacesTheLinkedFiles) {
    PutRobot();
    Open();
    Pick({"Robot.gltf.bin", "robot.bin", "skin.png"});
    ASSERT_EQ(Outcome(), "TransformPanel");
    EXPECT_TRUE(fs::exists(folder() / "robot.gltf"));
    EXPECT_TRUE(fs::exists(folder() / "robot.bin"));
    EXPECT_FALSE(fs::exists(folder() / "skin.png"));
    EXPECT_FALSE(fs::exists(folder() / "proto"));
    auto png = engine::files::ReadFile(folder() / "textures/skin.png");
    ASSERT_TRUE(png);
    auto image = engine::DecodeImage(*png);
    EXPECT_EQ(image.width, 512);
    EXPECT_EQ(image.height, 256);
    ASSERT_NE(steps->stickerData, nullptr);
    EXPECT_EQ(steps->stickerData->animations.size(), 2u);
    EXPECT_EQ(import->Files.size(), 3u);
}

// What is missing decides what is offered; a linked path that leaves the folder is an error and
// changes nothing outside it.
TEST_F(ModelImportTest, MissingAndRefusedLinks) {
    struct Case {
        std::string image;      // the model's image uri
        bool pickBin;
        std::string outcome;
        // Read for the missed-files panel alone. A missing image can be done without, a missing
        // buffer cannot, so the second row, which lacks both, must offer Cancel in place of
        // Continue.
        bool canContinue;
    } cases[] = {
        {"textures/a.png", true, "MissedFilesPanel", true},
        {"a.png", false, "MissedFilesPanel", false},
        {"../x.png", true, "MessagePanel", false},
        {"/etc/x", true, "MessagePanel", false},
        {"http://h/x", true, "MessagePanel", false},
        {"%2e%2e/x.png", true, "MessagePanel", false},
    };
    fs::create_directories(pick());
    // Lies one level above pick(), where "../x.png" would lead. The "%2e%2e" row is that same path
    // percent-encoded, so the refusal has to hold for the decoded form too.
    ASSERT_TRUE(engine::files::WriteFileAtomic(root() / "x.png", samples::PlainPng(4, 4)));
    for (const auto& c : cases) {
        // The buffer is on disk in every round; leaving model.bin out of the pick is what makes it
        // missing.
        samples::WriteBox(pick(), "model", {1, 1, 1}, 0, {}, c.image);
        Open();
        Pick(c.pickBin ? std::vector<std::string>{"model.gltf", "model.bin"} : std::vector<std::string>{"model.gltf"});
        ASSERT_EQ(Outcome(), c.outcome) << c.image;
        if (c.outcome == "MissedFilesPanel") {
            EXPECT_EQ(Showing("MissedFilesPanel/Continue"), c.canContinue) << c.image;
            EXPECT_EQ(Showing("MissedFilesPanel/Cancel"), !c.canContinue) << c.image;
            if (c.canContinue) {
                ASSERT_TRUE(engine::UiDriver::Tap(eng(), "Sticker3DCanvas/MissedFilesPanel/Continue"));
                EXPECT_EQ(Outcome(), "TransformPanel");
            }
        } else {
            EXPECT_NE(Message().find("Error occurred!"), std::string::npos) << c.image;
        }
        EXPECT_TRUE(fs::exists(root() / "x.png"));
        EXPECT_FALSE(fs::exists(folder().parent_path() / "x.png"));
    }
}

// The limit covers the model and its buffer where the model puts it; whole MiB, at or above.
TEST_F(ModelImportTest, SizeLimitCountsMovedBuffers) {
    // 10485760 is 10 * 1024 * 1024: one byte less passes, the exact size is refused.
    for (uint64_t total : {10485759ull, 10485760ull}) {
        samples::GltfWriter w = samples::BoxWriter({1, 1, 1}, 0, {});
        std::string text = w.GltfText("data/big.bin");
        samples::Json doc = samples::Json::parse(text);
        std::vector<uint8_t> bin = w.bin;
        // Pad the buffer so that model + buffer is `total` bytes (the text's length depends on it).
        for (int round = 0; round < 3; ++round) {
            // The digits of byteLength are part of the text, so the sizes settle over the rounds.
            // Say the text is 700 bytes with a 3-digit length and the total 10485760: round one
            // pads to 10485060, whose 8 digits make the text 705, round two settles on 10485055,
            // and round three changes nothing.
            doc["buffers"][0]["byteLength"] = bin.size();
            text = doc.dump();
            bin.resize(total - text.size(), 0);
        }
        doc["buffers"][0]["byteLength"] = bin.size();
        text = doc.dump();
        ASSERT_EQ(text.size() + bin.size(), total);
        fs::create_directories(pick());
        ASSERT_TRUE(engine::files::WriteFileAtomic(pick() / "big.gltf", text));
        ASSERT_TRUE(engine::files::WriteFileAtomic(pick() / "big.bin", bin));
        Open();
        Pick({"big.gltf", "big.bin"});
        const std::string outcome = Outcome();
        EXPECT_EQ(outcome, total < 10485760 ? "TransformPanel" : "SizePanel") << total;
        // Holds for the refused model as well: its buffer has been moved by the time the size
        // panel shows.
        EXPECT_TRUE(fs::exists(folder() / "data/big.bin"));
        if (outcome == "SizePanel") EXPECT_EQ(TextOf("SizePanel/Text").substr(TextOf("SizePanel/Text").size() - 5), " 10mb");
    }
}

// An import needs exactly one model, and a .glb counts like a .gltf. A buffer alone and two models
// each end in a message with a retry button.
TEST_F(ModelImportTest, ModelCountAndEmptyAnswers) {
    fs::create_directories(pick());
    samples::WriteBox(pick(), "a", {1, 1, 1}, 0);
    samples::WriteBox(pick(), "b", {1, 1, 1}, 0);
    ASSERT_TRUE(engine::files::WriteFileAtomic(pick() / "c.glb", samples::BoxWriter({1, 1, 1}, 0, {}).Glb()));
    struct Case {
        std::vector<std::string> files;
        std::string text;
    } cases[] = {
        {{"a.bin"}, ModelImportingPanelController::kNoModel},
        {{"a.gltf", "a.bin", "c.glb"}, ModelImportingPanelController::kManyModels},
    };
    for (const auto& c : cases) {
        Open();
        Pick(c.files);
        ASSERT_EQ(Outcome(), "MessagePanel");
        EXPECT_EQ(Message(), c.text);
        EXPECT_EQ(TextOf("MessagePanel/Action/Label"), "Retry Upload");
    }
    // A FIFO and a link are not copied by the picker: nothing comes, which is an error.
    ASSERT_EQ(::mkfifo((pick() / "fifo.gltf").c_str(), 0600), 0);
    // The link leads to a usable model, so it is being a link that keeps it out, not its contents.
    fs::create_symlink(pick() / "a.gltf", pick() / "link.gltf");
    Open();
    Pick({"fifo.gltf", "link.gltf"});
    ASSERT_EQ(Outcome(), "MessagePanel");
    EXPECT_EQ(Message(), std::string(Sticker3D::StickersStateController::kErrorTitle) + "{\"files\":[]}");
}

// Adding the same files again stages each once: still one model.
TEST_F(ModelImportTest, RepickedFilesAreStagedOnce) {
    PutRobot("robot.gltf");
    Open();
    Pick({"robot.gltf"});
    ASSERT_EQ(Outcome(), "MissedFilesPanel");
    ASSERT_TRUE(engine::UiDriver::Tap(eng(), "Sticker3DCanvas/MissedFilesPanel/AddFiles"));
    // The model is picked a second time here. Two entries for it would count as two models, which
    // the import refuses.
    Pick({"robot.gltf", "robot.bin", "skin.png"});
    ASSERT_EQ(Outcome(), "TransformPanel");
    EXPECT_EQ(std::count_if(import->Files.begin(), import->Files.end(),
                            [](const fs::path& f) { return ModelImportingPanelController::IsGltfModel(f); }),
              1);
}

}  // namespace

// The vertex warning: a model at or above the limit shows the count and the limit over the next
// step, which goes on under it; below the limit nothing shows.
TEST_F(ModelImportTest, AModelAtTheVertexLimitIsWarnedAboutAndTheFlowGoesOn) {
    samples::WriteBox(pick(), "box", {1, 1, 1}, 0);
    for (int limit : {8, 9}) {
        SCOPED_TRACE(limit);
        Open();
        auto* vertex = engine::GameObject::FindObjectOfType<Sticker3D::VertexController>(true);
        ASSERT_NE(vertex, nullptr);
        // Set between Open(), which loads a new controller, and Pick(), whose import reads it. The
        // box has 8 vertices, so 8 is at the limit and 9 leaves room.
        vertex->maxinumVertex = limit;
        Pick({"box.gltf", "box.bin"});
        ASSERT_EQ(Outcome(), "TransformPanel");
        EXPECT_EQ(Showing("VertexPanel"), limit <= 8);
        if (limit <= 8) EXPECT_EQ(TextOf("VertexPanel/Text"), "The model has 8 vertices; the limit is 8.");
    }
}
