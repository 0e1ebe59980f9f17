#pragma once
// The swipe list of the clips of the object in hand. The placement controllers fill it through
// UpdateAnimations (clip names and the callback that plays one) and open and close it through
// ShowAnimationPanel (a toggle) and HideAnimationPanel. A swipe to a clip or a tap on one marks it
// and hands its name to the callback; a tap outside the open panel closes it.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sticker3d/animation_item.h"
#include "arworld/animation/model_controll_button.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/gui/scroll_snap.h"
#include "engine/math/vector.h"

class AnimationPickerController : public engine::Component {
public:
    using ChangeAction = std::function<void(const std::string&)>;
    static constexpr double kTapListenDelay = 0.2;
    static constexpr int kFramesBeforeClosing = 3;

    static inline engine::StaticEvent<const std::vector<std::string>&, ChangeAction> UpdateAnimations;
    static inline engine::StaticEvent<> ShowAnimationPanel;
    static inline engine::StaticEvent<> HideAnimationPanel;

    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::ScrollSnap> scrollSnap;
    engine::Ref<ModelControllButton> animationButton;
    engine::Ref<engine::GameObject> itemTemplate;  // carries an AnimationItem
    ChangeAction animationChangeAction;

    void SpawnAnimations(const std::vector<std::string>& names, ChangeAction action);
    void ShowPanel();
    void HidePanel();
    void AnimationChange(const std::string& name, int index);
    void ScrollPageChanged(int page);
    void ApplyAnimation(const std::string& name);
    void OnTap(engine::Vector2 position);
    bool isOpen() const { return panel && panel->activeSelf(); }
    bool isListening() const { return listening_; }
    // The items of the pages, first to last.
    std::vector<Sticker3D::AnimationItem*> Items() const;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    std::string typeName() const override { return "AnimationPickerController"; }

private:
    engine::Routine ListenForTapsLater();
    engine::Routine HideAfterStart();
    void StopListening();

    engine::RoutineHandle listen_;
    bool listening_ = false;
    bool pageListener_ = false;
    double openedAt_ = 0;
};
