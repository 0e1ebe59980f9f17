#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "capture/editor/aspect_ratio_toggle.h"
#include "capture/editor/text_panel.h"
#include "editor_fixture.h"
#include "engine/core/input.h"
#include "engine/gui/event_system.h"
#include "engine/gui/font.h"
#include "engine/gui/outline.h"
#include "engine/gui/toggle.h"
#include "engine/gui/touch_screen_keyboard.h"
#include "engine/math/mathf.h"
#include "platform/cropper/image_cropper.h"
#include "ui/input/mobile_input_manager.h"

namespace {
using namespace editor_testing;
using GameInput::MobileInputManager;

class EditorElementsTest : public EditorTest {
protected:
    static float Angle(const Component& c) { return Mathf::Repeat(c.transform().localEulerAngles().z, 360.0f); }
    static Vector2 Size(const Component& c) { return AsRectTransform(c.transform())->rect().size(); }
    // The gestures the manager would raise.
    static void Move(Vector2 d) { MobileInputManager::Instance()->OnMove.Raise(d); }
    static void Pinch(float d) { MobileInputManager::Pinching->Raise(d); }
    static void Twist(float a) { MobileInputManager::Rotating->Raise(a); }
};
}  // namespace

// A new still sticker's longer side is a fifth of the screen width (1000 px); the selected element
// follows drags within the screen, pinches within its limits and twists six times the fingers'
// turn; a deselected one follows nothing.
TEST_F(EditorElementsTest, StickersSizeMoveScaleAndTurnByTheGestures) {
    OpenStill(40, 30);
    struct SizeCase {
        int w, h;
        Vector2 size;
    };
    for (const SizeCase& c : std::vector<SizeCase>{{400, 200, {200, 100}}, {200, 400, {100, 200}}, {50, 50, {200, 200}}})
        EXPECT_EQ(Size(*editor->AddSticker(Picture(c.w, c.h))), c.size) << c.w << "x" << c.h;

    auto* sticker = editor->AddSticker(Picture(10, 10));
    Move({300, 100});
    EXPECT_EQ(sticker->transform().localPosition(), Vector3(300, 100, 0));
    Move({900, -5000});
    EXPECT_EQ(sticker->transform().localPosition(), Vector3(500, -1000, 0)) << "held on the screen's edge";

    struct PinchCase {
        float from, delta, to;
    };
    for (const PinchCase& c : std::vector<PinchCase>{{0.1f, -0.05f, 0.1f},  // at the limit: nothing
                                                     {0.1f, 0.5f, 0.6f},
                                                     {0.12f, -0.05f, 0.07f},  // overshoots
                                                     {0.07f, -0.01f, 0.1f},   // and is set back
                                                     {0.12f, -5, 0.01f},      // never to zero
                                                     {13, 1, 13},  // at the upper limit: grows no further
                                                     {14, 1, 13},
                                                     {14, -0.5f, 13.5f}}) {
        sticker->transform().SetLocalScale({c.from, c.from, c.from});
        Pinch(c.delta);
        EXPECT_NEAR(sticker->transform().localScale().x, c.to, 1e-5) << c.from << " by " << c.delta;
        EXPECT_EQ(sticker->transform().localScale().y, sticker->transform().localScale().x);
    }

    Twist(10);
    EXPECT_NEAR(Angle(*sticker), 300, 1e-3) << "a clockwise turn of 10 degrees turns it 60 clockwise";
    editor->DeselectActive();
    Move({-100, 0});
    Twist(5);
    EXPECT_EQ(sticker->transform().localPosition(), Vector3(500, -1000, 0));
    EXPECT_NEAR(Angle(*sticker), 300, 1e-3);
}

