/*
 * Text is broken into lines by counting code points of equal advance, then placed in the
 * rectangle. GetLines runs the whole path: LayoutLines strips the tags and wraps, CutToHeight
 * shortens the list if asked, and the alignment gives each line its corner. No lines are stored,
 * so every query lays the text out again.
 */
#include "engine/gui/text.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/gui/rect_transform.h"
#include "engine/gui/utf8.h"

namespace engine {

void Text::SetText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    SetLayoutDirty();
}

void Text::SetFontSize(int size) {
    if (size == fontSize_) return;
    fontSize_ = size;
    SetLayoutDirty();
}

namespace {
// The shown code points and their boldness: "<b>" opens a bold run and "</b>" closes one.
void ParseRichText(const std::string& text, std::u32string* shown, std::vector<bool>* bold) {
    const std::u32string cps = utf8::Decode(text);
    constexpr std::u32string_view open = U"<b>", close = U"</b>";
    // Counts open tags, so nested runs stay bold until the outermost one closes. A stray closing
    // tag leaves it at 0.
    int depth = 0;
    for (size_t i = 0; i < cps.size(); ++i) {
        const std::u32string_view rest = std::u32string_view(cps).substr(i);
        if (rest.starts_with(open)) {
            ++depth;
            // One less than the tag's length, because the loop's own increment adds the last step.
            i += open.size() - 1;
        } else if (rest.starts_with(close)) {
            depth = std::max(0, depth - 1);
            i += close.size() - 1;
        } else {
            // Both outputs skip the same tags, which keeps the bold mask index for index with the
            // displayed text.
            if (shown) shown->push_back(cps[i]);
            if (bold) bold->push_back(depth > 0);
        }
    }
}
}  // namespace

std::string Text::displayedText() const {
    if (!richText) return text_;
    std::u32string shown;
    ParseRichText(text_, &shown, nullptr);
    return utf8::Encode(shown);
}

std::vector<bool> Text::BoldMask() const {
    std::vector<bool> bold;
    if (richText) ParseRichText(text_, nullptr, &bold);
    return bold;
}

std::vector<TextLine> Text::LayoutLines(float width) const {
    std::u32string cps = utf8::Decode(displayedText());
    float advance = characterAdvance();
    size_t maxChars = std::numeric_limits<size_t>::max();
    // At font size 14 the advance is 7, so a width of 70 holds 10 characters; the small addition
    // absorbs float error. At least one character is allowed, as the wrapping loop would otherwise
    // never move on.
    if (std::isfinite(width) && advance > 0)
        maxChars = static_cast<size_t>(std::max(1.0f, std::floor((width + 1e-3f) / advance)));

    std::vector<TextLine> lines;
    // Trailing spaces are trimmed before measuring, so they don't shift centred or right-aligned
    // lines.
    auto emit = [&](size_t from, size_t to) {
        size_t end = to;
        while (end > from && cps[end - 1] == U' ') --end;
        TextLine line;
        line.startCharIdx = static_cast<int>(from);
        line.text = utf8::Encode(std::u32string_view(cps).substr(from, end - from));
        line.width = static_cast<float>(end - from) * advance;
        lines.push_back(std::move(line));
    };

    size_t start = 0;
    // The end itself is a valid start, so text ending in a newline gets a last empty line.
    while (start <= cps.size()) {
        size_t stop = cps.find(U'\n', start);
        if (stop == std::u32string::npos) stop = cps.size();
        size_t pos = start;
        if (pos == stop) emit(pos, pos);
        while (pos < stop) {
            if (stop - pos <= maxChars) {
                emit(pos, stop);
                break;
            }
            size_t limit = pos + maxChars;
            // The search starts one past the last character that fits: with room for 5, "hello
            // world" breaks at the space at index 5 and keeps "hello" whole. The index is below
            // stop, since more than maxChars remain.
            size_t breakAt = limit;
            while (breakAt > pos && cps[breakAt] != U' ') --breakAt;
            if (breakAt > pos) {
                emit(pos, breakAt);
                pos = breakAt;
                while (pos < stop && cps[pos] == U' ') ++pos;
            } else {
                emit(pos, limit);  // a word longer than the line
                pos = limit;
            }
        }
        if (stop == cps.size()) break;
        start = stop + 1;
    }
    // The loop emits one empty line for empty text; dropping it makes the line count and preferred
    // height 0.
    if (cps.empty()) lines.clear();
    return lines;
}

void Text::CutToHeight(std::vector<TextLine>& lines, const Rect& r) const {
    const size_t fit = std::max<size_t>(1, static_cast<size_t>(std::floor((r.height + 1e-3f) / lineHeight())));
    if (lines.size() <= fit) return;
    lines.resize(fit);
    // The last line keeps what fits beside the ellipsis.
    TextLine& last = lines.back();
    std::u32string cps = utf8::Decode(last.text);
    const size_t room = static_cast<size_t>(std::max(1.0f, std::floor((r.width + 1e-3f) / characterAdvance())));
    // Leaves a place for the ellipsis: with room for 10, a line of 10 is cut to 9. Room is at
    // least 1, so the subtraction can't wrap.
    if (cps.size() + 1 > room) cps.resize(room - 1);
    while (!cps.empty() && cps.back() == U' ') cps.pop_back();
    cps.push_back(U'\u2026');
    last.text = utf8::Encode(cps);
    last.width = static_cast<float>(cps.size()) * characterAdvance();
}

std::vector<TextLine> Text::GetLines() const {
    RectTransform* rt = rectTransform();
    Rect r = rt ? rt->rect() : Rect();
    std::vector<TextLine> lines = LayoutLines(rt ? r.width : std::numeric_limits<float>::infinity());
    if (ellipsis && rt) CutToHeight(lines, r);
    // Relies on TextAnchor listing three columns per row: MiddleRight is 5, giving column 2 and
    // row 1.
    int column = static_cast<int>(alignment) % 3;
    int row = static_cast<int>(alignment) / 3;
    float total = static_cast<float>(lines.size()) * lineHeight();
    // The y axis points up. For yMin 0, height 100 and a total of 40, the block's top is at 100,
    // 70 or 40 for upper, middle and lower.
    float top = row == 0 ? r.yMax() : row == 1 ? r.center().y + total / 2 : r.yMin() + total;
    for (size_t i = 0; i < lines.size(); ++i) {
        float x = column == 0   ? r.xMin()
                  : column == 1 ? r.center().x - lines[i].width / 2
                                : r.xMax() - lines[i].width;
        lines[i].topLeft = Vector2(x, top - static_cast<float>(i) * lineHeight());
    }
    return lines;
}

float Text::preferredWidth() const {
    float widest = 0;
    for (const TextLine& line : LayoutLines(std::numeric_limits<float>::infinity()))
        widest = std::max(widest, line.width);
    return widest;
}

float Text::preferredHeight() const {
    RectTransform* rt = rectTransform();
    // Depends on the current width, so the width must be settled before this is asked. Lines that
    // the ellipsis would cut are counted too.
    float width = rt ? rt->rect().width : std::numeric_limits<float>::infinity();
    return static_cast<float>(LayoutLines(width).size()) * lineHeight();
}

}  // namespace engine
