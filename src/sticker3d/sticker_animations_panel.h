#pragma once
// The animation step of the 3D-sticker scene: the model's clips as items of a snapping list (a tap
// plays the clip and makes it the sticker's `selectedAnim`; a long press edits the item's name),
// back to the combined transform, cancel after the leave confirmation, and a tip shown on the first
// three openings. `StickerAnimationObject` is an editing row for one clip record, for a list that
// wants delete and first-clip toggles.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/gui/input_field.h"
#include "engine/gui/rect_transform.h"
#include "engine/gui/scroll_snap.h"
#include "engine/gui/selectable.h"
#include "engine/gui/toggle.h"
#include "sticker3d/animation_item.h"
#include "backend/store/sticker_data.h"

namespace Sticker3D {

class StickersStateController;

class AnimationTip : public engine::Component {
public:
    std::string Key = "UploaderAnimationTip";
    engine::Ref<engine::GameObject> Tips;
    float autohideDelay = 2;

    // Counts the opening; shows the tip for the first three, hiding it after autohideDelay.
    void ShowTip();
    void HideTip();
    void OnDisable() override;

    std::unique_ptr<Component> Clone() const override { return CloneAs<AnimationTip>(); }
    void Remap(const engine::CloneMap& map) override { map.Remap(Tips); }
    std::string typeName() const override { return "AnimationTip"; }

private:
    engine::Routine AutoHide();
};

class StickerAnimationsUIPanel : public engine::Component {
public:
    static constexpr const char* kItemPrefix = "AnimItem-";

    engine::Ref<StickersStateController> stateControll;
    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::Button> backButton, cancelButton;
    engine::Ref<AnimationItem> itemTemplate;
    engine::Ref<engine::ScrollSnap> scrollSnap;
    engine::Ref<AnimationTip> aTip;
    engine::Ref<engine::RectTransform> contentRect;
    engine::Ref<engine::Transform> camera;
    StickerData* stickerData = nullptr;  // the record of the current opening; not owned

    void Start() override;
    void OpenPanel(StickerData* data);
    // Hides the panel and writes each item's name into its record's overidedName.
    void ClosePanel();
    void ItemSelected(const std::string& name, int index);
    void ActivateAnimation(const StickerAnimation& animation);
    void moveCamera(float change);
    void MoveCameraS(float x, float y);
    const std::vector<engine::Ref<AnimationItem>>& items() const { return aItems_; }

    std::unique_ptr<Component> Clone() const override { return CloneAs<StickerAnimationsUIPanel>(); }
    std::string typeName() const override { return "StickerAnimationsUIPanel"; }

private:
    engine::Routine BuildItems();
    void Back();
    void Cancel();
    std::vector<engine::Ref<AnimationItem>> aItems_;
    engine::RoutineHandle build_;
    bool bound_ = false;
};

class StickerAnimationObject : public engine::Component {
public:
    using RecordAction = std::function<void(StickerAnimation&)>;

    StickerAnimation* stickerAnimation = nullptr;  // the record; owned by the StickerData
    RecordAction deleteAnim, activateAnim;

    static StickerAnimationObject& Initialize(engine::GameObject& object, StickerAnimation& record,
                                              engine::ToggleGroup* group, RecordAction deleteAnim,
                                              RecordAction activateAnim);
    void Start() override;
    void UpdateIsOn();
    void Delete();
    engine::Toggle* firstAnimToggle();
    engine::InputField* nameInput();
    engine::Button* deleteButton();

    std::unique_ptr<Component> Clone() const override { return CloneAs<StickerAnimationObject>(); }
    std::string typeName() const override { return "StickerAnimationObject"; }

private:
    void Toggled(bool on);
};

}  // namespace Sticker3D
