/*
 * Edits a text through a touch-screen keyboard object and mirrors it in a label. Selecting or
 * clicking only asks for activation; the next LateUpdate opens the keyboard, and later ones read
 * back what was typed and filter it by the rules the content type implies. Text set by code is
 * filtered in ApplyText and pushed to the keyboard, so both sides stay equal. Editing ends by key,
 * closed keyboard, deselection or disabling, all through DeactivateInputField, which undoes a
 * cancelled edit and raises onEndEdit.
 */
#include "engine/gui/input_field.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/clone_map.h"
#include "engine/core/game_object.h"
#include "engine/gui/event_system.h"
#include "engine/gui/text.h"
#include "engine/gui/utf8.h"

namespace engine {
namespace {
bool IsAsciiLetter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }
bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }
// From U+00C0 up everything counts as a letter except the multiplication sign, the division sign
// and the replacement character.
bool IsLetter(char32_t c) { return IsAsciiLetter(c) || (c >= 0xC0 && c != 0xD7 && c != 0xF7 && c != 0xFFFD); }
bool IsLower(char32_t c) { return c >= U'a' && c <= U'z'; }
bool IsUpper(char32_t c) { return c >= U'A' && c <= U'Z'; }
constexpr std::u32string_view kEmailSpecial = U"!#$%&'*+-/=?^_`{|}~";
}  // namespace

// Copies settings and text only. Keyboard, caret, pending selection and the listeners of
// onValueChanged and onEndEdit are left out, so a clone starts unfocused and with no listeners.
InputField::InputField(const InputField& other)
    : Selectable(other),
      textComponent(other.textComponent),
      placeholder(other.placeholder),
      contentType(other.contentType),
      lineType(other.lineType),
      inputType(other.inputType),
      characterValidation(other.characterValidation),
      keyboardType(other.keyboardType),
      characterLimit(other.characterLimit),
      readOnly(other.readOnly),
      asteriskChar(other.asteriskChar),
      shouldHideMobileInput(other.shouldHideMobileInput),
      shouldActivateOnSelect(other.shouldActivateOnSelect),
      onValidateInput(other.onValidateInput),
      text_(other.text_) {}

void InputField::Remap(const CloneMap& map) {
    Selectable::Remap(map);
    map.Remap(textComponent);
    map.Remap(placeholder);
}

// lineType counts only for Standard, Autocorrected and Custom; the other content types are single
// line whatever it says.
InputField::LineType InputField::effectiveLineType() const {
    switch (contentType) {
        case ContentType::Standard:
        case ContentType::Autocorrected:
        case ContentType::Custom:
            return lineType;
        default:
            return LineType::SingleLine;
    }
}

// The inputType field is used for Custom alone; elsewhere the content type decides.
InputField::InputType InputField::effectiveInputType() const {
    switch (contentType) {
        case ContentType::Autocorrected:
            return InputType::AutoCorrect;
        case ContentType::Password:
        case ContentType::Pin:
            return InputType::Password;
        case ContentType::Custom:
            return inputType;
        default:
            return InputType::Standard;
    }
}

InputField::CharacterValidation InputField::effectiveCharacterValidation() const {
    switch (contentType) {
        case ContentType::IntegerNumber:
        case ContentType::Pin:
            return CharacterValidation::Integer;
        case ContentType::DecimalNumber:
            return CharacterValidation::Decimal;
        case ContentType::Alphanumeric:
            return CharacterValidation::Alphanumeric;
        case ContentType::Name:
            return CharacterValidation::Name;
        case ContentType::EmailAddress:
            return CharacterValidation::EmailAddress;
        case ContentType::Custom:
            return characterValidation;
        default:
            return CharacterValidation::None;
    }
}

TouchScreenKeyboardType InputField::effectiveKeyboardType() const {
    switch (contentType) {
        case ContentType::IntegerNumber:
        case ContentType::Pin:
            return TouchScreenKeyboardType::NumberPad;
        case ContentType::DecimalNumber:
            return TouchScreenKeyboardType::NumbersAndPunctuation;
        case ContentType::Alphanumeric:
            return TouchScreenKeyboardType::ASCIICapable;
        case ContentType::Name:
            return TouchScreenKeyboardType::NamePhonePad;
        case ContentType::EmailAddress:
            return TouchScreenKeyboardType::EmailAddress;
        case ContentType::Custom:
            return keyboardType;
        default:
            return TouchScreenKeyboardType::Default;
    }
}