// A new text is typed at once a quarter of the screen above the middle, with gestures live, and
// ends at the centre; one whose keyboard is opened by a tap rises, ignores gestures and returns.
// The box is sized from the text.
TEST_F(EditorElementsTest, TextIsTypedAboveTheKeyboardAndSizedFromItsLines) {
    GameObject::Create("EventSystem").AddComponent<EventSystem>();
    OpenStill(40, 30);
    editor->textTemplate->GetComponent<TextPostprocess>()->activateOnCreate = true;
    editor->textTemplate->GetComponent<CustomInputField>()->lineType = InputField::LineType::MultiLineNewline;
    auto* text = editor->AddText();
    Frames(2);
    ASSERT_TRUE(TouchScreenKeyboard::visible());
    EXPECT_EQ(text->transform().localPosition(), Vector3(0, 500, 0));
    TouchScreenKeyboard::Type(" world");
    Frames(1);
    EXPECT_EQ(Size(*text), Vector2(900, 1000 / 3.5f)) << "11 characters reach the margins";
    TouchScreenKeyboard::Submit();
    Frames(1);
    EXPECT_EQ(text->inputPostProc->text(), "hello world");
    EXPECT_EQ(text->transform().localPosition(), Vector3(0, 0, 0)) << "the first edit ends at the centre";

    struct Case {
        std::string text;
        float columns, lines;
    };
    // The box grows by the character up to the screen's width less 5 % on either side (8.1
    // characters of 1000 / 9), then the text wraps in it.
    const std::string sentence =
        "A sentence of a hundred and twenty characters that a user types on a photo to say where it was taken and "
        "who was there.";
    text->inputPostProc->textComponent->SetFontSize(100);  // the scene's 96 units on this screen
    for (const Case& c : std::vector<Case>{{"abc", 6, 1},
                                           {"abcdefgh", 8, 1},
                                           {"abcdefghij", 8.1f, 1},
                                           {"ab\nabcdefgh\nx", 8.1f, 3},
                                           {std::string(19, '\n'), 6, 20},
                                           {sentence, 8.1f, 7}}) {
        text->inputPostProc->SetText(c.text);
        EXPECT_EQ(text->inputPostProc->text(), c.text);
        EXPECT_NEAR(Size(*text).x, 1000.0f / 9 * c.columns, 0.01f) << c.text;
        // The first line's height is the screen's 1000 / 3.5; each further one the text's own.
        const float lineHeight = text->inputPostProc->textComponent->lineHeight();
        EXPECT_NEAR(Size(*text).y, 1000 / 3.5f + lineHeight * (c.lines - 1), 0.01f) << c.text;
    }
    // Every wrapped line of the sentence lies inside the box.
    for (const auto& line : text->inputPostProc->textComponent->LayoutLines(Size(*text).x))
        EXPECT_LE(line.width, Size(*text).x) << line.text;
    // A text that would need more than 20 lines is not taken.
    text->inputPostProc->SetText(std::string(20, '\n'));
    EXPECT_EQ(text->inputPostProc->text(), sentence);

    Move({100, -50});
    ASSERT_EQ(text->transform().localPosition(), Vector3(100, -50, 0));
    text->inputPostProc->onKeyboardOpened.Raise();  // as a quick tap does
    EXPECT_TRUE(text->ignoreMoving());
    // Above the middle, lowered from 500 so that the seven lines keep under the top buttons.
    const Vector3 typedAt = text->transform().localPosition();
    EXPECT_EQ(typedAt.x, 0);
    EXPECT_NEAR(typedAt.y + Size(*text).y / 2, 850 - 20, 0.5f);
    Move({10, 10});
    Pinch(1);
    Twist(3);
    EXPECT_EQ(text->transform().localPosition(), typedAt);
    EXPECT_EQ(text->transform().localScale(), Vector3(1, 1, 1));
    text->inputPostProc->onEndEdit.Raise("x");
    EXPECT_EQ(text->transform().localPosition(), Vector3(100, -50, 0)) << "back where it stood";
    text->transform().SetLocalScale({2.5f, 2.5f, 2.5f});
    Pinch(0.5f);
    EXPECT_FLOAT_EQ(text->transform().localScale().x, 2.5f) << "the text's upper limit";
}

// A long text keeps inside the part of the screen that the selected element's buttons at the top
// (their foot at 850 px above the middle), the style panel and, while it is typed, the keyboard (its
// top 200 px below the middle) leave free: shrunk to fit while typed, and where the first edit
// leaves it, back at the scale that fits over the style panel (its top 440 px below the middle).
TEST_F(EditorElementsTest, ALongTextKeepsClearOfTheButtonsTheStylePanelAndTheKeyboard) {
    GameObject::Create("EventSystem").AddComponent<EventSystem>();
    auto& panel = GameObject::Create("TextPanel").AddComponent<TextPanel>();
    auto below = [&](const char* name, float y, float height) {
        auto& go = Ui(name);
        AsRectTransform(go.transform())->SetSizeDelta({1000, height});
        AsRectTransform(go.transform())->SetAnchoredPosition({0, y});
        go.SetActive(false);  // shown while a text is selected
        return &go;
    };
    panel.colorFontsButtons = below("styleButtons", -500, 120);
    panel.panel = below("lists", -650, 200);
    OpenStill(40, 30);
    editor->textTemplate->GetComponent<TextPostprocess>()->activateOnCreate = true;
    editor->textTemplate->GetComponent<CustomInputField>()->lineType = InputField::LineType::MultiLineNewline;
    auto* text = editor->AddText();
    Frames(2);
    ASSERT_TRUE(TouchScreenKeyboard::visible());
    ASSERT_TRUE(panel.colorFontsButtons->activeSelf());
    auto expectWithin = [&](float floor, float ceiling) {
        const float y = text->transform().localPosition().y, half = Size(*text).y * text->transform().localScale().x / 2;
        EXPECT_GE(y - half, floor - 0.5f);
        EXPECT_LE(y + half, ceiling + 0.5f);
    };
    const float gap = 20;  // a fiftieth of the screen's half height
    text->inputPostProc->textComponent->SetFontSize(100);
    text->inputPostProc->SetText("twelve" + std::string(11, '\n') + "lines");
    ASSERT_GT(Size(*text).y, 1300) << "taller than the free part";
    EXPECT_LT(text->transform().localScale().x, 1);
    expectWithin(-200 + gap, 850 - gap);
    EXPECT_FLOAT_EQ(text->transform().localPosition().x, 0);

    TouchScreenKeyboard::Submit();
    Frames(1);
    EXPECT_LT(text->transform().localScale().x, 1);
    EXPECT_GT(text->transform().localScale().x, (850 - gap - (-440 + gap)) / Size(*text).y - 0.01f);
    expectWithin(-440 + gap, 850 - gap);
    // Moved by a finger, it goes where it is taken.
    Move({0, -300});
    EXPECT_LT(text->transform().localPosition().y - Size(*text).y * text->transform().localScale().x / 2, -440);
}

