#pragma once
// A text input field edited through the on-screen keyboard (TouchScreenKeyboard).
//
// Selecting or clicking the field asks for editing; it starts in the next LateUpdate, opening the
// keyboard with the current text. While editing, each LateUpdate takes the keyboard's text
// (validated for the content type, cut to characterLimit) and raises onValueChanged when the text
// changes. When the keyboard closes, its final text is taken (unless readOnly) and editing ends;
// a cancelled keyboard puts back the text from the start of the edit. Return or KeypadEnter (not
// on a MultiLineNewline field) ends editing in LateUpdate, Escape ends it as cancelled. Ending an
// edit raises onEndEdit with the text, closes the keyboard and puts the caret at the start.
// Nothing starts without a text component or on a field that is inactive or not interactable.
// Derived fields change what a closed keyboard or an ending key does through the protected hooks.

#include <functional>
#include <memory>
#include <string>

#include "engine/core/event.h"
#include "engine/core/input.h"
#include "engine/gui/selectable.h"
#include "engine/gui/touch_screen_keyboard.h"

namespace engine {

class Graphic;
class Text;

class InputField : public Selectable,
                   public IPointerClickHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
public:
    enum class ContentType {
        Standard,
        Autocorrected,
        IntegerNumber,
        DecimalNumber,
        Alphanumeric,
        Name,
        EmailAddress,
        Password,
        Pin,
        Custom
    };
    enum class InputType { Standard, AutoCorrect, Password };
    enum class CharacterValidation { None, Integer, Decimal, Alphanumeric, Name, EmailAddress };
    enum class LineType { SingleLine, MultiLineSubmit, MultiLineNewline };

    InputField() = default;
    // A copy takes the settings and the text; no listeners, not editing.
    InputField(const InputField& other);

    const std::string& text() const { return text_; }
    // Cleans the text (validation, character limit, no line breaks on a single line) and raises
    // onValueChanged when it changed.
    void SetText(std::string text);
    void SetTextWithoutNotify(std::string text);

    Ref<Text> textComponent;   // shows the text
    Ref<Graphic> placeholder;  // shown while the text is empty
    ContentType contentType = ContentType::Standard;
    // The line type, input type and validation of Custom fields; the other content types fix them.
    LineType lineType = LineType::SingleLine;
    InputType inputType = InputType::Standard;
    CharacterValidation characterValidation = CharacterValidation::None;
    TouchScreenKeyboardType keyboardType = TouchScreenKeyboardType::Default;
    int characterLimit = 0;  // 0: none
    bool readOnly = false;
    char32_t asteriskChar = U'*';
    bool shouldHideMobileInput = false;
    bool shouldActivateOnSelect = true;
    // When set, decides each added character (text so far, index, character); 0 refuses it.
    std::function<char32_t(const std::string& text, int charIndex, char32_t addedChar)> onValidateInput;

    Event<std::string> onValueChanged;
    Event<std::string> onEndEdit;

    LineType effectiveLineType() const;
    InputType effectiveInputType() const;
    CharacterValidation effectiveCharacterValidation() const;
    TouchScreenKeyboardType effectiveKeyboardType() const;

    bool isFocused() const { return allowInput_; }
    bool wasCanceled() const { return wasCanceled_; }
    TouchScreenKeyboard* touchScreenKeyboard() const { return keyboard_.get(); }
    // Code point positions of the caret and of the selection's other end.
    int caretPosition() const { return caretPosition_; }
    int selectionAnchor() const { return selectionAnchor_; }
    int selectionFocusPosition() const { return caretPosition_; }
    // Selects code points between anchor and focus (clamped to the text): at once while editing,
    // else when editing next starts. The keyboard gets the selection, so typing replaces it.
    void SetSelection(int anchor, int focus);
    void SelectAll();

    // Asks for editing to start at the next LateUpdate; shows a hidden keyboard again while editing.
    virtual void ActivateInputField();
    // Ends editing.
    virtual void DeactivateInputField();

    void OnSelect(BaseEventData& eventData) override;
    void OnDeselect(BaseEventData& eventData) override;
    void OnPointerClick(PointerEventData& eventData) override;
    // While the keyboard is closed: selects the field and runs the select handling once more;
    // while editing with the keyboard open: the caret goes to the end of the text.
    void OnPointerDown(PointerEventData& eventData) override;
    // A drag over the field takes the press away, so no click (and no editing) follows it.
    void OnBeginDrag(PointerEventData&) override {}
    void OnDrag(PointerEventData&) override {}
    void OnEndDrag(PointerEventData&) override {}
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    // Redraws the label from the text now (text, caret and content type as they are).
    void ForceLabelUpdate() { UpdateLabel(); }

    std::unique_ptr<Component> Clone() const override { return CloneAs<InputField>(); }
    void Remap(const CloneMap& map) override;
    std::string typeName() const override { return "InputField"; }

protected:
    // The keyboard stopped being visible while editing: takes its text (unless readOnly), marks a
    // cancel, and deselects the field, which ends editing.
    virtual void OnKeyboardClosed(TouchScreenKeyboard::Status status);
    // Return, KeypadEnter or Escape ended editing: Escape counts as a cancel.
    virtual void EndEditByKey(KeyCode key);
    void ResetCaret() { caretPosition_ = selectionAnchor_ = 0; }
    void DeselectSelf();

    // The character as the validation lets it in at pos of text, or 0.
    char32_t Validate(const std::u32string& text, size_t pos, char32_t ch) const;
    void ApplyText(std::string value, bool sendCallback);
    void ActivateInputFieldInternal();
    // Polls the keyboard while editing.
    void UpdateFromKeyboard();
    void SendOnValueChanged();
    void SendOnEndEdit();
    void UpdateLabel();

    std::string text_;
    std::string originalText_;
    bool allowInput_ = false;
    bool shouldActivateNextUpdate_ = false;
    bool wasCanceled_ = false;
    int caretPosition_ = 0;
    int selectionAnchor_ = 0;
    // A selection asked for before editing started: anchor, focus (focus -1: the end).
    bool pendingSelection_ = false;
    int pendingAnchor_ = 0;
    int pendingFocus_ = 0;
    void ApplySelection(int anchor, int focus);
    std::shared_ptr<TouchScreenKeyboard> keyboard_;
};

}  // namespace engine
