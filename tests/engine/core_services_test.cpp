/*
 * Exercises small engine services through their public calls: URL escaping, the seeded random
 * source, the quality level list, and loading pictures and texts by resource name. The URL test
 * needs no engine state; the others run on the engine fixture, whose root() gives a folder to
 * fill. The two resource tests point the data path at a package folder there, write files under
 * Resources, load them by name without extension, and clear the data path at the end because it is
 * shared static state. In the quality test each step starts from the level the previous one left.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "engine/core/quality_settings.h"
#include "engine/core/random.h"
#include "engine/data/files.h"
#include "engine/data/paths.h"
#include "engine/gfx/image_codec.h"
#include "engine/gfx/resources.h"
#include "engine/gfx/texture2d.h"
#include "engine/net/web_form.h"
#include "support/engine_fixture.h"

namespace {
namespace fs = std::filesystem;
using testing_support::EngineTest;

// Decoding is a single pass: in "%2541" the "%25" becomes "%" and the following "41" is not looked
// at again. A "+" stays a plus, and an incomplete or non-hex escape is copied through unchanged.
TEST(UnEscapeURL, DecodesEachEscapeOnceAndKeepsMalformedOnes) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"a%20b", "a b"},          {"%41%42", "AB"},     {"%2541", "%41"},  // once only
        {"100%", "100%"},          {"%4", "%4"},         {"%zz1", "%zz1"},
        {"a+b", "a+b"},            {"%c3%a9", "\xc3\xa9"}, {"?image_id%3D7", "?image_id=7"},
    };
    for (const auto& c : cases) EXPECT_EQ(engine::UnEscapeURL(c.in), c.out) << c.in;
    EXPECT_EQ(engine::UnEscapeURL(engine::EscapeURL("x y/é?&")), "x y/é?&");
}

class CoreServicesTest : public EngineTest {};

TEST_F(CoreServicesTest, SeededRandomRepeatsAndStaysInRange) {
    auto draw = [] {
        std::vector<float> values;
        for (int i = 0; i < 50; ++i) values.push_back(engine::Random::value());
        return values;
    };
    engine::Random::InitState(7);
    auto first = draw();
    // Seeding again with the same number must restart the sequence, so the next 50 values equal
    // the first 50 bit for bit.
    engine::Random::InitState(7);
    EXPECT_EQ(draw(), first);
    for (int i = 0; i < 1000; ++i) {
        float v = engine::Random::value();
        ASSERT_GE(v, 0.f);
        ASSERT_LE(v, 1.f);
        // The float overload takes its bounds in either order and may return both ends.
        float r = engine::Random::Range(3.f, -2.f);
        ASSERT_GE(r, -2.f);
        ASSERT_LE(r, 3.f);
        // The int overload leaves out its upper bound, so only 4, 5 and 6 may come back.
        int n = engine::Random::Range(4, 7);
        ASSERT_GE(n, 4);
        ASSERT_LT(n, 7);
    }
    // Equal int bounds leave nothing below the upper one; the bound itself is returned.
    EXPECT_EQ(engine::Random::Range(5, 5), 5);
}

TEST_F(CoreServicesTest, QualityLevelsSelectTheirPipelineAndIgnoreOthers) {
    ASSERT_EQ(engine::QualitySettings::names(), (std::vector<std::string>{"Low", "Medium", "High"}));
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 2);
    engine::QualitySettings::SetQualityLevel(0, true);
    EXPECT_EQ(engine::QualitySettings::renderPipelineName(), "LowQualityPipeline");
    // With three levels the valid indices are 0 to 2. Both 3 and -1 are ignored rather than
    // clamped, which would have given 2 for the first.
    engine::QualitySettings::SetQualityLevel(3);
    engine::QualitySettings::SetQualityLevel(-1);
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 0);
    engine::QualitySettings::SetQualityLevel(1, false);
    EXPECT_EQ(engine::QualitySettings::renderPipelineName(), "MediumQualityPipeline");
}

TEST_F(CoreServicesTest, ResourcesLoadPicturesByNameInsideTheirFolderOnly) {
    const fs::path data = root() / "package";
    engine::Paths::SetDataPath(data);
    fs::create_directories(data / "Resources/Masks/Stamps");
    engine::Texture2D picture(3, 2);
    ASSERT_TRUE(engine::files::WriteFileAtomic(data / "Resources/Masks/Stamps/star.png", engine::EncodeToPNG(picture)));
    ASSERT_TRUE(engine::files::WriteFileAtomic(data / "outside.png", engine::EncodeToPNG(picture)));
    ASSERT_TRUE(engine::files::WriteFileAtomic(data / "Resources/broken.png", std::string_view("not a picture")));
    // The link points at a valid picture, so a null result for "linked" comes from where it leads
    // and not from a decoding error.
    fs::create_symlink(data / "outside.png", data / "Resources/linked.png");

    auto* star = engine::Resources::Load<engine::Texture2D>("Masks/Stamps/star");
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(star->width(), 3);
    // The asset is named after the whole requested path, not just the last part.
    EXPECT_EQ(star->name(), "Masks/Stamps/star");
    for (const char* name : {"Masks/Stamps/none", "../outside", "linked", "broken", "", "/etc/passwd"})
        EXPECT_EQ(engine::Resources::Load<engine::Texture2D>(name), nullptr) << name;
    engine::Paths::SetDataPath({});
}

TEST_F(CoreServicesTest, ResourcesLoadTextsOfJsonOrTxtUpToOneMebibyte) {
    const fs::path data = root() / "package";
    engine::Paths::SetDataPath(data);
    fs::create_directories(data / "Resources/Masks/Stamps");
    ASSERT_TRUE(engine::files::WriteFileAtomic(data / "Resources/Masks/Stamps/stamps.json", std::string_view("{\"stamps\":[]}")));
    ASSERT_TRUE(engine::files::WriteFileAtomic(data / "Resources/notes.txt", std::string_view("hello")));
    // One byte over the limit is refused while exactly the limit, in edge.json below, still loads.
    ASSERT_TRUE(engine::files::WriteFileAtomic(data / "Resources/big.json",
                                               std::string(engine::Resources::kMostTextBytes + 1, ' ')));
    ASSERT_TRUE(engine::files::WriteFileAtomic(data / "Resources/edge.json",
                                               std::string(engine::Resources::kMostTextBytes, ' ')));
    ASSERT_TRUE(engine::files::WriteFileAtomic(data / "outside.json", std::string_view("{}")));
    fs::create_symlink(data / "outside.json", data / "Resources/linked.json");

    EXPECT_EQ(engine::Resources::LoadText("Masks/Stamps/stamps"), "{\"stamps\":[]}");
    EXPECT_EQ(engine::Resources::LoadText("notes"), "hello");
    EXPECT_EQ(engine::Resources::LoadText("edge")->size(), engine::Resources::kMostTextBytes);
    for (const char* name : {"big", "../outside", "linked", "none", "", "/etc/hostname"})
        EXPECT_EQ(engine::Resources::LoadText(name), std::nullopt) << name;
    engine::Paths::SetDataPath({});
}

}  // namespace