// The style panel shows while a text is selected; a colour toggle colours the text, an outline
// colour turns the outline on, a font toggle sets the face; each label shows its font's whole name.
TEST_F(EditorElementsTest, TextPanelStylesTheSelectedText) {
    GameObject::Create("EventSystem").AddComponent<EventSystem>();
    auto& panelGo = GameObject::Create("TextPanel");
    auto& panel = panelGo.AddComponent<TextPanel>();
    EXPECT_EQ(panel.GetFontByName("Serif"), nullptr) << "no fonts";
    panel.panel = &Ui("stylePanel");
    panel.colorsPanel = &Ui("colors");
    panel.fontsPanel = &Ui("fonts");
    panel.colorToggleParent = &panel.colorsPanel->AddComponent<ToggleGroup>();
    panel.fontToggleParent = &panel.fontsPanel->AddComponent<ToggleGroup>();
    panel.colorToggleParent->allowSwitchOff = panel.fontToggleParent->allowSwitchOff = true;
    auto& colorTemplate = Ui("colorTemplate");
    colorTemplate.AddComponent<Image>();
    colorTemplate.AddComponent<Toggle>();
    colorTemplate.SetActive(false);
    auto& fontTemplate = Ui("fontTemplate");
    fontTemplate.AddComponent<Toggle>();
    Ui("label", &fontTemplate.transform()).AddComponent<Text>();
    fontTemplate.SetActive(false);
    panel.colorToggleTemplate = &colorTemplate;
    panel.fontToggleTemplate = &fontTemplate;
    panel.addTextButton = &editor->addTextButton->gameObject();
    panel.colors = {Color(1, 0, 0, 1), Color(0, 0, 1, 1)};
    auto& longName = AssetStore::Create<Font>("Ünïcödé Sans", "/nonexistent.ttf");
    for (Font* f : Font::CreateDejaVuFonts()) panel.fonts.emplace_back(f);
    panel.fonts.insert(panel.fonts.begin() + 1, &longName);
    panel.fontsPanel->SetActive(false);  // hidden when the panel starts, as the scene builds it
    OpenStill(40, 30);
    Frames(1);  // the panel builds its toggles
    ASSERT_EQ(panel.colorToggles.size(), 2u);
    ASSERT_GE(panel.fontToggles.size(), 3u);
    // Each font's toggle shows its name in its own face.
    for (size_t i = 0; i < panel.fontToggles.size(); ++i)
        EXPECT_EQ(panel.fontToggles[i]->gameObject().GetComponentInChildren<Text>(true)->font.get(),
                  panel.fonts[i].get());
    // Each shows the font's whole name, so the faces of one family read apart.
    std::set<std::string> labels;
    for (const auto& toggle : panel.fontToggles) labels.insert(toggle->gameObject().GetComponentInChildren<Text>(true)->text());
    EXPECT_EQ(labels.size(), panel.fontToggles.size());
    EXPECT_EQ(panel.fontToggles[1]->gameObject().GetComponentInChildren<Text>(true)->text(), "Ünïcödé Sans");
    EXPECT_EQ(panel.fontToggles[0]->gameObject().GetComponentInChildren<Text>(true)->text(), "Sans");
    EXPECT_EQ(panel.GetFontByName("Serif")->name(), "Serif");
    EXPECT_EQ(panel.GetFontByName("Fraktur")->name(), "Sans");

    auto* text = editor->AddText();
    Text& label = *text->inputPostProc->textComponent;
    auto& outline = label.gameObject().AddComponent<Outline>();
    outline.SetEnabled(false);
    editor->SetActivePostprocElement(nullptr);
    editor->SetActivePostprocElement(text);
    EXPECT_TRUE(panel.panel->activeSelf());
    EXPECT_FALSE(editor->addTextButton->gameObject().activeSelf());
    EXPECT_TRUE(panel.fontsPanel->activeSelf());

    panel.ShowTextColorPanel();
    panel.colorToggles[0]->SetIsOn(true);
    EXPECT_EQ(label.color, Color(1, 0, 0, 1));
    EXPECT_FALSE(outline.enabled()) << "a text colour leaves the outline as it was";
    panel.ShowTextOutlinePanel();
    EXPECT_TRUE(panel.colorsPanel->activeSelf());
    panel.colorToggles[1]->SetIsOn(true);
    EXPECT_TRUE(outline.enabled());
    EXPECT_EQ(outline.effectColor, Color(0, 0, 1, 1));
    EXPECT_EQ(label.color, Color(1, 0, 0, 1));
    panel.ShowTextFontPanel();
    panel.ShowTextFontPanel();  // pressed again while shown: the toggles still work
    panel.fontToggles[2]->SetIsOn(true);
    EXPECT_EQ(label.font.get(), panel.fonts[2].get());

    editor->DeselectActive();
    EXPECT_FALSE(panel.panel->activeSelf());
    EXPECT_TRUE(editor->addTextButton->gameObject().activeSelf());
    panel.colorToggles[0]->SetIsOn(false);
    panel.colorToggles[0]->SetIsOn(true);  // no text: nothing to colour
    EXPECT_EQ(panel.currentText.get(), nullptr);
}

