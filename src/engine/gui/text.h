#pragma once
// A text graphic with a simple line layout: every character advances 0.5 * fontSize, lines are
// 1.2 * fontSize high, words wrap at the rectangle's width (a word longer than a line is broken),
// and '\n' starts a new line. Characters are Unicode code points of the UTF-8 text. Glyphs come
// from `font`'s face (the glyph cache's default face when none), each centred in its cell. With
// `richText`, "<b>" and "</b>" mark bold runs, drawn with the face's bold variant, and are not shown.

#include <memory>
#include <string>
#include <vector>

#include "engine/gui/font.h"
#include "engine/gui/graphic.h"
#include "engine/gui/layout_interfaces.h"
#include "engine/gui/text_anchor.h"
#include "engine/math/rect.h"

namespace engine {

struct TextLine {
    int startCharIdx = 0;  // index of the line's first character in the text
    std::string text;      // without the spaces at a wrap
    float width = 0;
    Vector2 topLeft;  // in the rectangle's local coordinates, after alignment
};

class Text : public Graphic, public ILayoutElement {
public:
    Text() { color = Color(50.0f / 255, 50.0f / 255, 50.0f / 255, 1); }

    const std::string& text() const { return text_; }
    void SetText(std::string text);
    int fontSize() const { return fontSize_; }
    void SetFontSize(int size);
    TextAnchor alignment = TextAnchor::UpperLeft;
    // The face drawn; the layout does not depend on it. Not owned.
    Ref<Font> font;
    // With it, lines below the rectangle's height are left out and the last line shown ends in
    // "…" (at least one line shows): a label never runs out of its control.
    bool ellipsis = false;
    bool richText = false;

    // The characters laid out and drawn: the text without its rich-text tags.
    std::string displayedText() const;
    // Per code point of displayedText(), whether it is bold; empty without rich text.
    std::vector<bool> BoldMask() const;

    float characterAdvance() const { return 0.5f * static_cast<float>(fontSize_); }
    float lineHeight() const { return 1.2f * static_cast<float>(fontSize_); }

    // Lines wrapped to the rectangle's width (cut to its height with `ellipsis`) and placed by the
    // alignment.
    std::vector<TextLine> GetLines() const;
    int lineCount() const { return static_cast<int>(GetLines().size()); }
    // Lines wrapped to a width; no wrapping when width is infinite.
    std::vector<TextLine> LayoutLines(float width) const;

    // Layout sizes: the widest line without wrapping, and the height of the wrapped lines.
    float minWidth() const override { return 0; }
    float preferredWidth() const override;
    float flexibleWidth() const override { return -1; }
    float minHeight() const override { return 0; }
    float preferredHeight() const override;
    float flexibleHeight() const override { return -1; }
    int layoutPriority() const override { return 0; }

    std::unique_ptr<Component> Clone() const override { return CloneAs<Text>(); }
    std::string typeName() const override { return "Text"; }

private:
    void CutToHeight(std::vector<TextLine>& lines, const Rect& r) const;

    std::string text_;
    int fontSize_ = 14;
};

}  // namespace engine
