/*
 * Builds small screens with known layout faults and checks that the interface check reports
 * exactly those, then runs the same check as a scenario step. The first test goes through a table
 * of screens, each built under a shared canvas, checked after one frame and destroyed before the
 * next. Screens without a fault sit beside the faulty ones to mark where a rule must stay silent.
 * The second test drives scenario runners and looks at their result and the pictures they leave on
 * disk.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/scenario/interface_check.h"
#include "app/scenario/scenario.h"
#include "app/scenario/scenario_runner.h"
#include "app/scenes/ui_build.h"
#include "engine/core/game_object.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/render_texture.h"
#include "engine/gui/canvas.h"
#include "engine/gui/event_system.h"
#include "engine/gui/image.h"
#include "engine/gui/rect_transform.h"
#include "engine/gui/selectable.h"
#include "engine/gui/text.h"
#include "support/engine_fixture.h"

using namespace engine;
namespace ui = app::scenes::ui;

namespace {
// The canvas and event system stay for the whole test; screens are added beneath the canvas.
class InterfaceCheckTest : public testing_support::EngineTest {
protected:
    InterfaceCheckTest() {
        GameObject::Create("EventSystem").AddComponent<EventSystem>();
        canvas_ = &CreateUIObject("Canvas");
        canvas_->AddComponent<Canvas>();
    }
    GameObject& canvas() { return *canvas_; }
    GameObject* canvas_ = nullptr;
};

// Puts all reported faults into the message of a failed count, one per line; without it only the
// two numbers would show.
std::string Joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const auto& l : lines) all += l + "\n";
    return all;
}
}  // namespace

// Each screen has one fault, which the check names; the same screen without it passes.
TEST_F(InterfaceCheckTest, NamesEachFaultOfAScreen) {
    // Each entry of faults is a part of the reported line, in the order of the report. The number
    // of faults must match too, so an extra one fails the case.
    struct Case {
        const char* what;
        std::function<void(GameObject&)> build;
        std::vector<std::string> faults;  // none: passes
    };
    const std::vector<Case> cases{
        {"labelled controls apart",
         [](GameObject& c) {
             ui::MakeButton("Ok", c, "OK", 0.3f, 0.5f);
             ui::IconButton("Close", c, ui::Icon::Close, 0.7f, 0.5f);
         },
         {}},
        {"a bare rectangle",
         [](GameObject& c) {
             auto& go = ui::Place(ui::Ui("Blank", c), 0.5f, 0.5f, 300, 120);
             go.AddComponent<Image>();
             go.AddComponent<Button>();
         },
         {"Canvas/Blank: shows no label or icon"}},
        {"one control over another",
         [](GameObject& c) {
             // The later sibling is drawn on top, so Under is the one reported. The centres are
             // only 0.02 of the width apart, which leaves Under's centre beneath Over.
             ui::MakeButton("Under", c, "Under", 0.5f, 0.5f);
             ui::MakeButton("Over", c, "Over", 0.52f, 0.5f);
         },
         {"Canvas/Under: covered at its centre by Canvas/Canvas/Over"}},
        {"controls over each other's edges",
         [](GameObject& c) {
             // A quarter of the width apart, the buttons share an edge strip but neither centre is
             // covered, which gives the milder overlap message.
             ui::MakeButton("Left", c, "Left", 0.3f, 0.5f);
             ui::MakeButton("Right", c, "Right", 0.55f, 0.5f);
         },
         {"Canvas/Left: overlaps Canvas/Canvas/Right"}},
        {"half off the screen",
         [](GameObject& c) { ui::MakeButton("Edge", c, "Edge", 1.0f, 0.5f); }, {"Canvas/Edge: reaches off the screen"}},
        {"a swatch stuck to the screen's side, a bar across the screen",
         [](GameObject& c) {
             // On a screen 1080 wide, like the bar, the swatch is centred at 1036.8 and ends at
             // 1076.8, 3.2 short of the edge. The bar reaches both sides and must not be reported.
             ui::IconButton("Last", c, ui::Icon::Add, 0.96f, 0.5f, 80);
             ui::MakeButton("Bar", c, "Bar", 0.5f, 0.2f, 1080);
         },
         {"Canvas/Last: touches the screen's edge (right)"}},
        {"tiny text",
         [](GameObject& c) { ui::Label("Tip", c, 0.5f, 0.5f, "hello").SetFontSize(14); }, {"Canvas/Tip: text 'hello' is 14 px"}},
        {"an unplaced rectangle",
         [](GameObject& c) { ui::Ui("Loose", c).AddComponent<Image>().color = Color{0, 0, 0, 0.5f}; },
         {"Canvas/Loose: keeps the engine's default 100x100 rectangle"}},
        {"texts over each other",
         [](GameObject& c) {
             // The expected line holds just the first 24 characters of the hint: long texts are
             // cut in the report.
             ui::Label("Hint", c, 0.5f, 0.5f, "Point the camera at the floor");
             ui::Label("Caption", c, 0.5f, 0.505f, "Objects");
         },
         {"Canvas/Hint: text 'Point the camera at the ' overlaps 'Objects' of Canvas/Canvas/Caption"}},
        {"a text under an opaque panel with a text",
         [](GameObject& c) {
             // The sheet is made after the label and hides it, so the title at the same spot
             // doesn't count as an overlap.
             ui::Label("Under", c, 0.5f, 0.5f, "Behind the sheet");
             auto& sheet = ui::Fill(ui::Ui("Sheet", c));
             ui::style::Background(sheet, ui::style::Palette::kScreen, 0);
             ui::Label("Title", sheet, 0.5f, 0.5f, "On the sheet");
         },
         {}},
        {"a picture over a control's label",
         [](GameObject& c) {
             ui::MakeButton("Add", c, "Add", 0.5f, 0.5f);
             // With raycastTarget off the picture lets taps through, so the button still works;
             // the fault is only that its label can't be seen.
             ui::Place(ui::Ui("Picture", c), 0.55f, 0.52f, 300, 300).AddComponent<Image>().raycastTarget = false;
         },
         {"Canvas/Add: its label or icon is covered by Canvas/Canvas/Picture"}},
        {"a picture under a control, a ring around its label and a faint shade over it",
         [](GameObject& c) {
             // Three pictures that must not count as covering: one made before the button and so
             // beneath it, a ring whose middle is open, and a shade at alpha 0.4 that the label
             // shows through.
             ui::Place(ui::Ui("Under", c), 0.5f, 0.5f, 600, 600).AddComponent<Image>().raycastTarget = false;
             ui::MakeButton("Add", c, "Add", 0.5f, 0.5f);
             auto& ring = ui::Place(ui::Ui("Ring", c), 0.5f, 0.5f, 320, 320).AddComponent<Image>();
             ring.SetSprite(ui::style::RingSprite(320, 12));
             ring.raycastTarget = false;
             auto& shade = ui::Place(ui::Ui("Shade", c), 0.5f, 0.5f, 400, 400).AddComponent<Image>();
             shade.color = Color{0, 0, 0, 0.4f};
             shade.raycastTarget = false;
         },
         {}},
        {"a card that takes taps over half a control's icon",
         [](GameObject& c) {
             // At a width of 1080 the icon spans 19.6 to 131.6 and the card starts at 540 - 450 =
             // 90. The icon's centre at 75.6 stays free, so this is reported as a covered icon and
             // not as a covered centre.
             ui::IconButton("Back", c, ui::Icon::Back, 0.07f, 0.5f, 112);
             auto& card = ui::Place(ui::Ui("Card", c), 0.5f, 0.5f, 900, 300);
             ui::style::PanelLook(card);
             ui::MakeButton("Ok", card, "OK", 0.5f, 0.5f, 300, 120);
         },
         {"Canvas/Back: its label or icon is covered by Canvas/Canvas/Card"}},
        {"a modal card over a screen-wide shade that takes the taps",
         [](GameObject& c) {
             ui::IconButton("Back", c, ui::Icon::Back, 0.07f, 0.5f, 112);
             // The same button and card as above, but the card sits in a shade that fills the
             // screen. What lies behind such a shade is out of use, so the covered icon is no
             // fault.
             auto& shade = ui::Fill(ui::Ui("Shade", c));
             shade.AddComponent<Image>().color = Color{0, 0, 0, 0.5f};
             auto& card = ui::Place(ui::Ui("Card", shade), 0.5f, 0.5f, 900, 300);
             ui::style::PanelLook(card);
             ui::MakeButton("Ok", card, "OK", 0.5f, 0.5f, 300, 120);
         },
         {}},
        {"a control under an opaque panel",
         [](GameObject& c) {
             // Without the panel this button would be reported for having no label or icon; fully
             // hidden, it isn't.
             ui::Place(ui::Ui("Blank", c), 0.5f, 0.5f, 300, 120).AddComponent<Button>();
             ui::style::Background(ui::Fill(ui::Ui("Panel", c)), ui::style::Palette::kScreen, 0);
         },
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The screen is itself named Canvas under the fixture's canvas, so full paths begin with
        // Canvas/Canvas. The expected texts start at the second part, which works because they are
        // searched for within the line.
        auto& screen = ui::Fill(ui::Ui("Canvas", canvas()));
        c.build(screen);
        // One frame lets the new objects start and be laid out before they are measured.
        Frames(1);
        const auto faults = app::CheckInterface();
        ASSERT_EQ(faults.size(), c.faults.size()) << Joined(faults);
        for (size_t i = 0; i < faults.size(); ++i) EXPECT_NE(faults[i].find(c.faults[i]), std::string::npos) << faults[i];
        // Removed at once rather than at the end of the frame, so the next case isn't checked
        // together with this screen.
        Object::DestroyImmediate(&screen);
    }
}

// The step saves the screen with its interface in the run folder and fails the run on a fault,
// going on to the next step.
TEST_F(InterfaceCheckTest, TheStepSavesTheScreenAndFailsTheRunOnAFault) {
    auto& camera = GameObject::Create("ObjectsCamera").AddComponent<Camera>();
    // A small portrait target of 108 by 192 gives the camera something to render into without a
    // window.
    camera.targetTexture = &AssetStore::Create<RenderTexture>(108, 192, 24);
    ui::MakeButton("Ok", canvas(), "OK", 0.5f, 0.5f);
    auto& runner = GameObject::Create("runner").AddComponent<app::ScenarioRunner>();
    runner.runFolder = root() / "run";
    ASSERT_TRUE(app::ParseScenario("check-interface good\n", runner.scenario, nullptr));
    // Runs until the scenario ends, with ten frames as the limit so that a stuck step can't hang
    // the test.
    for (int i = 0; i < 10 && !runner.finished(); ++i) Frames(1);
    EXPECT_FALSE(runner.failed());

    // A button with neither label nor icon, added to the screen that has just passed, so it alone
    // brings the fault.
    auto& blank = ui::Place(ui::Ui("Blank", canvas()), 0.5f, 0.2f, 300, 120);
    blank.AddComponent<Image>();
    blank.AddComponent<Button>();
    auto& second = GameObject::Create("runner2").AddComponent<app::ScenarioRunner>();
    second.runFolder = root() / "run";
    // The log step after the check is there to show that a fault marks the run as failed without
    // ending it.
    ASSERT_TRUE(app::ParseScenario("check-interface bad\nlog after\n", second.scenario, nullptr));
    for (int i = 0; i < 10 && !second.finished(); ++i) Frames(1);
    EXPECT_TRUE(second.finished()) << "the steps after the check still run";
    EXPECT_TRUE(second.failed());
    // Both runs share one folder; the pictures take their names from the steps' arguments and so
    // don't overwrite each other. The faulty screen is saved as well.
    EXPECT_TRUE(std::filesystem::exists(root() / "run" / "interface" / "good.png"));
    EXPECT_TRUE(std::filesystem::exists(root() / "run" / "interface" / "bad.png"));
}
