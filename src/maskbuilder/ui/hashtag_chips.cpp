/*
 * Keeps the chips in a list and mirrors its order in the scene. Add puts a new chip first, Forget
 * takes one out, and Clear has the chips delete themselves, counting on their callbacks to reach
 * Forget but not depending on it.
 */
#include "maskbuilder/ui/hashtag_chips.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/gui/content_size_fitter.h"

bool HashtagChips::Add(const std::string& text, msakTag::RemoveCallback onRemove) {
    const bool known = std::any_of(chips_.begin(), chips_.end(),
                                   [&](const engine::Ref<msakTag>& t) { return t && t->GetTagString() == text; });
    if (known || !chipTemplate || !content) return false;
    auto& copy = engine::GameObject::Instantiate(chipTemplate->gameObject(), &content->transform());
    copy.SetActive(true);
    auto* chip = copy.GetComponent<msakTag>();
    chip->Init(text, std::move(onRemove));
    chips_.insert(chips_.begin(), chip);
    // A chip put first shifts the others: adding c to a, b gives c 0, a 1 and b 2.
    for (size_t i = 0; i < chips_.size(); ++i)
        if (chips_[i]) chips_[i]->transform().SetSiblingIndex(static_cast<int>(i));
    copy.transform().SetLocalScale({1, 1, 1});
    if (auto* fitter = content->GetComponent<engine::ContentSizeFitter>()) fitter->SetEnabled(true);
    if (scrollView) scrollView->SetActive(true);
    return true;
}

void HashtagChips::Forget(const msakTag* chip) {
    // Dead references go as well, so they cannot keep the scroll view shown.
    chips_.erase(std::remove_if(chips_.begin(), chips_.end(),
                                [&](const engine::Ref<msakTag>& t) { return !t || t.get() == chip; }),
                 chips_.end());
    if (chips_.empty() && scrollView) scrollView->SetActive(false);
}

void HashtagChips::Clear() {
    while (!chips_.empty()) {
        // A copy, because Delete's callback may erase the entry from chips_.
        engine::Ref<msakTag> last = chips_.back();
        if (last)
            last->Delete();  // its callback forgets it
        else
            chips_.pop_back();
        // If the callback did not forget the chip, it is dropped here; otherwise the loop would
        // not end.
        if (!chips_.empty() && chips_.back() == last) chips_.pop_back();
    }
    if (scrollView) scrollView->SetActive(false);
}

std::vector<std::string> HashtagChips::Texts() const {
    std::vector<std::string> texts;
    for (const auto& t : chips_)
        if (t) texts.push_back(t->GetTagString());
    return texts;
}
