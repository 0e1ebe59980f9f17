/*
 * Keeps face edits as a list of snapshots, with a cursor on the entry for the present state.
 * Recording cuts what lies past the cursor and appends. Undo applies the before side of the
 * current entry, then steps back; redo steps forward, then applies the after side. Begin, Clear,
 * recording and completed steps all end by reporting the new undo and redo state.
 */
#include "avatars/builder/face_history.h"

#include <algorithm>

namespace Velmorant::Avatars {

void AvatarHistory::Begin(const std::vector<float>& weights) {
    actions_.clear();
    AvatarHistoryAction base;
    base.before = base.after = weights;
    actions_.push_back(std::move(base));
    cursor_ = 0;
    Changed();
}

void AvatarHistory::Clear() {
    actions_.clear();
    cursor_ = 0;
    Changed();
}

void AvatarHistory::RecordAction(AvatarHistoryAction action) {
    // With five entries and the cursor at 2, entries 3 and 4 go and the new one becomes entry 3.
    if (!actions_.empty() && cursor_ + 1 < actions_.size())
        actions_.erase(actions_.begin() + static_cast<std::ptrdiff_t>(cursor_ + 1), actions_.end());
    actions_.push_back(std::move(action));
    cursor_ = actions_.size() - 1;
    Changed();
}

void AvatarHistory::Undo(FaceWeights& face, FaceConfig& config) {
    if (!CanUndo()) return;
    // Apply comes before the decrement because the entry being left holds the state from before
    // its own edit.
    Apply(actions_[cursor_], false, face, config);
    --cursor_;
    Changed();
}

void AvatarHistory::Redo(FaceWeights& face, FaceConfig& config) {
    if (!CanRedo()) return;
    ++cursor_;
    Apply(actions_[cursor_], true, face, config);
    Changed();
}

void AvatarHistory::Apply(const AvatarHistoryAction& action, bool forward, FaceWeights& face, FaceConfig& config) {
    // The cursor still moves over a colour entry; only the face and options stay as they are.
    if (!action.color.empty()) return;
    const std::vector<float>& weights = forward ? action.after : action.before;
    const size_t count = std::min(weights.size(), face.GetAllFaceBS().size());
    for (size_t i = 0; i < count; ++i) face.SetBSValue(static_cast<int>(i), weights[i]);
    // A slider entry (-1) changed no option.
    const int64_t option = forward ? action.option : action.prevOption;
    if (option < 0) return;
    if (int64_t* field = config.OptionField(action.facePart)) *field = option;
    if (onOptionRestored) onOptionRestored(action.facePart, option);
}

void AvatarHistory::Changed() {
    if (onChanged) onChanged(CanUndo(), CanRedo());
}

}  // namespace Velmorant::Avatars
