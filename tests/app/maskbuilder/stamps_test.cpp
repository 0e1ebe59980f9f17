/*
 * Covers the mask builder's stamps from the text of their list to the painted layer. The first two
 * tests call plain functions on file names and list text; the others tap through the loaded camera
 * scene and read back pixels or component state. The fixture opens the builder anew for each test,
 * and its Tap runs one frame afterwards so that an effect can be checked at once. Stamps land on
 * layer 1 of the DrawViewChanger, which the tests read and clear.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/scenes/scenes.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/data/paths.h"
#include "engine/gui/ui_driver.h"
#include "maskbuilder/head/draw_view_changer.h"
#include "maskbuilder/stamps/stamp_mode_button.h"
#include "maskbuilder/stamps/stamp_panel_controller.h"
#include "maskbuilder/stamps/stamp_tile.h"
#include "maskbuilder/stamps/stamps_data.h"
#include "platform/ar/ar_availability.h"
#include "shell/side_panel/side_panel_controller.h"
#include "support/engine_fixture.h"

using namespace engine;
using MasksBuilder::StampResourceName;
using platform::ar::ARAvailability;
using platform::ar::ARSessionState;

namespace {
const std::string kCanvas = "MaskBuilderCanvas/";

// In "a.pngb.png" both ".png" parts go, not just the last, which leaves "ab". A subfolder is kept,
// while an absolute path, a "..", a backslash or a name with nothing left gives none.
TEST(StampNamesTest, FileNamesBecomeResourceNamesOrNone) {
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"star.png", "star"},         {"a.pngb.png", "ab"},  {"sub/x.png", "sub/x"},
        {"", std::nullopt},           {".png", std::nullopt}, {"/etc/passwd", std::nullopt},
        {"../x.png", std::nullopt},   {"a/../../x", std::nullopt}, {"a\\b.png", std::nullopt}};
    for (const auto& [file, name] : cases) EXPECT_EQ(StampResourceName(file), name) << file;
}

TEST(StampListTest, ReadsByNameAndGivesAnEmptyListForBadText) {
    // The members stand out of order and two unknown ones are mixed in, so a reader that went by
    // position would fail here.
    auto data = MasksBuilder::ParseStampsData(
        std::string(R"({"stamps":[{"texturePath":"b.png","extra":1,"name":"b"},{"name":"c"}],"other":true})"));
    ASSERT_EQ(data.stamps.size(), 2u);
    EXPECT_EQ(data.stamps[0].name, "b");
    EXPECT_EQ(data.stamps[0].texturePath, "b.png");
    EXPECT_EQ(data.stamps[1].previewPath, "") << "missing members stay empty";
    EXPECT_TRUE(MasksBuilder::ParseStampsData(std::nullopt).stamps.empty());
    EXPECT_TRUE(MasksBuilder::ParseStampsData(std::string("[1,2")).stamps.empty());
}

// The builder of the camera scene, on its stamp panel.
class StampPanelTest : public testing_support::EngineTest {
protected:
    StampPanelTest() {
        Paths::SetDataPath(OSTREL_ASSETS_DIR);  // the bundled stamps
        ARAvailability::ConfigureDevice(ARSessionState::Ready, 3);
        ARAvailability::Reset();
        app::scenes::RegisterBuildScenes();
        SceneManager::LoadScene(0);
        Frames(10);
        GameObject::FindObjectOfType<NewUI::SIdePanelController>(true)->SpawnButtons(
            NewUI::SIdePanelController::PanelMode::Masks);
        Frames(2);
        // EXPECT, since the ASSERT macros return from the function and a constructor does not
        // allow that. A failed tap is reported, but the setup goes on and panel may stay null.
        EXPECT_TRUE(UiDriver::Tap(eng(), "ComplexRecordingPanel/SidePanel/CreateMask"));
        Frames(2);
        panel = GameObject::FindObjectOfType<MasksBuilder::StampPanelController>(true);
    }
    // The path is static and outlives the fixture, so it is emptied for the tests that follow.
    ~StampPanelTest() override { Paths::SetDataPath({}); }
    bool Tap(const std::string& path) {
        const bool tapped = UiDriver::Tap(eng(), kCanvas + path);
        Frames(1);
        return tapped;
    }
    // The stamp layer at the upper lip.
    Color32 Lip() {
        const PaintableTexture& layer = *GameObject::FindObjectOfType<MaskBuilder::DrawViewChanger>()->GetPaintableTexture(1);
        // The position is a share of the layer's size, cut down to whole pixels: on a layer of 512
        // by 512 it is (256, 184), from 0.36 * 512 = 184.32.
        return Color32(layer.Current()->GetPixel(static_cast<int>(0.5f * layer.width), static_cast<int>(0.36f * layer.height)));
    }
    MasksBuilder::StampPanelController* panel = nullptr;
};

// Steps: a swatch ("Sample-<i>"), a kind, undo, or "reopen" (done, then the stamp tab again).
struct RecolourCase {
    const char* what;
    std::vector<std::string> steps;
    char lips;       // the lip colour at the end: 'r', 'g', 'b', or '-' for none
    char afterUndo;  // after one more undo
};

// The extra undo tells a replacement from a second stamp on top: red lips turned blue must be gone
// after one undo, where two stacked stamps would show red again. In the fourth case the lips are
// stamped anew after reopening, so there the undo does bring the saved red back.
TEST_F(StampPanelTest, ARecolourReplacesTheLastStampOnly) {
    const std::map<std::string, std::string> taps = {{"red", "ColorPanel/Sample-1"},   {"blue", "ColorPanel/Sample-4"},
                                                     {"green", "ColorPanel/Sample-5"}, {"lips", "StampPanel/Kinds/Lips"},
                                                     {"undo", "UndoRedo/Undo"}};
    // In the second case the undo has already taken the red lips away, so green must paint without
    // undoing first. In the last one blue finds no stamp of this opening to replace; the saved red
    // stays, yet one undo still removes it.
    const RecolourCase cases[] = {
        {"red lips turned blue", {"red", "lips", "blue"}, 'b', '-'},
        {"after a manual undo nothing is undone twice", {"red", "lips", "undo", "green"}, 'g', '-'},
        {"a colour before any stamp paints nothing", {"blue"}, '-', '-'},
        {"the lips again on a second opening", {"red", "lips", "reopen", "blue", "lips"}, 'b', 'r'},
        {"a colour on a second opening keeps the saved lips", {"red", "lips", "reopen", "blue"}, 'r', '-'},
    };
    // The limits are loose so that blending and rounding do not matter. No case expects '?', so an
    // odd mixture fails instead of passing as a near match.
    auto colour = [](Color32 c) {
        if (c.a < 100) return '-';
        if (c.r > 180 && c.g < 90 && c.b < 90) return 'r';
        if (c.g > 120 && c.r < 90 && c.b < 120) return 'g';
        if (c.b > 180 && c.r < 90) return 'b';
        return '?';
    };
    for (const RecolourCase& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Tap("TabBar/Stamp"));
        for (const std::string& step : c.steps) {
            if (step == "reopen") {
                ASSERT_TRUE(Tap("StampPanel/Done"));
                ASSERT_TRUE(Tap("TabBar/Stamp"));
            } else {
                // at() throws on a step missing from the map, so a misspelt step cannot pass as
                // one that does nothing.
                ASSERT_TRUE(Tap(taps.at(step))) << step;
            }
        }
        EXPECT_EQ(colour(Lip()), c.lips);
        // With nothing to undo the button may be hidden; the layer is then compared as it is.
        if (UiDriver::Find(kCanvas + "UndoRedo/Undo")->activeInHierarchy()) Tap("UndoRedo/Undo");
        EXPECT_EQ(colour(Lip()), c.afterUndo);
        // Back to an empty stamp layer for the next case.
        ASSERT_TRUE(Tap("EditorBar/Cancel"));
        GameObject::FindObjectOfType<MaskBuilder::DrawViewChanger>()->ClearPaintableTexture(1);
    }
}

// The tattoo list: two stamps over four tiles fill two and hide two; a chosen tattoo closes the list.
TEST_F(StampPanelTest, TheTattooListFillsItsTilesAndClosesOnAChoice) {
    ASSERT_TRUE(Tap("TabBar/Stamp"));
    ASSERT_TRUE(Tap("StampPanel/Kinds/Tattoo"));
    ASSERT_EQ(panel->tiles().size(), 2u) << "the bundled list";
    MasksBuilder::StampsData four;
    four.stamps.resize(4);
    panel->ShowStamps(four);
    ASSERT_EQ(panel->tiles().size(), 4u);
    panel->ShowStamps(panel->tatoos2);
    int shown = 0;
    for (const auto& tile : panel->tiles()) shown += tile->gameObject().activeSelf() ? 1 : 0;
    EXPECT_EQ(shown, 2);
    const auto& bundled = panel->tatoos2.stamps;
    const auto star = std::find_if(bundled.begin(), bundled.end(), [](const auto& s) { return s.name == "star"; });
    ASSERT_NE(star, bundled.end());
    // Tiles stand in the order of the list, so the star's index in the data is also its tile's
    // index.
    auto& tile = *panel->tiles()[star - bundled.begin()];
    EXPECT_TRUE(tile.image->sprite()) << "the preview shows";
    // The choice empties the tile list, so the tile reference must not be used after this call.
    tile.SelectStamp();
    EXPECT_FALSE(panel->stampsPanelHolder->activeSelf());
    EXPECT_TRUE(panel->tiles().empty());
    const PaintableTexture& layer = *GameObject::FindObjectOfType<MaskBuilder::DrawViewChanger>()->GetPaintableTexture(1);
    EXPECT_GT(Color32(layer.Current()->GetPixel(static_cast<int>(0.74f * 512), static_cast<int>(0.45f * 512))).a, 200)
        << "the star sits on the cheek";
}

// A kind's swatch opens the colour dialog at its colour; an accepted colour becomes the swatch's, a
// cancelled one leaves it. Pressing the kind selects it; the release announces it.
TEST_F(StampPanelTest, AKindsSwatchTakesTheColourAcceptedInTheDialog) {
    ASSERT_TRUE(Tap("TabBar/Stamp"));
    auto* lips = UiDriver::Find(kCanvas + "StampPanel/Kinds/Lips")->GetComponent<MasksBuilder::StampModeButton>();
    ASSERT_NE(lips, nullptr);
    EXPECT_EQ(lips->Color(), (Color32{255, 255, 255, 255}));
    ASSERT_TRUE(Tap("StampPanel/Kinds/LipsColour"));
    ASSERT_TRUE(UiDriver::Find(kCanvas + "ColorDialog")->activeInHierarchy());
    // A colour is chosen before the cancel so that there is a change to throw away.
    ASSERT_TRUE(Tap("ColorDialog/Box/Choice-4"));
    ASSERT_TRUE(Tap("ColorDialog/Box/Cancel"));
    EXPECT_FALSE(UiDriver::Find(kCanvas + "ColorDialog")->activeInHierarchy());
    EXPECT_EQ(lips->Color(), (Color32{255, 255, 255, 255})) << "cancelled";
    ASSERT_TRUE(Tap("StampPanel/Kinds/LipsColour"));
    ASSERT_TRUE(Tap("ColorDialog/Box/Choice-4"));
    ASSERT_TRUE(Tap("ColorDialog/Box/OK"));
    EXPECT_EQ(lips->Color(), Color32(Color(0.15f, 0.35f, 0.95f, 1)));
    EXPECT_FALSE(UiDriver::Find(kCanvas + "ColorDialog")->activeInHierarchy());

    int announced = 0;
    lips->OnStampModeButtonSelected.Add([&](MasksBuilder::StampModeButton* b) { announced += b == lips; });
    ASSERT_TRUE(Tap("StampPanel/Kinds/Lips"));
    EXPECT_EQ(announced, 1);
    // The tap holds both press and release, so the selection made by the press has been dropped
    // again by now.
    EXPECT_FALSE(lips->isSelected);
}

}  // namespace
