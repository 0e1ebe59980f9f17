#include "capture/editor/elements/text_postprocess.h"

#include <algorithm>
#include <array>
#include <limits>

#include "capture/editor/postprocess_controller.h"
#include "capture/editor/text_panel.h"
#include "engine/core/application.h"
#include "engine/core/clone_map.h"
#include "engine/gui/rect_transform.h"
#include "engine/gui/text.h"
#include "engine/gui/touch_screen_keyboard.h"
#include "engine/gui/utf8.h"
#include "ui/input/custom_input_field.h"
#include "ui/utils/texture_utils.h"

void TextPostprocess::Remap(const engine::CloneMap& map) {
    PostprocessElement::Remap(map);
    map.Remap(inputPostProc);
}

void TextPostprocess::Start() {
    showedPosition_ = {0, static_cast<float>(engine::Screen::height()) * 0.25f, 0};
    UpdateTextSize();
    if (!inputPostProc) return;
    inputPostProc->onValueChanged.Add(this, &TextPostprocess::TextChanged);
    if (activateOnCreate) {
        inputPostProc->ActivateInputField();
        editScale_ = transform().localScale().x;
        KeepClear(showedPosition_, editScale_);
    }
}

void TextPostprocess::OnEnable() {
    if (!inputPostProc) return;
    inputPostProc->onInputSelected.Add(this, &TextPostprocess::InputSelectingListener);
    inputPostProc->onKeyboardOpened.Add(this, &TextPostprocess::KeyboardOpenningListener);
    inputPostProc->onEndEdit.Add(this, &TextPostprocess::InputDeselectingListener);
}

void TextPostprocess::OnDisable() {
    if (!inputPostProc) return;
    inputPostProc->onInputSelected.Remove(this, &TextPostprocess::InputSelectingListener);
    inputPostProc->onKeyboardOpened.Remove(this, &TextPostprocess::KeyboardOpenningListener);
    inputPostProc->onEndEdit.Remove(this, &TextPostprocess::InputDeselectingListener);
}

void TextPostprocess::InputSelectingListener() {
    auto* editor = PostprocessController::Instance();
    if (editor && editor->activePostprocElement() != this) editor->SetActivePostprocElement(this);
}

void TextPostprocess::KeyboardOpenningListener() {
    currentPos_ = transform().localPosition();
    editScale_ = transform().localScale().x;
    KeepClear(showedPosition_, editScale_);
    ignoreMoving_ = true;
}

void TextPostprocess::InputDeselectingListener(std::string) {
    ignoreMoving_ = false;
    // Back at its own scale, where it was, clear of the style panel that shows while it is selected.
    KeepClear(currentPos_, editScale_);
}

namespace {
// The lowest and highest local y of a shown rectangle in `space`.
bool Span(const engine::GameObject* go, const engine::Transform& space, float& low, float& high) {
    const auto* rect = go && go->activeInHierarchy() ? engine::AsRectTransform(go->transform()) : nullptr;
    if (!rect) return false;
    std::array<engine::Vector3, 4> corners;
    rect->GetWorldCorners(corners);
    low = std::numeric_limits<float>::infinity(), high = -low;
    for (const auto& corner : corners) {
        const float y = space.InverseTransformPoint(corner).y;
        low = std::min(low, y), high = std::max(high, y);
    }
    return true;
}
}  // namespace

void TextPostprocess::KeepClear(engine::Vector3 wanted, float scale) {
    const auto* rect = engine::AsRectTransform(transform());
    const auto* layer = rect && transform().parent() ? engine::AsRectTransform(*transform().parent()) : nullptr;
    if (!layer) {
        transform().SetLocalPosition(wanted);
        return;
    }
    // The element layer is centred on the screen in screen pixels; the free part lies between the
    // controls under the text (the style panel, the keyboard) and those over it (the selected
    // element's buttons).
    const float half = static_cast<float>(engine::Screen::height()) / 2, gap = half * 0.02f;
    float floor = -half, ceiling = half, low = 0, high = 0;
    if (auto* panel = TextPanel::Instance()) {
        for (const auto& go : {panel->colorFontsButtons, panel->panel})
            if (Span(go.get(), *layer, low, high)) floor = std::max(floor, high + gap);
    }
    if (engine::TouchScreenKeyboard::visible())
        floor = std::max(floor, static_cast<float>(engine::TouchScreenKeyboard::height()) - half + gap);
    if (auto* editor = PostprocessController::Instance()) {
        for (const auto& button : {editor->deleteActivePostProcElButton, editor->deactivatePostProcElButton})
            if (button && Span(&button->gameObject(), *layer, low, high)) ceiling = std::min(ceiling, low - gap);
    }
    const float room = ceiling - floor, tall = rect->rect().height;
    if (room <= 0 || tall <= 0) {
        transform().SetLocalPosition(wanted);
        return;
    }
    scale = std::min(scale, room / tall);
    transform().SetLocalScale({scale, scale, scale});
    // The box's centre is its pivot's place plus the pivot's offset from the middle, at this scale.
    const float below = tall * scale * rect->pivot().y, above = tall * scale - below;
    wanted.y = std::clamp(wanted.y, floor + below, ceiling - above);
    transform().SetLocalPosition(wanted);
}

