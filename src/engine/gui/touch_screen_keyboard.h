#pragma once
// The on-screen keyboard of the simulated device. One keyboard is open at a time: opening another
// takes the focus from the previous one. Tests and scenario scripts act as the user with Type,
// Submit and Cancel. The height it covers is a device setting for code that moves panels above
// it. State belongs to the engine run.

#include <memory>
#include <string>
#include <string_view>

#include "engine/math/rect.h"

namespace engine {

enum class TouchScreenKeyboardType {
    Default,
    ASCIICapable,
    NumbersAndPunctuation,
    URL,
    NumberPad,
    PhonePad,
    NamePhonePad,
    EmailAddress,
};

class TouchScreenKeyboard : public std::enable_shared_from_this<TouchScreenKeyboard> {
public:
    enum class Status { Visible, Done, Canceled, LostFocus };

    static std::shared_ptr<TouchScreenKeyboard> Open(
        std::string text, TouchScreenKeyboardType type = TouchScreenKeyboardType::Default,
        bool autocorrection = true, bool multiline = false, bool secure = false, int characterLimit = 0);

    // This keyboard.
    std::string text;
    // Code points [selectionStart, selectionStart + selectionLength) of the text are selected;
    // typing replaces them and clears the selection.
    int selectionStart = 0;
    int selectionLength = 0;
    Status status() const { return status_; }
    bool active() const { return status_ == Status::Visible; }
    // false hides it (LostFocus); true shows it again.
    void SetActive(bool active);
    TouchScreenKeyboardType type() const { return type_; }
    bool multiline() const { return multiline_; }
    bool secure() const { return secure_; }
    int characterLimit() const { return characterLimit_; }

    // The device's keyboard.
    static bool isSupported() { return true; }
    static bool visible();
    // The open keyboard, or none.
    static TouchScreenKeyboard* current();
    // Pixels covered at the bottom of the screen while visible (0 while hidden). Defaults to 40%
    // of the screen height until set.
    static int height();
    static void SetHeight(int pixels);
    static Rect area();

    // The user's side. Each returns false (and logs) when no keyboard is visible.
    // Appends characters (up to the keyboard's character limit).
    static bool Type(std::string_view characters);
    // Confirms (Done) or dismisses (Canceled) the keyboard.
    static bool Submit();
    static bool Cancel();

private:
    Status status_ = Status::Visible;
    TouchScreenKeyboardType type_ = TouchScreenKeyboardType::Default;
    bool multiline_ = false;
    bool secure_ = false;
    int characterLimit_ = 0;
};

}  // namespace engine
