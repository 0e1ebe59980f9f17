/*
 * Fills a chip from its tag and, on delete, tells the owner before the object goes.
 */
#include "maskbuilder/ui/msak_tag.h"

#include "engine/core/clone_map.h"
#include "engine/core/game_object.h"
#include "engine/gui/rect_transform.h"
#include "engine/gui/selectable.h"
#include "engine/gui/text.h"
#include "engine/gui/utf8.h"

void msakTag::Remap(const engine::CloneMap& map) {
    map.Remap(label);
    map.Remap(deleteButton);
}

void msakTag::Init(const std::string& text, RemoveCallback onDelete) {
    text_ = text;
    onDelete_ = std::move(onDelete);
    std::u32string shown = engine::utf8::Decode(text);
    // A tag of 70 characters shows 63 and the ellipsis, 64 in all; text_ keeps the whole tag.
    if (shown.size() > kMaxShown) shown = shown.substr(0, kMaxShown - 1) + U"\u2026";
    if (label) label->SetText(engine::utf8::Encode(shown));
    if (auto* rect = engine::AsRectTransform(transform()))
        rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal,
                                        15.0f * static_cast<float>(shown.size()) + 15.0f);
    if (deleteButton) {
        deleteButton->onClick.Clear();
        deleteButton->onClick.Add(this, &msakTag::Delete);
    }
}

void msakTag::Delete() {
    if (onDelete_) {
        // The copy outlives a change of onDelete_ during the call, and the chip still exists while
        // the owner forgets it.
        auto callback = onDelete_;
        callback(this);
    }
    engine::Object::Destroy(&gameObject());
}
