/*
 * Simulates a device's on-screen keyboard through one per-run record that holds the latest
 * keyboard and the configured height. Open and SetActive replace the held keyboard; Type, Submit
 * and Cancel act on it through Visible, which logs and yields null when none is up. A keyboard
 * that was submitted, cancelled or hidden stays in the record, so its status, not the pointer,
 * decides whether one is open.
 */
#include "engine/gui/touch_screen_keyboard.h"

#include <algorithm>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/per_run.h"
#include "engine/gui/utf8.h"

namespace engine {
namespace {
struct KeyboardState {
    std::shared_ptr<TouchScreenKeyboard> current;
    int height = -1;  // -1: the default share of the screen
};
PerRun<KeyboardState> state;

TouchScreenKeyboard* Visible(const char* what) {
    TouchScreenKeyboard* k = TouchScreenKeyboard::current();
    if (!k) Log::Error(std::string("TouchScreenKeyboard.") + what + ": no keyboard is open");
    return k;
}
}  // namespace

std::shared_ptr<TouchScreenKeyboard> TouchScreenKeyboard::Open(std::string text, TouchScreenKeyboardType type,
                                                               bool autocorrection, bool multiline,
                                                               bool secure, int characterLimit) {
    auto& s = state.get();
    // Only a visible keyboard loses focus, so one already Done or Canceled keeps that result for
    // code that still holds it.
    if (s.current && s.current->status_ == Status::Visible) s.current->status_ = Status::LostFocus;
    auto k = std::make_shared<TouchScreenKeyboard>();
    k->text = std::move(text);
    k->type_ = type;
    k->multiline_ = multiline;
    k->secure_ = secure;
    k->characterLimit_ = characterLimit;
    s.current = k;
    return k;
}

void TouchScreenKeyboard::SetActive(bool active) {
    auto& s = state.get();
    if (!active) {
        if (status_ == Status::Visible) status_ = Status::LostFocus;
        return;
    }
    // Shown again: it becomes the open keyboard.
    if (s.current.get() != this) {
        if (s.current && s.current->status_ == Status::Visible) s.current->status_ = Status::LostFocus;
        // shared_from_this needs a keyboard already owned by a shared_ptr, as Open makes it;
        // without such an owner it throws.
        s.current = shared_from_this();
    }
    status_ = Status::Visible;
}

bool TouchScreenKeyboard::visible() { return current() != nullptr; }

TouchScreenKeyboard* TouchScreenKeyboard::current() {
    auto& s = state.get();
    return s.current && s.current->status_ == Status::Visible ? s.current.get() : nullptr;
}

int TouchScreenKeyboard::height() {
    if (!visible()) return 0;
    // SetHeight turns negatives into 0, so it cannot bring the default back. On a screen 1000
    // pixels high the default is 400.
    int h = state->height;
    return h >= 0 ? h : static_cast<int>(static_cast<float>(Screen::height()) * 0.4f);
}

void TouchScreenKeyboard::SetHeight(int pixels) { state->height = pixels < 0 ? 0 : pixels; }

Rect TouchScreenKeyboard::area() {
    return visible() ? Rect(0, 0, static_cast<float>(Screen::width()), static_cast<float>(height())) : Rect();
}

bool TouchScreenKeyboard::Type(std::string_view characters) {
    TouchScreenKeyboard* k = Visible("Type");
    if (!k) return false;
    std::u32string now = utf8::Decode(k->text);
    if (k->selectionLength > 0) {
        // Start is clamped into the text because erase throws past the end. With 5 code points,
        // start 3 and length 9, the last 2 go.
        const size_t start = std::min(static_cast<size_t>(std::max(k->selectionStart, 0)), now.size());
        now.erase(start, std::min(static_cast<size_t>(k->selectionLength), now.size() - start));
        k->selectionStart = k->selectionLength = 0;
    }
    for (char32_t c : utf8::Decode(characters)) {
        // The limit counts code points, not bytes, and 0 or less means none. Characters past it
        // are dropped, yet the call returns true.
        if (k->characterLimit_ > 0 && now.size() >= static_cast<size_t>(k->characterLimit_)) break;
        now.push_back(c);
    }
    k->text = utf8::Encode(now);
    return true;
}

bool TouchScreenKeyboard::Submit() {
    TouchScreenKeyboard* k = Visible("Submit");
    if (!k) return false;
    k->status_ = Status::Done;
    return true;
}

bool TouchScreenKeyboard::Cancel() {
    TouchScreenKeyboard* k = Visible("Cancel");
    if (!k) return false;
    k->status_ = Status::Canceled;
    return true;
}

}  // namespace engine