// Judges ch as if it were inserted at pos: returns it, possibly with its case changed, or 0 to
// drop it. The callers here pass the text accepted so far and its end.
char32_t InputField::Validate(const std::u32string& text, size_t pos, char32_t ch) const {
    switch (effectiveCharacterValidation()) {
        case CharacterValidation::None:
            return ch;
        case CharacterValidation::Integer:
        case CharacterValidation::Decimal: {
            // Nothing may be put in front of a leading minus.
            bool beforeDash = pos == 0 && !text.empty() && text[0] == U'-';
            if (beforeDash) return 0;
            if (IsDigit(ch)) return ch;
            if (ch == U'-' && pos == 0) return ch;
            // Only the first point is accepted, so "1.2.3" becomes "1.23".
            if (ch == U'.' && effectiveCharacterValidation() == CharacterValidation::Decimal &&
                text.find(U'.') == std::u32string::npos)
                return ch;
            return 0;
        }
        case CharacterValidation::Alphanumeric:
            return IsAsciiLetter(ch) || IsDigit(ch) ? ch : 0;
        case CharacterValidation::Name: {
            // A zero stands for a missing neighbour at either end of the text.
            auto prev = [&] { return pos > 0 ? text[pos - 1] : U'\0'; };
            auto next = [&] { return pos < text.size() ? text[pos] : U'\0'; };
            bool nearBreak = prev() == U' ' || prev() == U'\'' || next() == U' ' || next() == U'\'';
            if (IsLetter(ch)) {
                // Words start with a capital, the rest is lower case.
                if (IsLower(ch) && (pos == 0 || prev() == U' ')) return ch - U'a' + U'A';
                // A capital right after an apostrophe is kept, so "o'NEIL" becomes "O'Neil".
                if (IsUpper(ch) && pos > 0 && prev() != U' ' && prev() != U'\'') return ch - U'A' + U'a';
                return ch;
            }
            // One apostrophe is allowed in the whole text, and neither it nor a space may touch
            // another break: a second space in a row is dropped.
            if (ch == U'\'') return text.find(U'\'') == std::u32string::npos && !nearBreak ? ch : 0;
            if (ch == U' ') return pos != 0 && !nearBreak ? ch : 0;
            return 0;
        }
        case CharacterValidation::EmailAddress: {
            if (IsAsciiLetter(ch) || IsDigit(ch)) return ch;
            if (ch == U'@') return text.find(U'@') == std::u32string::npos ? ch : 0;
            if (kEmailSpecial.find(ch) != std::u32string_view::npos) return ch;
            if (ch == U'.') {
                char32_t last = text.empty() ? U' ' : text[std::min(pos, text.size() - 1)];
                char32_t next = text.empty() ? U'\n' : text[std::min(pos + 1, text.size() - 1)];
                return last != U'.' && next != U'.' ? ch : 0;
            }
            return 0;
        }
    }
    return 0;
}

void InputField::SetText(std::string text) { ApplyText(std::move(text), true); }
void InputField::SetTextWithoutNotify(std::string text) { ApplyText(std::move(text), false); }

void InputField::ApplyText(std::string value, bool sendCallback) {
    if (value == text_) return;
    std::u32string in = utf8::Decode(value);
    // Zero is also the validators' sign for a dropped character, so it cannot be part of the text.
    std::erase(in, U'\0');
    if (effectiveLineType() == LineType::SingleLine) {
        std::erase(in, U'\n');
        std::erase(in, U'\t');
    }
    std::u32string out;
    // Zero or less means no limit. The limit counts characters before filtering: with 3 and
    // integers only, "a12b3" is read as "a12" and gives "12".
    size_t limit = characterLimit > 0 ? static_cast<size_t>(characterLimit) : in.size();
    if (onValidateInput || effectiveCharacterValidation() != CharacterValidation::None) {
        size_t check = std::min(limit, in.size());
        for (size_t i = 0; i < check; ++i) {
            // A custom validator replaces the built-in rules instead of adding to them.
            char32_t c = onValidateInput
                             ? onValidateInput(utf8::Encode(out), static_cast<int>(out.size()), in[i])
                             : Validate(out, out.size(), in[i]);
            if (c != 0) out.push_back(c);
        }
    } else {
        out = in.substr(0, std::min(limit, in.size()));
    }
    std::string cleaned = utf8::Encode(out);
    // Compared after filtering, so a value that cleans down to the present text raises no event.
    bool changed = cleaned != text_;
    text_ = std::move(cleaned);
    if (allowInput_) caretPosition_ = selectionAnchor_ = static_cast<int>(out.size());
    // Without this the next UpdateFromKeyboard would take the keyboard's old text for new typing
    // and undo the change.
    if (keyboard_) keyboard_->text = text_;
    UpdateLabel();
    if (sendCallback && changed) SendOnValueChanged();
}

