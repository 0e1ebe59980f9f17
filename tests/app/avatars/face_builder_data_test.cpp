/*
 * Exercises the head builder's data layer without a screen: the options file, the slider
 * arithmetic, the shapes and morphs put on a head, the undo history, and the names and versions of
 * downloaded packs. Options come either from JSON through ConfigLoader, which keeps one shared
 * current config, or from lists built in the test. Tests that change a head pass a FakeFace and a
 * FaceConfig to the class under test, change the config between calls, and read the weights back.
 * Slider math works in fractions where 1 is full, while the face holds percentages, so weights are
 * multiplied by 100 on the way in.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "avatars/builder/advanced_slider_math.h"
#include "avatars/builder/face_history.h"
#include "avatars/builder/face_morphs.h"
#include "avatars/builder/face_options.h"
#include "avatars/builder/face_shapes.h"
#include "avatars/builder/pack_versions.h"
#include "avatars/builder/texture_pack_names.h"
#include "engine/data/files.h"
#include "support/engine_fixture.h"
#include "support/fake_face.h"
#include "support/head_builder_samples.h"

namespace {
namespace fs = std::filesystem;
using namespace Velmorant::Avatars;
using testing_support::FakeFace;

class FaceBuilderDataTest : public testing_support::EngineTest {
protected:
    // A failed write only marks the test as failed and still returns the path, so the call can
    // stand directly inside Read and the later expectations still run.
    fs::path Write(const std::string& name, const std::string& text) {
        const fs::path path = root() / name;
        EXPECT_TRUE(engine::files::WriteFileAtomic(path, text));
        return path;
    }
};

// The shipped file is its generator's, byte for byte, and reads back into the same options.
TEST_F(FaceBuilderDataTest, TheShippedFaceOptionsMatchTheirGenerator) {
    const fs::path file = fs::path(OSTREL_ASSETS_DIR) / "Avatars" / FaceOptions::kFileName;
    const std::string generated = testing_support::SampleFaceOptionsJson();
    // Only the value "1" rewrites the asset, and it does so before the comparison, so a run in
    // that mode compares the file with the text it has just written.
    if (const char* write = std::getenv("OSTREL_WRITE_AVATAR_ASSETS"); write && std::string(write) == "1")
        ASSERT_TRUE(engine::files::WriteFileAtomic(file, generated));
    auto stored = engine::files::ReadTextFile(file);
    ASSERT_TRUE(stored) << file << " is missing; run with OSTREL_WRITE_AVATAR_ASSETS=1";
    EXPECT_EQ(*stored, generated) << "out of step; run with OSTREL_WRITE_AVATAR_ASSETS=1";

    // LoadConfig takes no path, so the asset is copied to streaming/Avatars under the test's root,
    // where it looks. Without the copy it would load empty lists.
    fs::create_directories(root() / "streaming" / "Avatars");
    fs::copy_file(file, root() / "streaming" / "Avatars" / FaceOptions::kFileName);
    ConfigLoader::LoadConfig();
    const FaceOptions& read = ConfigLoader::currentConfig();
    // The generated text ends with a newline that ToJson does not write. Adding it here lets the
    // round trip be compared exactly, so a field lost in reading shows up as a difference.
    EXPECT_EQ(engine::json::ToJson(read, true) + "\n", generated);
    ASSERT_NE(read.GetPresetByName("Mira Rose"), nullptr);
    EXPECT_EQ(read.GetPresetByName("mira rose"), nullptr) << "names match exactly";
    // This compares addresses, not contents: the lookup returns a pointer into BaseForms, so the
    // result must not be used after that list changes.
    EXPECT_EQ(read.GetFaceFormByName("Long"), &read.BaseForms[2]);
}

TEST_F(FaceBuilderDataTest, MalformedFilesReadAsHarmlessOptions) {
    std::string error;
    // A missing file, text that is not JSON and a root that is an array all give no result, which
    // is different from options whose lists are empty.
    EXPECT_FALSE(ConfigLoader::Read(root() / "none.json", &error));
    EXPECT_FALSE(ConfigLoader::Read(Write("text.json", "not json"), &error));
    EXPECT_FALSE(ConfigLoader::Read(Write("list.json", "[1, 2]"), &error));
    // Missing from the streaming assets: logged, every list empty.
    ConfigLoader::SetCurrentConfig(testing_support::SampleFaceOptions());
    // The sample options were put in place first, so the empty lists below show that a failed load
    // replaces the earlier config instead of keeping it.
    ConfigLoader::LoadConfig();
    EXPECT_TRUE(ConfigLoader::currentConfig().Presets.empty());
    EXPECT_TRUE(ConfigLoader::currentConfig().NoseFormsAdvanced.empty());

    auto read = ConfigLoader::Read(Write("odd.json", R"({
        "Presets": [{"name": "No gender", "blendshapes": ["a", "b", "c"], "values": [0.5]},
                    {"name": "Wrong", "values": "many"}],
        "presets": [{"name": "ignored"}],
        "BaseForms": [{}, {"blendshapes_male": ["m"], "values_male": [0.1, 0.2], "blendshapes_female": ["f", "g"]}],
        "NoseFormsAdvanced": [{"type": 1, "blendshapes": ["x", "y"], "max_values": [1]},
                              {"type": 0, "blendshapes": ["z"]}]
    })"), &error);
    ASSERT_TRUE(read) << error;
    // Two presets, not three: keys are matched by case, so the lower-case "presets" list is
    // neither merged in nor put in place of the first.
    ASSERT_EQ(read->Presets.size(), 2u);
    // A missing gender reads as -1 because 0 is already a real gender, the one that picks the male
    // lists.
    EXPECT_EQ(read->Presets[0].g, -1);
    EXPECT_EQ(read->Presets[0].blendshapes, (std::vector<std::string>{"a"})) << "pairwise to the shorter";
    EXPECT_TRUE(read->Presets[1].values.empty());
    // One name against two values keeps 0.1 and drops 0.2. The female side has two names and no
    // values, so the same rule leaves it with no names.
    EXPECT_EQ(read->BaseForms[1].values_male, (std::vector<float>{0.1f}));
    EXPECT_TRUE(read->BaseForms[1].blendshapes_female.empty());
    // Slider sets are not cut like presets: the names decide the length. Two names with one
    // maximum give {1, 0}, and absent minimums give {0, 0}.
    EXPECT_EQ(read->NoseFormsAdvanced[0].min_values, (std::vector<float>{0, 0})) << "missing limits read 0";
    EXPECT_EQ(read->NoseFormsAdvanced[0].max_values, (std::vector<float>{1, 0}));
    EXPECT_EQ(RangeOf(read->NoseFormsAdvanced[1]).min, 0);
    EXPECT_EQ(RangeOf(read->NoseFormsAdvanced[1]).max, 1);
}

TEST_F(FaceBuilderDataTest, QueriesOverTheLists) {
    FaceOptions o = testing_support::SampleFaceOptions();
    o.Presets[0].baseColor = "nothex";
    const engine::Color clear{0, 0, 0, 0};
    auto [skin, lips] = o.GetPresetColors(0, false);
    // The two colours are parsed separately, so the unreadable base colour turns clear while the
    // lip colour of the same preset still comes through.
    EXPECT_EQ(skin, clear);
    EXPECT_EQ(engine::Color32(lips), engine::Color32(0xB5, 0x65, 0x5A, 255));
    // With false, index 3 is already outside the list, yet 5 with true has a skin colour. The flag
    // therefore takes its answer from somewhere other than Presets.
    EXPECT_EQ(engine::Color32(o.GetPresetColors(5, true).first), engine::Color32(0xF7, 0xBB, 0x92, 255));
    EXPECT_EQ(o.GetPresetColors(3, false), std::make_pair(clear, clear)) << "outside the list";
    EXPECT_EQ(o.GetPresetColors(-1, false), std::make_pair(clear, clear));

    EXPECT_EQ(o.GetGroupsByBsName("face_jaw_wide").size(), 1u);
    EXPECT_TRUE(o.GetGroupsByBsName("lips_full").empty());
    o.Groups.clear();
    EXPECT_TRUE(o.GetGroupsByBsName("face_jaw_wide").empty());

    EXPECT_EQ(o.GetFacePartForm(FacePart::Nose, 1), &o.NoseForms[1]);
    // Nose has forms 0 and 1, so 2 and -1 fall just outside on either side. Eyebrows, Face and
    // Hair give null here even for small ids, so callers must check the pointer.
    for (auto [part, id] : std::vector<std::pair<FacePart, int64_t>>{
             {FacePart::Eyebrows, 0}, {FacePart::Face, 1}, {FacePart::Nose, 2}, {FacePart::Nose, -1}, {FacePart::Hair, 0}})
        EXPECT_EQ(o.GetFacePartForm(part, id), nullptr) << static_cast<int>(part) << " " << id;
}

TEST_F(FaceBuilderDataTest, SliderRangesValuesAndPositions) {
    // A set lists its type, name, blendshapes, minimums and maximums. The expected ends are whole
    // steps, whatever the size of the limits: a minimum of -0.3 opens the side down to -1, and a
    // maximum of -0.5 closes the upper side at 0. Type 1 gives each side its own blendshape, so it
    // needs two names to reach -1.
    struct RangeCase {
        FacePartFormsAdvanced set;
        float min, max;
    } ranges[] = {
        {{0, "", {"a"}, {0}, {0.5f}}, 0, 1},
        {{0, "", {"a"}, {-0.3f}, {1}}, -1, 1},
        {{0, "", {"a"}, {0.2f}, {-0.5f}}, 0, 0},
        {{1, "", {"a", "b"}, {1, 0}, {1, 1}}, -1, 1},
        {{1, "", {"a"}, {1}, {1}}, 0, 1},
        {{0, "", {}, {}, {}}, 0, 1},
    };
    for (const auto& c : ranges) {
        EXPECT_EQ(RangeOf(c.set).min, c.min) << c.set.blendshapes.size();
        EXPECT_EQ(RangeOf(c.set).max, c.max) << c.set.blendshapes.size();
    }

    const FacePartFormsAdvanced pair{1, "Nose length", {"nose_short", "nose_long"}, {0.9f, 0}, {0.9f, 0.5f}};
    std::vector<float> values(2, 0);
    // Type 1 uses the first name below zero and the second above it. At -0.8 nose_short gets 0.8 *
    // 0.9 = 0.72, and at 0.6 nose_long gets 0.6 * 0.5 = 0.3.
    ASSERT_TRUE(ValuesAt(pair, -0.8f, values));
    EXPECT_FLOAT_EQ(values[0], 0.72f);
    EXPECT_EQ(values[1], 0);
    ASSERT_TRUE(ValuesAt(pair, 0.6f, values));
    EXPECT_EQ(values[0], 0) << "the other side is let go";
    EXPECT_FLOAT_EQ(values[1], 0.3f);
    std::vector<float> untouched{7};
    // A type 1 set with one name is refused. The 7 is a marker that shows the output is left alone
    // on failure, so a caller keeps its former values.
    EXPECT_FALSE(ValuesAt({1, "", {"a"}, {1}, {1}}, 0.5f, untouched));
    EXPECT_EQ(untouched, (std::vector<float>{7}));

    const FacePartFormsAdvanced set{0, "Eye size", {"eyes_big", "eyes_round"}, {-0.5f, -0.2f}, {1.0f, 0.4f}};
    // Type 0 moves its names together, each towards its own limit. A position of -2 is held at -1,
    // which gives exactly the two minimums.
    ASSERT_TRUE(ValuesAt(set, -2, values));
    EXPECT_EQ(values, (std::vector<float>{-0.5f, -0.2f})) << "clamped at the end";
    // The vector still holds two values from the set above and comes back with one, so the call
    // sizes its output to the names.
    ASSERT_TRUE(ValuesAt({0, "", {"a"}, {0}, {0.5f}}, 1, values));
    EXPECT_EQ(values, (std::vector<float>{0.5f}));

    // The slider is placed where it reproduces the head's weights.
    FakeFace face({"nose_short", "nose_long", "eyes_big", "eyes_round"});
    // A round trip: -0.8 puts nose_short at 72, and 72 of its full 90 leads back to -0.8. For the
    // other set only eyes_big is written and eyes_round stays at 0, so the first name alone is
    // enough to place the slider. The tolerance covers float rounding.
    for (float v : {-0.8f, 0.6f, 0.0f}) {
        ASSERT_TRUE(ValuesAt(pair, v, values));
        face.SetBSValues("nose_short", 100 * values[0]);
        face.SetBSValues("nose_long", 100 * values[1]);
        EXPECT_NEAR(*PositionFor(pair, face), v, 1e-5) << v;
        ASSERT_TRUE(ValuesAt(set, v, values));
        face.SetBSValues("eyes_big", 100 * values[0]);
        EXPECT_NEAR(*PositionFor(set, face), v, 1e-5) << v;
    }
    // The result is optional, and for these sets it is empty. Code that places a slider has to
    // test it before reading the value.
    EXPECT_FALSE(PositionFor({1, "", {"a"}, {1}, {1}}, face));
    EXPECT_FALSE(PositionFor({3, "", {"a"}, {1}, {1}}, face));
}

TEST_F(FaceBuilderDataTest, BaseFormsFollowTheGenderOfThePreset) {
    FaceOptions o;
    // The fourth field is the gender that selects the lists of a base form: 0 the male pair, 1 the
    // female pair, 2 both.
    o.Presets = {{"M", {}, {}, 0, "", ""}, {"F", {}, {}, 1, "", ""}, {"Both", {}, {}, 2, "", ""}};
    o.BaseForms = {{"Neutral", {}, {}, {}, {}},
                   {"One", {"a", "b"}, {0.4f, 0.2f}, {"b", "c"}, {0.6f, 1.0f}},
                   {"Two", {"d"}, {0.5f}, {"e"}, {0.5f}}};
    // The second list names shapes on meshes other than the face. Having b in both lets the test
    // see whether one call reaches each mesh.
    FakeFace face({"a", "b", "c", "d", "e"}, {"b"});
    FaceConfig config;
    FaceShapes shapes(o, config, face);

    // For gender 2 the male and female values are averaged, and a name absent from one list counts
    // as 0 there: a is 40 / 2 = 20, b is (20 + 60) / 2 = 40 and c is 100 / 2 = 50.
    config.preset = 2;
    shapes.SetFaceOption(1);
    EXPECT_EQ(face.Weights(), (std::map<std::string, float>{{"a", 20}, {"b", 40}, {"c", 50}}));
    EXPECT_EQ(face.Other("b"), 40) << "every mesh with the name";
    // Form 0 has no names, so the weights can only vanish because the form still stored in the
    // config is cleared before the new id replaces it.
    shapes.SetFaceOption(0);
    EXPECT_TRUE(face.Weights().empty());
    EXPECT_EQ(config.faceForm, 0);

    // Male, then a female preset: the next form clears the female names, the male weights stay.
    config.preset = 0;
    shapes.SetFaceOption(1);
    EXPECT_EQ(face.Weights(), (std::map<std::string, float>{{"a", 40}, {"b", 20}}));
    config.preset = 1;
    // Clearing goes by the gender at the time of the call. Form 1's female list holds b and c, so
    // b drops to 0, while a, found only in the male list, stays at 40.
    shapes.SetFaceOption(2);
    EXPECT_EQ(face.Weights(), (std::map<std::string, float>{{"a", 40}, {"e", 50}}));
    EXPECT_EQ(config.faceForm, 2);
    // No form has id 9, so e from form 2 is cleared and nothing takes its place.
    shapes.SetFaceOption(9);
    EXPECT_EQ(face.Weights(), (std::map<std::string, float>{{"a", 40}}));
    EXPECT_EQ(config.faceForm, 9) << "stored whatever the id";

    // A preset outside the list has no gender: no base form applies.
    config.preset = 7;
    EXPECT_EQ(shapes.GetGender(), -1);
    shapes.SetFaceOption(1);
    EXPECT_EQ(face.Weights(), (std::map<std::string, float>{{"a", 40}}));
    // The morph flag is looked at before the preset index: preset 7 is still outside the list, yet
    // the gender becomes 2.
    config.presetIsMorph = true;
    EXPECT_EQ(shapes.GetGender(), 2);
}

TEST_F(FaceBuilderDataTest, PartShapesReplaceTheirPredecessor) {
    const FaceOptions o = testing_support::SampleFaceOptions();
    FakeFace face({"nose_straight", "nose_long", "nose_narrow", "brows_straight"});
    FaceConfig config;
    FaceShapes shapes(o, config, face);
    shapes.SetFacePartOption(1, FacePart::Nose);
    EXPECT_EQ(face.Weights(), (std::map<std::string, float>{{"nose_long", 100}, {"nose_narrow", 50}}));
    EXPECT_EQ(config.noseOption, 1);
    // The face does have brows_straight, so its 0 below means that the form was not applied, not
    // that the name was missing. The option id is stored all the same.
    shapes.SetFacePartOption(0, FacePart::Eyebrows);
    EXPECT_EQ(config.eyebrowsOption, 0);
    EXPECT_EQ(face.GetBSValue("brows_straight"), 0) << "eyebrow shapes apply nothing";
    // Both names of option 1 must go before option 0 is applied. Otherwise nose_narrow would stay
    // at 50 under the straight nose.
    shapes.SetFacePartOption(0, FacePart::Nose);
    EXPECT_EQ(face.Weights(), (std::map<std::string, float>{{"nose_straight", 100}}));
    EXPECT_EQ(config.GetOptionID(FacePart::Hair), -1);
    EXPECT_EQ(config.GetOptionID(FacePart::None), -1);
}

TEST_F(FaceBuilderDataTest, AMorphPresetGivesWayToTheBlendedMorph) {
    // The lists run in parallel and the index is the morph id. Only morph 2 has an eyes shape here
    // and only morph 3 an eyelash shape.
    MorphTable table;
    for (int i = 0; i < 9; ++i) {
        table.morphNmaes.push_back("Morph " + std::to_string(i));
        table.morphBS.push_back("morph_" + std::to_string(i));
        table.morphBSEyes.push_back(i == 2 ? "morph_2_eyes" : "");
        table.morphBSEyelashes.push_back(i == 3 ? "morph_3_lashes" : "");
    }
    FakeFace face({"morph_2", "morph_2_eyes", "morph_3", "morph_5"}, {"morph_2_eyes", "morph_3_lashes"});
    FaceConfig config;
    FaceMorphs morphs(table, config, face);

    // The second argument is the weight of the blended morph, not of the preset: the preset gets
    // what is left, 1 - 0.25, or 75.
    morphs.ApplyMorphPreset(2, 0.25f);
    // ApplyMorphPreset did its work without these two fields. They are set here because the list
    // and the fading that follow read the preset from the config.
    config.presetIsMorph = true;
    config.preset = 2;
    EXPECT_EQ(face.Weights(), (std::map<std::string, float>{{"morph_2", 75}, {"morph_2_eyes", 75}}));
    EXPECT_EQ(morphs.ListedMorphs(), (std::vector<int64_t>{0, 1, 3, 4, 5, 6, 7, 8})) << "the preset is not offered";

    // The two weights share 100: at 0.6 morph 3 takes 60 and the preset falls from 75 to 40.
    morphs.SetMorphWeight(3, 0.6f);
    EXPECT_FLOAT_EQ(face.GetBSValue("morph_2"), 40) << "the preset fades as the blended morph rises";
    EXPECT_FLOAT_EQ(face.GetBSValue("morph_3"), 60);
    EXPECT_FLOAT_EQ(face.Other("morph_3_lashes"), 60) << "eyelashes off the face";
    morphs.UndoMorphPreset();
    EXPECT_EQ(face.GetBSValue("morph_2"), 0);
    EXPECT_EQ(face.Other("morph_2_eyes"), 0);

    config.presetIsMorph = false;
    EXPECT_EQ(morphs.ListedMorphs().size(), 9u);
    morphs.SetMorphWeight(5, 1);
    // An id outside the table changes nothing, and morph_5 keeps the 100 it was given just before.
    morphs.SetMorphWeight(42, 1);
    EXPECT_EQ(face.GetBSValue("morph_5"), 100);
    EXPECT_TRUE(MorphTable::DropsTextures(7) && MorphTable::DropsTextures(8) && !MorphTable::DropsTextures(6));
}

// Option entries as the grid records them and slider entries as the slider panel does.
class HistoryTest : public FaceBuilderDataTest {
protected:
    // The snapshot and the previous option have to be read before SetFacePartOption, which
    // overwrites both the weights and the stored id. The new option is read back from the config,
    // so the entry holds what was really stored.
    void Choose(FacePart part, int64_t id) {
        AvatarHistoryAction a;
        a.facePart = part;
        a.before = face.GetAllFaceBS();
        a.prevOption = config.GetOptionID(part);
        shapes.SetFacePartOption(id, part);
        a.option = config.GetOptionID(part);
        a.after = face.GetAllFaceBS();
        history.RecordAction(std::move(a));
    }
    // The option fields keep their defaults, and stepping over such an entry moves only weights.
    void Slide(FacePart part, const std::string& name, float weight) {
        AvatarHistoryAction a;
        a.facePart = part;
        a.before = face.GetAllFaceBS();
        face.SetBSValues(name, weight);
        a.after = face.GetAllFaceBS();
        history.RecordAction(std::move(a));
    }

    FaceOptions options = testing_support::SampleFaceOptions();
    FakeFace face{{"nose_straight", "nose_long", "nose_narrow", "nose_wide", "lips_thin"}};
    FaceConfig config;
    // Built from references to the three members above, so it has to be declared after them.
    FaceShapes shapes{options, config, face};
    AvatarHistory history;
    std::vector<std::pair<bool, bool>> buttons;
};

TEST_F(HistoryTest, StepsRestoreTheStateBeforeAndAfterEachEdit) {
    history.onChanged = [&](bool u, bool r) { buttons.emplace_back(u, r); };
    std::vector<std::pair<FacePart, int64_t>> restored;
    history.onOptionRestored = [&](FacePart p, int64_t o) { restored.emplace_back(p, o); };
    // Begin stores the starting weights as entry 0. The first edit becomes step 1, and undo stops
    // at 0.
    history.Begin(face.GetAllFaceBS());
    EXPECT_EQ(buttons.back(), std::make_pair(false, false)) << "the base alone: both inactive";

    const auto base = face.Weights();
    Choose(FacePart::Nose, 1);
    const auto afterOption = face.Weights();
    Slide(FacePart::Nose, "nose_wide", 60);
    const auto afterSlide = face.Weights();
    EXPECT_EQ(buttons.back(), std::make_pair(true, false));

    history.Undo(face, config);
    EXPECT_EQ(face.Weights(), afterOption) << "undoing a slider takes its drag back";
    EXPECT_EQ(config.noseOption, 1) << "a slider step leaves the option";
    history.Undo(face, config);
    EXPECT_EQ(face.Weights(), base);
    EXPECT_EQ(config.noseOption, 0);
    EXPECT_EQ(buttons.back(), std::make_pair(false, true));
    history.Undo(face, config);
    EXPECT_EQ(history.currentStep(), 0u) << "the base is never undone";

    history.Redo(face, config);
    EXPECT_EQ(face.Weights(), afterOption) << "redoing an option puts its shape back";
    EXPECT_EQ(config.noseOption, 1);
    history.Redo(face, config);
    EXPECT_EQ(face.Weights(), afterSlide);
    EXPECT_EQ(buttons.back(), std::make_pair(true, false));
    // Four steps were taken but only two are reported: the undo and the redo of the option. Slider
    // steps do not raise onOptionRestored.
    EXPECT_EQ(restored, (std::vector<std::pair<FacePart, int64_t>>{{FacePart::Nose, 0}, {FacePart::Nose, 1}}));

    // A colour entry is stepped over without changes; a short snapshot is applied over its length.
    AvatarHistoryAction colour;
    colour.facePart = FacePart::Lips;
    colour.color = "FF0000";
    colour.option = 1;
    history.RecordAction(colour);
    AvatarHistoryAction shortOne;
    shortOne.facePart = FacePart::Lips;
    shortOne.before = {0, 0};
    shortOne.after = {0, 0};
    history.RecordAction(shortOne);
    // The short entry covers only the first two names, so nose_straight and nose_long become 0
    // while nose_narrow and nose_wide keep 50 and 60. The second undo passes the colour entry,
    // whose option 1 never reaches lipsOption.
    history.Undo(face, config);
    history.Undo(face, config);
    EXPECT_EQ(history.currentStep(), 2u);
    EXPECT_EQ(face.Weights(), (std::map<std::string, float>{{"nose_narrow", 50}, {"nose_wide", 60}}));
    EXPECT_EQ(config.lipsOption, 0);
}

TEST_F(HistoryTest, RecordingDropsTheRedoTailAndANewHeadStartsEmpty) {
    history.onChanged = [&](bool u, bool r) { buttons.emplace_back(u, r); };
    history.Begin(face.GetAllFaceBS());
    for (int i = 0; i < 4; ++i) Slide(FacePart::Nose, "nose_wide", 10.0f * (i + 1));
    ASSERT_EQ(history.actions().size(), 5u);
    for (int i = 0; i < 3; ++i) history.Undo(face, config);
    EXPECT_EQ(history.currentStep(), 1u);
    // Three undos lead from step 4 to step 1, with nose_wide back at 10. Recording now drops
    // entries 2 to 4 and appends one, which leaves the base, the first slide and this choice.
    Choose(FacePart::Lips, 0);
    EXPECT_EQ(history.actions().size(), 3u);
    EXPECT_EQ(history.currentStep(), 2u);
    EXPECT_EQ(buttons.back(), std::make_pair(true, false));
    EXPECT_EQ(face.GetBSValue("nose_wide"), 10);

    history.Clear();
    EXPECT_EQ(buttons.back(), std::make_pair(false, false));
    // With the entries gone, both calls must do nothing. Replaying one would change lips_thin,
    // which the last choice left at 100.
    history.Undo(face, config);
    history.Redo(face, config);
    EXPECT_EQ(face.GetBSValue("lips_thin"), 100) << "nothing of the old head is replayed";
}

}  // namespace

namespace {
using namespace Velmorant::Avatars;

TEST(TexturePackNamesTest, SlotsNamesAndAddresses) {
    // Letter case is ignored, and when several words match, ambient occlusion wins over specular
    // and specular over normal. The short "ao" needs an underscore on both sides, so skin_ao.png
    // has no slot.
    struct SlotCase {
        const char* file;
        std::optional<PresetSlot> slot;
    } slots[] = {
        {"Face_BaseColor.png", PresetSlot::BaseColor}, {"skin_AO_map.png", PresetSlot::AmbientOcclusion},
        {"skin_ao.png", std::nullopt},                  {"spec_normal.png", PresetSlot::Specular},
        {"Normal.PNG", PresetSlot::Normal},             {"readme.txt", std::nullopt},
        {"a_ao_spec.png", PresetSlot::AmbientOcclusion},
    };
    for (const auto& c : slots) EXPECT_EQ(PresetTextureSlot(c.file), c.slot) << c.file;

    // Refused are empty and dot-only names, both kinds of slash, control characters and bytes that
    // are not UTF-8. Two dots inside a longer name are accepted.
    for (const char* bad : {"", ".", "..", "a/b", "a\\b", "tab\there", "\xff\xfe"}) EXPECT_FALSE(IsSafeSetName(bad)) << bad;
    for (const char* good : {"mira rose", "Élodie", "a..b"}) EXPECT_TRUE(IsSafeSetName(good)) << good;

    // A space becomes a plus sign, and other reserved characters become percent codes, the percent
    // sign included. É is two bytes in UTF-8, hence %C3%89. The extension is added in plain form.
    EXPECT_EQ(SetArchiveUrlName("mira rose"), "mira+rose.zip");
    EXPECT_EQ(SetArchiveUrlName("a&b?c#d%"), "a%26b%3Fc%23d%25.zip");
    EXPECT_EQ(SetArchiveUrlName("Élo"), "%C3%89lo.zip");
}

}  // namespace

namespace {
TEST(PackVersionsTest, OnlyAnObjectWithAnIntegerPreviewsVersionReads) {
    std::string error;
    // Only PreviewsVersion decides whether the text is accepted: the other version has the wrong
    // type here and the parse still succeeds.
    auto v = Velmorant::Avatars::ParseVersions(R"({"PreviewsVersion": 3, "PresetTexturesVersion": "x"})", &error);
    ASSERT_TRUE(v) << error;
    EXPECT_EQ(v->PreviewsVersion, 3);
    // A fraction, a quoted number, a number beyond the 32-bit range and a key in another case are
    // each refused, not rounded, converted or cut.
    for (const char* bad : {"", "[3]", "3", "{}", R"({"PreviewsVersion": "3"})", R"({"PreviewsVersion": 3.5})",
                            R"({"PreviewsVersion": 99999999999})", R"({"previewsVersion": 3})", "{bad"})
        EXPECT_FALSE(Velmorant::Avatars::ParseVersions(bad, &error)) << bad;
}
}  // namespace
