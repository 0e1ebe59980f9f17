/*
 * Tests two pieces of the mask builder's interface: the list of layers with its delete question,
 * and the bar of controls for editing a layer. The list tests build a document of four layers,
 * raise the buttons' click events directly, and read the outcome from the document, the rebuilt
 * rows and the callbacks that record what was edited or cleared. The bar test calls one state
 * setter after another and compares the controls left active with a short string of keys.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/game_object.h"
#include "engine/gfx/texture2d.h"
#include "engine/gui/canvas.h"
#include "engine/gui/rect_transform.h"
#include "maskbuilder/document/mask_builder_instance.h"
#include "maskbuilder/ui/layer_editor_bar.h"
#include "maskbuilder/ui/layer_list.h"
#include "support/engine_fixture.h"

using namespace engine;
using namespace MaskBuilder;

namespace {

// Builds the row template, the list, the delete question and the document by hand, then fills the
// document. The list holds a pointer to the document, so both sides see one set of layers.
class LayerListTest : public testing_support::EngineTest {
protected:
    LayerListTest() {
        auto& canvas = CreateUIObject("Canvas");
        canvas.AddComponent<Canvas>();
        auto& templates = CreateUIObject("Templates", &canvas.transform());
        // The template row sits under an inactive parent, so it is not displayed as a row itself.
        templates.SetActive(false);
        auto& row = CreateUIObject("Row", &templates.transform());
        auto& look = row.AddComponent<layerUI>();
        look.layerIcon = &CreateUIObject("Kind", &row.transform()).AddComponent<Image>();
        look.layerPreview = &CreateUIObject("Picture", &row.transform()).AddComponent<RawImage>();
        // Each icon has its own texture and sprite, so a test can tell by pointer which one a row
        // shows.
        for (int i = 0; i < 5; ++i) {
            auto& t = AssetStore::Create<Texture2D>(4, 4);
            icons.push_back(Sprite::Create(&t, Rect(0, 0, 4, 4)));
            look.icons.emplace_back(icons.back());
        }
        look.editBtn = &CreateUIObject("Edit", &row.transform()).AddComponent<Button>();
        look.deleteBtn = &CreateUIObject("Delete", &row.transform()).AddComponent<Button>();
        list.rowTemplate = &row;
        list.layersList = &CreateUIObject("Rows", &canvas.transform()).transform();
        list.panel = &CreateUIObject("Panel", &canvas.transform());
        list.maskBuilderInstanceC = &document;
        auto& question = CreateUIObject("Question", &canvas.transform());
        auto& panel = question.AddComponent<maskBuilderDeletePanel>();
        panel.panel = &question;
        panel.deleteBtn = &CreateUIObject("Delete", &question.transform()).AddComponent<Button>();
        panel.cancelBtn = &CreateUIObject("Cancel", &question.transform()).AddComponent<Button>();
        list.deletePanel = &panel;
        // The question is still active during this frame and is hidden only afterwards, so its
        // panel component gets a first frame before the tests show it.
        Frames(1);
        question.SetActive(false);
        document.onTextureLayerDeleted = [this](int slot) { clearedSlots.push_back(slot); };
        // The types cover a drawn layer (2), an object layer (1), the lowest value and one beyond
        // the five icons. Only type 2 gets a real texture slot, 0; the others carry -1.
        for (int type : {2, 1, 0, 9}) {
            auto layer = std::make_shared<LayerData>();
            layer->type = type;
            layer->textureLayer = type == 2 ? 0 : -1;
            document.AddLayer(layer);
        }
        // Both callbacks write to one vector. Object ids are shifted by 100, so an entry tells
        // which callback ran: 2 would be a texture layer of type 2, 101 the object layer with id
        // 1.
        document.editTextureLayer = [this](int type) { edited.push_back(type); };
        document.editObjectLayer = [this](int id) { edited.push_back(100 + id); };
    }

    std::vector<Sprite*> icons;
    std::vector<int> clearedSlots, edited;
    // These initialisers run after the engine base is built and before the constructor body, which
    // is why the body can already use document and list.
    MaskBuilderInstanceController& document = GameObject::Create("Document").AddComponent<MaskBuilderInstanceController>();
    masksLayerPanelControll& list = GameObject::Create("List").AddComponent<masksLayerPanelControll>();
};

TEST_F(LayerListTest, RowsShowTheKindAndOpenTheirLayer) {
    list.ShowPanel();
    ASSERT_EQ(list.layersUIElements.size(), 4u);
    const size_t expectedIcon[] = {2, 1, 0, 0};  // a type 0 or beyond the icons shows icon 0
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(list.layersUIElements[i]->layerIcon->sprite().get(), icons[expectedIcon[i]]) << i;
    // Row 1 is the type 1 layer, so its edit button must reach the object callback and record 100
    // + 1.
    list.layersUIElements[1]->editBtn->onClick.Raise();
    EXPECT_EQ(edited, std::vector<int>{101});
    EXPECT_FALSE(list.isOn) << "choosing a row closes the list";
    EXPECT_FALSE(list.panel->activeSelf());
}

// Delete asks first; its buttons act once a showing; the rows follow; the last delete closes the list.
TEST_F(LayerListTest, DeleteAsksActsOnceAndRebuildsTheRows) {
    list.ShowPanel();
    list.layersUIElements[0]->deleteBtn->onClick.Raise();
    ASSERT_TRUE(list.deletePanel->shown());
    list.deletePanel->cancelBtn->onClick.Raise();
    EXPECT_EQ(document.GetLayers().size(), 4u);
    list.layersUIElements[0]->deleteBtn->onClick.Raise();
    // Deleting rebuilds the rows, but the question panel stays, so this pointer remains usable
    // through the loop below.
    Button* confirm = list.deletePanel->deleteBtn.get();
    confirm->onClick.Raise();
    // The second click comes without a new showing and must do nothing; if it acted, two layers
    // would be left instead of three.
    confirm->onClick.Raise();
    EXPECT_EQ(document.GetLayers().size(), 3u) << "one delete a showing";
    EXPECT_EQ(clearedSlots, std::vector<int>{0}) << "the drawing surface is cleared";
    ASSERT_EQ(list.layersUIElements.size(), 3u);
    EXPECT_EQ(document.GetLayers()[0]->type, 1);
    // The question is shown again on every pass because its button acts once a showing; without
    // that the document would never empty and the loop would not end. Index 0 is used throughout,
    // as the remaining layers move up.
    while (!document.GetLayers().empty()) {
        list.ShowDeletePanel(0);
        confirm->onClick.Raise();
    }
    EXPECT_FALSE(list.isOn);
    EXPECT_TRUE(list.layersUIElements.empty());
    // Four deletes give three reports: slot 0 from the first, then two from the loop, where the
    // type 1 layer reports none.
    EXPECT_EQ(clearedSlots.size(), 3u) << "object layers have no surface";
}

// Each state of the layer editor bar shows exactly its controls (a = anim toggle, l = loop toggle,
// c = change model, n = next, s = save, r = reset, k = reset anchor, x = cancel).
class LayerEditorBarTest : public testing_support::EngineTest {};

TEST_F(LayerEditorBarTest, EachStateShowsExactlyItsControls) {
    auto& go = GameObject::Create("Bar");
    auto& bar = go.AddComponent<layerEditorBottomPanelUIcontroller>();
    // Keys are collected in the order the controls are created below: a, l, c, n, s, r, k, x. The
    // expected strings must follow that order, so save with reset anchor is "sk", not "ks".
    std::vector<std::pair<char, GameObject*>> controls;
    auto button = [&](char key) {
        auto& b = GameObject::Create(std::string(1, key), &go.transform()).AddComponent<Button>();
        controls.emplace_back(key, &b.gameObject());
        return &b;
    };
    auto toggle = [&](char key) {
        auto& t = GameObject::Create(std::string(1, key), &go.transform()).AddComponent<Toggle>();
        controls.emplace_back(key, &t.gameObject());
        return &t;
    };
    bar.animToggle = toggle('a');
    bar.loopToggle = toggle('l');
    bar.changeModel = button('c');
    bar.nextButton = button('n');
    bar.saveButton = button('s');
    bar.resetButton = button('r');
    bar.resetAnchorButton = button('k');
    bar.CancelButton = button('x');
    // This toggle stands outside the bar and is not among the recorded controls; it serves only as
    // the bar's refLoopToggle.
    auto& rowLoop = GameObject::Create("RowLoop").AddComponent<Toggle>();
    // The third and fourth entries call the same setter. The loop toggle appears only in the
    // fourth, once refLoopToggle is set, and that pointer stays set for the entries after it. No
    // entry expects c, so every state must hide it.
    const std::pair<std::function<void()>, std::string> states[] = {
        {[&] { bar.SetFirstState(); }, "n"},
        {[&] { bar.SetAnchorStageState(); }, "nk"},
        {[&] { bar.SetAnimationPickingMinSate(); }, "an"},
        {[&] { bar.refLoopToggle = &rowLoop; bar.SetAnimationPickingMinSate(); }, "aln"},
        {[&] { bar.SetAnimationPickingFullSate(); }, "nr"},
        {[&] { bar.SetFaceGestueState(); }, "n"},
        {[&] { bar.SetFinalSate(); }, "sk"},
        {[&] { bar.SetTextureEditorState(MasksBuilder::BuilderMode::Stamp); }, "sx"},
    };
    for (const auto& [set, want] : states) {
        SCOPED_TRACE(want);
        // Everything is switched on first, so a setter has to hide what it does not want and
        // cannot pass on what the previous state left hidden.
        for (auto& [key, object] : controls) object->SetActive(true);
        set();
        std::string shownKeys;
        for (auto& [key, object] : controls)
            if (object->activeSelf()) shownKeys += key;
        EXPECT_EQ(shownKeys, want);
    }
    // The last entry in the table set Stamp; the call after HidePanel must both replace that mode
    // and bring the hidden bar back.
    EXPECT_EQ(bar.currentTMode, MasksBuilder::BuilderMode::Stamp);
    bar.HidePanel();
    EXPECT_FALSE(go.activeSelf());
    bar.SetTextureEditorState(MasksBuilder::BuilderMode::Drawing);
    EXPECT_TRUE(go.activeSelf()) << "the texture editor state shows the bar";
    EXPECT_EQ(bar.currentTMode, MasksBuilder::BuilderMode::Drawing);
}

}  // namespace