int TextPostprocess::UpdateTextSize() {
    auto* rect = engine::AsRectTransform(transform());
    const engine::Text* text = inputPostProc ? inputPostProc->textComponent.get() : nullptr;
    if (!rect || !text) return 0;
    // Lines as the text breaks them (its own line breaks), not as the box would wrap them.
    const auto lines = text->LayoutLines(std::numeric_limits<float>::infinity());
    int columns = kLeastColumns;
    if (lines.size() >= 2) {
        for (size_t i = 0; i + 1 < lines.size(); ++i)
            columns = std::max(columns, lines[i + 1].startCharIdx - lines[i].startCharIdx);
    } else {
        columns = std::max(columns, static_cast<int>(engine::utf8::Length(text->text())));
    }
    const float W = static_cast<float>(engine::Screen::width());
    // Characters and lines are measured on the screen's short side, so a screen on its side shows
    // the text as large as upright rather than twice as large on its long side.
    const float unit = std::min(W, static_cast<float>(engine::Screen::height()));
    // The box grows by the character up to the screen's width less its margins, or the edited
    // picture's where that is narrower (so the saved result holds the whole text); there the text
    // wraps into more lines.
    float widest = W;
    if (auto* editor = PostprocessController::Instance(); editor && editor->pictureWidth() > 0)
        widest = std::min(widest, editor->pictureWidth());
    const float width = std::min(unit / 9 * static_cast<float>(columns), widest * (1 - 2 * kSideMargin));
    const int wrapped = static_cast<int>(text->LayoutLines(width).size());
    const int rows = std::clamp(wrapped, 1, kMostLines);
    rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, width);
    // The first line is the short side over 3.5 high (a tall target for a finger); each further
    // line adds the text's own line height, so a long text's box stays around its lines on the screen.
    const float firstLine = unit / 3.5f, nextLines = std::min(firstLine, text->lineHeight());
    rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical,
                                    firstLine + nextLines * static_cast<float>(rows - 1));
    return wrapped;
}

void TextPostprocess::TextChanged(std::string text) {
    // A change that would need more lines than the box holds is not taken.
    if (UpdateTextSize() > kMostLines && inputPostProc) {
        inputPostProc->SetTextWithoutNotify(acceptedText_);
        UpdateTextSize();
        return;
    }
    acceptedText_ = std::move(text);
    if (inputPostProc && inputPostProc->isFocused()) KeepClear(transform().localPosition(), editScale_);
}

engine::Texture2D* TextPostprocess::MakeTextTexture(engine::Camera& camera, engine::RectTransform& canvasRect) {
    auto* rect = engine::AsRectTransform(transform());
    if (!rect) return nullptr;
    const bool framed = outlineActiveElement && outlineActiveElement->activeSelf();
    if (outlineActiveElement) outlineActiveElement->SetActive(false);
    engine::Texture2D* texture = UniUtils::TextureUtils::CreateTextureFromText(camera, *rect, canvasRect);
    if (outlineActiveElement) outlineActiveElement->SetActive(framed);
    return texture;
}

void TextPostprocess::Select() {
    PostprocessElement::Select();
    editor_gestures::Follow(this, true);
    if (auto* panel = TextPanel::Instance(); panel && inputPostProc)
        panel->ShowPanel(inputPostProc->textComponent.get());
}

void TextPostprocess::Deselect() {
    PostprocessElement::Deselect();
    editor_gestures::Follow(this, false);
    if (auto* panel = TextPanel::Instance()) panel->HidePanel();
}

void TextPostprocess::Move(engine::Vector2 delta) {
    if (!ignoreMoving_) editor_gestures::Move(transform(), delta);
}
void TextPostprocess::Pinching(float delta) {
    if (!ignoreMoving_) editor_gestures::Pinch(transform(), delta, limits());
}
void TextPostprocess::Rotating(float angle) {
    if (!ignoreMoving_) editor_gestures::Twist(transform(), angle, limits());
}