// The crop button hands the opened picture to the cropping screen; a confirmed square replaces
// the preview at the crop's size and a second crop starts again from the opened picture; a
// cancelled one changes nothing; pressing it before any picture does nothing.
TEST_F(EditorElementsTest, CropConfirmReplacesThePreviewAndCancelLeavesIt) {
    auto& cropper = platform::ImageCropper::Instance();
    Frames(1);
    crop->croppingButton->GetComponent<Button>()->onClick.Raise();
    Frames(2);
    EXPECT_FALSE(cropper.IsOpen()) << "no picture yet";

    auto& opened = OpenStill(120, 80);
    auto* sticker = editor->AddSticker(Picture(10, 10));
    crop->croppingButton->GetComponent<Button>()->onClick.Raise();
    EXPECT_EQ(editor->activePostprocElement(), nullptr) << "the selection is cleared";
    EXPECT_FALSE(cropper.IsOpen()) << "the screen opens at the end of the frame";
    Frames(1);
    ASSERT_TRUE(cropper.IsOpen());
    EXPECT_FALSE(cropper.settings().markTextureNonReadable);
    EXPECT_EQ(cropper.settings().imageBackground, Color(0, 0, 0, 0));

    // A square toggle noted its width before the screen opened: it reads it again.
    auto& toggleGo = Ui("square");
    auto& squareToggle = toggleGo.AddComponent<AspectRatioToggle>();
    squareToggle.toggle = &toggleGo.AddComponent<Toggle>();
    Frames(1);
    squareToggle.toggle->SetIsOn(true);
    EXPECT_EQ(cropper.SelectionSize(), Vector2(60, 60));
    EXPECT_EQ(cropper.resetViews(), 1);
    // A free choice opens the range and starts from a square, not from a selection without height.
    auto& freeGo = Ui("free");
    auto& freeToggle = freeGo.AddComponent<AspectRatioToggle>();
    freeToggle.aspectRatioMin = freeToggle.aspectRatioMax = 0;
    freeToggle.toggle = &freeGo.AddComponent<Toggle>();
    Frames(1);
    freeToggle.toggle->SetIsOn(true);
    EXPECT_EQ(cropper.minAspectRatio(), 0);
    EXPECT_EQ(cropper.maxAspectRatio(), 0);
    EXPECT_EQ(cropper.Selection(), Rect(0, 0, 30, 30));
    cropper.SetSelection({30, 10}, {50, 50});
    ASSERT_TRUE(cropper.Confirm());
    Frames(1);
    ASSERT_NE(editor->previewTexture(), nullptr);
    EXPECT_EQ(editor->previewTexture()->width(), 50);
    EXPECT_EQ(editor->previewTexture()->height(), 50);
    EXPECT_EQ(Color32(editor->previewTexture()->GetPixel(0, 0)), Color32(opened.GetPixel(30, 10)));
    EXPECT_EQ(crop->holdedScreenshot(), &opened);
    EXPECT_TRUE(crop->croppingButton->activeSelf());
    EXPECT_TRUE(sticker) << "elements stay across a crop";

    Texture2D* first = editor->previewTexture();
    crop->Crop();
    Frames(1);
    cropper.Cancel();
    Frames(1);
    EXPECT_EQ(editor->previewTexture(), first) << "a cancelled crop leaves the edit";
}
