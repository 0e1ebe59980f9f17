/*
 * Fills a tag chip and passes its tap on. Init keeps the whole tag, writes a shortened label and
 * binds the button; Clicked later hands the kept tag, not the label, to the action.
 */
#include "library/preview/preview_tag.h"

#include "engine/core/clone_map.h"
#include "engine/core/game_object.h"
#include "engine/gui/rect_transform.h"
#include "engine/gui/selectable.h"
#include "engine/gui/text.h"
#include "engine/gui/utf8.h"
#include "library/plain_text.h"

void previewTag::Remap(const engine::CloneMap& map) {
    map.Remap(text);
    map.Remap(mainButton);
}

void previewTag::Init(const std::string& tagText, std::function<void(const std::string&)> searchByTagAction) {
    tag_ = tagText;
    const std::string label = Library::PlainText(tagText, kMaxLabelCodePoints);
    if (auto* t = text.get()) {
        t->SetText(label);
        // 15 units for each code point plus 15 spare: a label of 4 code points becomes 75 wide.
        if (auto* rect = engine::AsRectTransform(t->transform()))
            rect->SetSizeWithCurrentAnchors(
                engine::RectTransform::Axis::Horizontal,
                kUnitsPerCharacter * static_cast<float>(engine::utf8::Length(label)) + kUnitsPerCharacter);
    }
    onTagClickedAction = std::move(searchByTagAction);
    if (auto* b = mainButton.get()) {
        // Removed before it is added, so that a repeated Init does not make one tap run the action
        // twice.
        b->onClick.Remove(this, &previewTag::Clicked);
        b->onClick.Add(this, &previewTag::Clicked);
    }
}

void previewTag::Clicked() {
    if (onTagClickedAction) onTagClickedAction(tag_);
}

void previewTag::OnDestroy() {
    if (auto* b = mainButton.get()) b->onClick.Remove(this, &previewTag::Clicked);
}