void InputField::SendOnValueChanged() { onValueChanged.Raise(text_); }
void InputField::SendOnEndEdit() { onEndEdit.Raise(text_); }

void InputField::UpdateLabel() {
    if (Text* label = textComponent.get()) {
        // Masking works on a copy and counts code points, not bytes, so an accented letter shows
        // as one mask character and text_ stays readable.
        std::string shown = text_;
        if (effectiveInputType() == InputType::Password)
            shown = utf8::Encode(std::u32string(utf8::Length(text_), asteriskChar));
        label->SetText(shown);
    }
    if (Graphic* p = placeholder.get()) p->SetEnabled(text_.empty());
}

void InputField::ActivateInputField() {
    if (!textComponent || !IsActive() || !IsInteractable()) return;
    if (isFocused() && keyboard_ && !keyboard_->active()) {
        keyboard_->SetActive(true);
        keyboard_->text = text_;
    }
    // Only a request; LateUpdate does the opening, so several calls in one frame open the keyboard
    // once.
    shouldActivateNextUpdate_ = true;
}

void InputField::ActivateInputFieldInternal() {
    EventSystem* es = EventSystem::current();
    // Selecting is skipped while the event system is already in a selection change, which avoids a
    // nested one.
    if (es && es->currentSelectedGameObject() != &gameObject() && !es->alreadySelecting())
        es->SetSelectedGameObject(&gameObject());
    keyboard_ = TouchScreenKeyboard::Open(text_, effectiveKeyboardType(),
                                          effectiveInputType() == InputType::AutoCorrect,
                                          effectiveLineType() != LineType::SingleLine,
                                          effectiveInputType() == InputType::Password, characterLimit);
    allowInput_ = true;
    // The text that a cancelled edit returns to.
    originalText_ = text_;
    wasCanceled_ = false;
    // Applied only now because ApplySelection passes the range on to the keyboard, which has just
    // been opened.
    if (pendingSelection_) {
        pendingSelection_ = false;
        ApplySelection(pendingAnchor_, pendingFocus_);
    }
    UpdateLabel();
}

// Without focus the range is stored, unclamped, until activation; a later call replaces it.
void InputField::SetSelection(int anchor, int focus) {
    if (isFocused()) return ApplySelection(anchor, focus);
    pendingSelection_ = true;
    pendingAnchor_ = anchor;
    pendingFocus_ = focus;
}

void InputField::SelectAll() { SetSelection(0, -1); }

void InputField::ApplySelection(int anchor, int focus) {
    const int length = static_cast<int>(utf8::Length(text_));
    // A focus below zero or past the end means the end, while a negative anchor means 0.
    // SelectAll's 0 and -1 on 5 characters select 0 to 5; anchor 4 with focus 1 gives the keyboard
    // start 1 and length 3.
    auto clamp = [length](int v) { return v < 0 || v > length ? length : v; };
    selectionAnchor_ = std::max(0, std::min(anchor, length));
    caretPosition_ = clamp(focus);
    if (keyboard_) {
        keyboard_->selectionStart = std::min(selectionAnchor_, caretPosition_);
        keyboard_->selectionLength = std::abs(caretPosition_ - selectionAnchor_);
    }
}

void InputField::DeactivateInputField() {
    // Several ways of ending can follow one another, such as a key and then a deselection; only
    // the first takes effect, so onEndEdit is not raised twice.
    if (!allowInput_) return;
    // Cleared before any listener runs, so a listener that ends editing again returns at once, and
    // the restoring SetText leaves the caret alone.
    allowInput_ = false;
    if (Graphic* p = placeholder.get()) p->SetEnabled(text_.empty());
    if (textComponent && IsInteractable()) {
        // Restored before the end event, so listeners of onEndEdit receive the original text.
        if (wasCanceled_) SetText(originalText_);
        SendOnEndEdit();
        if (keyboard_) {
            keyboard_->SetActive(false);
            keyboard_.reset();
        }
        ResetCaret();
    }
}

void InputField::OnSelect(BaseEventData& eventData) {
    Selectable::OnSelect(eventData);
    if (shouldActivateOnSelect) ActivateInputField();
}

void InputField::OnDeselect(BaseEventData& eventData) {
    DeactivateInputField();
    Selectable::OnDeselect(eventData);
}

void InputField::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) return;
    ActivateInputField();
}

