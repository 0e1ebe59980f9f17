#pragma once
// The hashtag chips of a form, newest first: made from a chip template under the content object,
// which shows them in list order; the scroll view is shown while there are any.

#include <string>
#include <vector>

#include "engine/core/object.h"
#include "maskbuilder/ui/msak_tag.h"

namespace engine {
class GameObject;
}

class HashtagChips {
public:
    engine::Ref<msakTag> chipTemplate;
    engine::Ref<engine::GameObject> content;
    engine::Ref<engine::GameObject> scrollView;

    // False when a chip of exactly this text (case-sensitive) exists, or without a template.
    bool Add(const std::string& text, msakTag::RemoveCallback onRemove);
    // Forgets a chip (its delete callback); the scroll view hides when none is left.
    void Forget(const msakTag* chip);
    // Every chip deleted, from the last to the first.
    void Clear();
    std::vector<std::string> Texts() const;
    size_t size() const { return chips_.size(); }
    const std::vector<engine::Ref<msakTag>>& chips() const { return chips_; }

private:
    std::vector<engine::Ref<msakTag>> chips_;
};
