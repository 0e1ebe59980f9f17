#pragma once
// The head builder's undo and redo: the history of the current head and the two buttons that
// step through it, tinted inactive while there is nothing to step over.

#include <functional>
#include <memory>

#include "avatars/builder/face_history.h"
#include "engine/core/component.h"
#include "engine/math/color.h"

namespace engine {
class Button;
class Image;
}  // namespace engine

namespace Velmorant::Avatars {

class FaceBuilderController;

class UndoRedoButtonAvatar : public engine::Component {
public:
    engine::Ref<engine::Button> button;
    engine::Ref<engine::Image> image;
    engine::Color normalColor{1, 1, 1, 1};
    engine::Color disabledColor{1, 1, 1, 0.35f};

    void Activate(bool active);
    bool active() const { return active_; }
    void SetListener(std::function<void()> action);
    void RemoveListeners();

    std::unique_ptr<engine::Component> Clone() const override { return CloneAs<UndoRedoButtonAvatar>(); }
    std::string typeName() const override { return "UndoRedoButtonAvatar"; }

private:
    bool active_ = true;
};

class FaceBuilderHistory : public engine::Component {
public:
    engine::Ref<FaceBuilderController> faceBuilderController;
    engine::Ref<UndoRedoButtonAvatar> undoButton, redoButton;
    // After a step restored a part's option (the option grid outlines it).
    std::function<void(FacePart, int64_t)> onOptionRestored;

    AvatarHistory history;

    void Awake() override;
    void Begin(const std::vector<float>& weights) { history.Begin(weights); }
    void Clear() { history.Clear(); }
    void RecordAction(AvatarHistoryAction action) { history.RecordAction(std::move(action)); }
    void Undo();
    void Redo();

    std::string typeName() const override { return "FaceBuilderHistory"; }
};

}  // namespace Velmorant::Avatars