void InputField::OnPointerDown(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) return;
    if (!keyboard_ || !keyboard_->active()) {
        Selectable::OnPointerDown(eventData);
        // Calling OnSelect twice for one press does no harm, since activation is only a flag here.
        if (IsInteractable()) OnSelect(eventData);
        return;
    }
    pointerDown_ = true;
    // With the keyboard already open, a press drops the selection and puts the caret at the end.
    if (isFocused()) caretPosition_ = selectionAnchor_ = static_cast<int>(utf8::Length(text_));
}

void InputField::DeselectSelf() {
    BaseEventData none;
    OnDeselect(none);
}

void InputField::OnKeyboardClosed(TouchScreenKeyboard::Status status) {
    // The typed text is taken over first, as DeselectSelf may drop the keyboard. After a cancel,
    // the flag set below then makes the deactivation go back to originalText_.
    if (!readOnly) SetText(keyboard_->text);
    if (status == TouchScreenKeyboard::Status::Canceled) wasCanceled_ = true;
    DeselectSelf();
}

void InputField::EndEditByKey(KeyCode key) {
    if (key == KeyCode::Escape) wasCanceled_ = true;
    DeactivateInputField();
}

void InputField::OnEnable() {
    Selectable::OnEnable();
    UpdateLabel();
}

void InputField::OnDisable() {
    // Ends the edit before the base class handles the disabling.
    DeactivateInputField();
    Selectable::OnDisable();
}

void InputField::LateUpdate() {
    if (shouldActivateNextUpdate_) {
        shouldActivateNextUpdate_ = false;
        if (!isFocused()) {
            ActivateInputFieldInternal();
            // Opening selects this object, and the resulting OnSelect can set the request again;
            // left standing, it would be acted on in a later frame.
            shouldActivateNextUpdate_ = false;
            return;
        }
    }
    if (!isFocused()) return;
    const bool newline = effectiveLineType() == LineType::MultiLineNewline;
    for (KeyCode key : {KeyCode::Return, KeyCode::KeypadEnter, KeyCode::Escape}) {
        // In MultiLineNewline the enter keys belong to the text, so only Escape ends the edit
        // there.
        if (!Input::GetKeyDown(key) || (key != KeyCode::Escape && newline)) continue;
        EndEditByKey(key);
        return;
    }
    UpdateFromKeyboard();
}

void InputField::UpdateFromKeyboard() {
    // A keyboard that is no longer active ends the edit, with its status telling whether it was
    // cancelled.
    if (!keyboard_ || !keyboard_->active()) {
        if (keyboard_)
            OnKeyboardClosed(keyboard_->status());
        else
            DeselectSelf();
        return;
    }
    const std::string typed = keyboard_->text;
    if (typed == text_) return;
    if (readOnly) {
        // Puts the old text back, so typing into a read-only field has no lasting effect.
        keyboard_->text = text_;
        return;
    }
    std::u32string out;
    LineType line = effectiveLineType();
    for (char32_t c : utf8::Decode(typed)) {
        // Carriage return and code 3 are turned into line feeds, so the checks below need to know
        // one line break only.
        if (c == U'\r' || c == 3) c = U'\n';
        if (c == U'\n' && line == LineType::SingleLine) continue;
        if (onValidateInput)
            c = onValidateInput(utf8::Encode(out), static_cast<int>(out.size()), c);
        else if (effectiveCharacterValidation() != CharacterValidation::None)
            c = Validate(out, out.size(), c);
        // Tested after validation, so a line break that the validator drops does not submit.
        // Otherwise it ends the edit with the text before it: "ab", a break and "cd" leave "ab".
        if (line == LineType::MultiLineSubmit && c == U'\n') {
            keyboard_->text = utf8::Encode(out);
            text_ = keyboard_->text;
            UpdateLabel();
            DeselectSelf();
            return;
        }
        if (c != 0) out.push_back(c);
    }
    // Here the limit applies after filtering: with 3 and integers only, a typed "a12b3" gives
    // "123".
    if (characterLimit > 0 && out.size() > static_cast<size_t>(characterLimit))
        out.resize(static_cast<size_t>(characterLimit));
    std::string cleaned = utf8::Encode(out);
    // Writing back removes rejected characters from the keyboard; otherwise they would be filtered
    // again each frame.
    if (cleaned != typed) keyboard_->text = cleaned;
    // True when only rejected characters were typed, so no event is raised for them.
    if (cleaned == text_) return;
    text_ = std::move(cleaned);
    // Counts code points, the unit ApplySelection uses too; text_ itself is measured in bytes.
    caretPosition_ = selectionAnchor_ = static_cast<int>(out.size());
    UpdateLabel();
    SendOnValueChanged();
}

}  // namespace engine
