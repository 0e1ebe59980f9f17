#pragma once
// The undo and redo history of face-shape edits: option choices and slider drags. Each entry holds
// the face weights before and after its edit and the part's option before and after, so a step
// back restores exactly the state before the edit and a step forward the state after it.
//
// The first entry is the base (the head as made) and is never undone; `cursor` is the entry that
// stands for the present state. Recording drops the redo tail.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "avatars/builder/face_config.h"
#include "avatars/builder/face_weights.h"

namespace Velmorant::Avatars {

struct AvatarHistoryAction {
    FacePart facePart = FacePart::None;
    int64_t option = -1;      // the part's option after the edit; -1 for a slider edit
    int64_t prevOption = -1;  // before it; -1 for a slider edit
    std::vector<float> before;  // face weights (GetAllFaceBS) before the edit
    std::vector<float> after;   // and after it
    std::string color, prevColor;  // a colour change: stepping over it changes nothing
};

class AvatarHistory {
public:
    // Called after every change of the list or the cursor, with CanUndo and CanRedo.
    std::function<void(bool canUndo, bool canRedo)> onChanged;
    // Called after a step restored a part's option, to update what shows it.
    std::function<void(FacePart part, int64_t option)> onOptionRestored;

    // Starts a new history whose base entry holds the head's weights as made.
    void Begin(const std::vector<float>& weights);
    // Drops every entry: cursor 0, nothing to undo or redo.
    void Clear();
    void RecordAction(AvatarHistoryAction action);

    bool CanUndo() const { return actions_.size() > 1 && cursor_ > 0; }
    bool CanRedo() const { return !actions_.empty() && cursor_ + 1 < actions_.size(); }
    // Step back over the present entry (its before weights, its part's previous option) or forward
    // onto the next (after weights, option). Weights are set over the shorter of snapshot and mesh.
    void Undo(FaceWeights& face, FaceConfig& config);
    void Redo(FaceWeights& face, FaceConfig& config);

    const std::vector<AvatarHistoryAction>& actions() const { return actions_; }
    size_t currentStep() const { return cursor_; }

private:
    void Apply(const AvatarHistoryAction& action, bool forward, FaceWeights& face, FaceConfig& config);
    void Changed();

    std::vector<AvatarHistoryAction> actions_;
    size_t cursor_ = 0;
};

}  // namespace Velmorant::Avatars
