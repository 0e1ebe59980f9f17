/*
 * Checks how the undo and redo buttons choose between a paint layer's stored states and a custom
 * step supplied by the caller. The fixture builds a small paintable quad, a fill that paints it
 * and a controller with two hand-wired buttons. Strokes fill the layer's history, presses go
 * straight to the click events, and the tests then read the bindings, the active flags and the
 * count of undo notices.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/game_object.h"
#include "engine/gfx/material.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/mesh_filter.h"
#include "engine/gfx/renderer.h"
#include "engine/paint/paint_fill.h"
#include "maskbuilder/undo/undo_redo_controller.h"
#include "ui/input/global_events.h"
#include "support/engine_fixture.h"

using namespace engine;
using MaskBuilder::UndoRedoController;
using Binding = UndoRedoController::Binding;

namespace {

class UndoRedoTest : public testing_support::EngineTest {
protected:
    UndoRedoTest() {
        GameObject::Create("GlobalEvents").AddComponent<GlobalEvents>();
        GameObject& sheet = GameObject::Create("sheet");
        Mesh& mesh = AssetStore::Create<Mesh>("quad");
        mesh.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}});
        // Each corner's UV equals its x and y, so the texture covers the quad exactly once.
        mesh.SetUV({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
        mesh.SetTriangles({0, 1, 2, 0, 2, 3});
        sheet.AddComponent<MeshFilter>().sharedMesh = &mesh;
        sheet.AddComponent<MeshRenderer>().SetSharedMaterial(&AssetStore::Create<Material>("Unlit/Texture"));
        layer = &sheet.AddComponent<PaintableTexture>();
        layer->width = layer->height = 8;
        layer->Activate();
        fill = &GameObject::Create("fill").AddComponent<PaintFill>();
        fill->target = layer;
        GameObject& go = GameObject::Create("buttons");
        controller = &go.AddComponent<UndoRedoController>();
        // Each slot is the address of a controller member, so one loop builds both buttons and
        // stores them.
        for (auto* slot : {&controller->undoBtn, &controller->redoBtn}) {
            GameObject& b = GameObject::Create("button", &go.transform());
            auto& look = b.AddComponent<MaskBuilder::UndoRedoBtn>();
            look._button = &b.AddComponent<Button>();
            *slot = &look;
        }
        Frames(1);
        UndoRedoController::undoActionMade->Add([this] { ++undoNotices; });
    }
    // The state is stored before the paint, as an undo has to return to the layer as it was
    // without this stroke.
    void Stroke() {
        layer->StoreState();
        fill->PaintAt({}, 1);
    }
    // Raises the click event itself, so no pointer or layout is needed and the button's active
    // flag is not consulted.
    void Press(bool undo) { (undo ? controller->undoBtn : controller->redoBtn)->_button->onClick.Raise(); }
    PaintableTexture* layer = nullptr;
    PaintFill* fill = nullptr;
    UndoRedoController* controller = nullptr;
    int undoNotices = 0;
};

// A sticker's custom step over two placed decals: each press, which buttons are active after it,
// what they call next, and what ran.
TEST_F(UndoRedoTest, PressesFollowTheTransitionTable) {
    std::vector<std::string> ran;
    Stroke();
    Stroke();
    controller->ShowUndoRedoButtons(
        layer, [&] { ran.push_back("remove"); }, [&] { ran.push_back("show"); });
    struct Step {
        const char* press;  // "undo" or "redo"
        bool undoActive, redoActive;
        Binding undoNext, redoNext;
        int notices;
    };
    // The steps build on each other and cannot be reordered. The custom step sits on top of the
    // two strokes, so it is undone first and can be redone until a stroke is undone; from then on
    // redo serves the texture. With both strokes gone, undo offers the custom step again and stays
    // active. Only the two texture undos raise a notice, so the count ends at 2.
    const Step steps[] = {
        {"undo", true, true, Binding::UndoTexture, Binding::CustomRedo, 0},   // custom undo: the preview goes
        {"redo", true, false, Binding::CustomUndo, Binding::RedoTexture, 0},  // custom redo: it comes back
        {"undo", true, true, Binding::UndoTexture, Binding::CustomRedo, 0},
        {"undo", true, true, Binding::UndoTexture, Binding::RedoTexture, 1},  // the second decal
        {"undo", true, true, Binding::CustomUndo, Binding::RedoTexture, 2},   // the first; the custom step is next
        {"redo", true, true, Binding::UndoTexture, Binding::RedoTexture, 2},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        const Step& s = steps[i];
        // Wrapped in a string because comparing two char pointers would compare addresses, not
        // text.
        Press(std::string(s.press) == "undo");
        SCOPED_TRACE(i);
        EXPECT_EQ(controller->undoBtn->isActive(), s.undoActive);
        EXPECT_EQ(controller->redoBtn->isActive(), s.redoActive);
        EXPECT_EQ(controller->undoBinding(), s.undoNext);
        EXPECT_EQ(controller->redoBinding(), s.redoNext);
        EXPECT_EQ(undoNotices, s.notices);
    }
    EXPECT_EQ(ran, (std::vector<std::string>{"remove", "show", "remove"}));
}

TEST_F(UndoRedoTest, ALayerWithoutCustomStepAndTheSilentUndo) {
    controller->ShowUndoRedoButtons(layer);
    EXPECT_TRUE(controller->undoBtn->gameObject().activeSelf());
    EXPECT_FALSE(controller->undoBtn->isActive()) << "nothing to undo yet";
    Stroke();
    // Stroke paints without finger input, so the event that ends a real stroke is raised by hand
    // to refresh the buttons.
    GlobalEvents::Instance()->FingerMoveEnded.Raise();
    EXPECT_TRUE(controller->undoBtn->isActive()) << "the finished stroke refreshed the buttons";
    // Shown twice, the refresh is subscribed once.
    controller->ShowUndoRedoButtons(layer);
    EXPECT_EQ(GlobalEvents::Instance()->FingerMoveEnded.listenerCount(), 1u);
    // The silent undo changes the layer but neither refreshes the buttons nor sends a notice, so
    // the undo button still looks active although nothing is left to undo.
    UndoRedoController::silentUndo.RaiseIfExists(layer);
    EXPECT_FALSE(layer->CanUndo());
    EXPECT_TRUE(controller->undoBtn->isActive()) << "no refresh";
    EXPECT_EQ(undoNotices, 0);
    // Hiding also clears the binding and ends the subscription, so a later stroke no longer
    // reaches the controller.
    controller->HideButtons();
    EXPECT_FALSE(controller->undoBtn->gameObject().activeSelf());
    EXPECT_EQ(controller->undoBinding(), Binding::None);
    EXPECT_EQ(GlobalEvents::Instance()->FingerMoveEnded.listenerCount(), 0u);
}

}  // namespace
