/*
 * Turns the clip records of a StickerData into a list of items and sends each selection back to
 * the record, which plays the clip. Opening the panel starts a routine that rebuilds the list over
 * several frames. One index then ties together item, scroll page and record, both when a clip is
 * selected and when the names are written back on closing. The row component at the end edits a
 * single record directly through a pointer, so that record must stay in place while the row lives.
 */
#include "sticker3d/sticker_animations_panel.h"

#include "engine/core/log.h"
#include "engine/data/prefs.h"
#include "sticker3d/stickers_state_controller.h"
#include "sticker3d/transform_controllers.h"

namespace Sticker3D {

// The stored count goes up on each call, even once the tip no longer shows. Counts 0, 1 and 2 show
// it; the fourth call reads 3, hides it and starts no timer.
void AnimationTip::ShowTip() {
    const int32_t count = engine::Prefs::GetInt(Key, 0);
    engine::Prefs::SetInt(Key, count + 1);
    if (count >= 3) {
        if (Tips) Tips->SetActive(false);
        return;
    }
    if (Tips) Tips->SetActive(true);
    StartRoutine(AutoHide());
}

engine::Routine AnimationTip::AutoHide() {
    co_await engine::WaitForSeconds(autohideDelay);
    HideTip();
}

void AnimationTip::HideTip() {
    if (Tips) Tips->SetActive(false);
    StopAllRoutines();
}

void AnimationTip::OnDisable() {
    StopAllRoutines();
    if (Tips) Tips->SetActive(false);
}

void StickerAnimationsUIPanel::Start() {
    // A second Start would bind the buttons twice, and one press would then run Back or Cancel
    // twice.
    if (bound_) return;
    bound_ = true;
    if (backButton) backButton->onClick.Add(this, &StickerAnimationsUIPanel::Back);
    if (cancelButton) cancelButton->onClick.Add(this, &StickerAnimationsUIPanel::Cancel);
}

void StickerAnimationsUIPanel::OpenPanel(StickerData* data) {
    stickerData = data;
    if (panel) panel->SetActive(true);
    // A build still waiting from an earlier opening is stopped first, or both would add items to
    // the same list.
    StopRoutine(build_);
    build_ = StartRoutine(BuildItems());
}

engine::Routine StickerAnimationsUIPanel::BuildItems() {
    co_await engine::NextFrame{};
    co_await engine::NextFrame{};
    // The page count is read once, before the removals begin to shrink it.
    if (scrollSnap)
        for (int n = scrollSnap->pageCount(); n > 0; --n) scrollSnap->RemoveLast();
    aItems_.clear();
    if (stickerData && itemTemplate) {
        const auto& records = stickerData->Animations();
        for (size_t i = 0; i < records.size(); ++i) {
            auto& copy = engine::GameObject::Instantiate(itemTemplate->gameObject(),
                                                        itemTemplate->transform().parent());
            copy.SetName(kItemPrefix + records[i].sourceAnimName);
            copy.SetActive(true);
            auto* item = copy.GetComponent<AnimationItem>();
            // The item keeps this callback, so it holds a checked reference instead of a bare
            // this, which could be gone when a tap arrives.
            engine::Ref<StickerAnimationsUIPanel> self(this);
            item->Init(records[i].animName,
                       [self](const std::string& name, int index) {
                           if (self) self->ItemSelected(name, index);
                       },
                       static_cast<int>(i));
            if (scrollSnap) scrollSnap->AddChild(copy);
            aItems_.emplace_back(item);
        }
        if (!aItems_.empty()) {
            // Selecting the first record plays it and also stores it as selectedAnim, so each
            // finished build starts from the first clip.
            ItemSelected(records.front().animName, 0);
            aItems_.front()->Activate(true);
        }
    }
    co_await engine::NextFrame{};
    // Only the tip's height changes. With contentRect at y 100 and a yMax of 50, the tip moves to
    // y 150.
    if (aTip && contentRect) {
        engine::Vector3 at = aTip->transform().position();
        at.y = contentRect->position().y + contentRect->rect().yMax();
        aTip->transform().SetPosition(at);
    }
    if (aTip) aTip->ShowTip();
}

void StickerAnimationsUIPanel::ClosePanel() {
    if (panel) panel->SetActive(false);
    StopRoutine(build_);
    if (!stickerData) return;
    auto& records = stickerData->Animations();
    // Items find their records by index, since the names can be edited. An index outside the list
    // is skipped: with three records, -1 and 3 write nothing.
    for (const auto& item : aItems_)
        if (item && item->index() >= 0 && static_cast<size_t>(item->index()) < records.size())
            records[static_cast<size_t>(item->index())].overidedName = item->GetAnimationName();
}

void StickerAnimationsUIPanel::ItemSelected(const std::string& name, int index) {
    if (stickerData) stickerData->PlayeAnimation(name);
    if (scrollSnap) scrollSnap->GoToScreen(index);
    for (const auto& item : aItems_)
        if (item) item->Activate(item->index() == index);
}

void StickerAnimationsUIPanel::ActivateAnimation(const StickerAnimation& animation) {
    if (stickerData) stickerData->PlayAnimation(animation);
}

void StickerAnimationsUIPanel::moveCamera(float change) {
    if (camera) camera->Translate({0, 0, -change});
}

void StickerAnimationsUIPanel::MoveCameraS(float x, float y) {
    // The camera moves against the input: a positive x takes it to its own left and a positive y
    // down, so the model appears to shift right and up.
    if (!camera) return;
    camera->SetPosition(camera->position() - camera->right() * x);
    camera->SetPosition(camera->position() - camera->up() * y);
}

void StickerAnimationsUIPanel::Back() {
    ClosePanel();
    if (stateControll) stateControll->SetMode(StickersState::ComplexTransformSetup);
}

void StickerAnimationsUIPanel::Cancel() {
    auto* confirm = StickerUploadingCancelUIController::Instance();
    // The confirmation may be answered after this panel is gone, so the action checks its
    // reference before using it. Without a confirmation controller it runs at once.
    engine::Ref<StickerAnimationsUIPanel> self(this);
    auto leave = [self] {
        if (!self) return;
        self->ClosePanel();
        if (self->stateControll) self->stateControll->OpenMainScene();
    };
    if (confirm)
        confirm->OpenPanel(leave);
    else
        leave();
}

// Fills the row through the silent setters, so preparing it does not count as a user's edit. For a
// record that is already on, activateAnim is therefore called by hand. The row keeps the record's
// address: growing or erasing from the vector that holds it can leave that pointer dangling.
StickerAnimationObject& StickerAnimationObject::Initialize(engine::GameObject& object, StickerAnimation& record,
                                                           engine::ToggleGroup* group, RecordAction deleteAnim,
                                                           RecordAction activateAnim) {
    auto& row = object.AddComponent<StickerAnimationObject>();
    row.stickerAnimation = &record;
    if (auto* input = row.nameInput()) input->SetTextWithoutNotify(record.animName);
    if (auto* toggle = row.firstAnimToggle()) {
        toggle->SetGroup(group);
        toggle->SetIsOnWithoutNotify(record.isOn);
    }
    row.deleteAnim = std::move(deleteAnim);
    row.activateAnim = std::move(activateAnim);
    if (record.isOn && row.activateAnim) row.activateAnim(record);
    return row;
}

engine::Toggle* StickerAnimationObject::firstAnimToggle() { return gameObject().GetComponentInChildren<engine::Toggle>(true); }
engine::InputField* StickerAnimationObject::nameInput() { return gameObject().GetComponentInChildren<engine::InputField>(true); }
engine::Button* StickerAnimationObject::deleteButton() { return gameObject().GetComponentInChildren<engine::Button>(true); }

void StickerAnimationObject::Start() {
    auto* button = deleteButton();
    if (!button) return;
    button->onClick.Add(this, &StickerAnimationObject::Delete);
    if (auto* toggle = firstAnimToggle()) toggle->onValueChanged.Add(this, &StickerAnimationObject::Toggled);
    if (auto* input = nameInput()) {
        engine::Ref<StickerAnimationObject> self(this);
        // Only the shown name follows the text field; sourceAnimName stays as it is, because the
        // clip is played by that name.
        input->onValueChanged.Add([self](std::string text) {
            if (self && self->stickerAnimation) self->stickerAnimation->animName = std::move(text);
        });
    }
}

void StickerAnimationObject::Toggled(bool on) {
    if (!stickerAnimation) return;
    engine::Log::Info("Set Anim " + stickerAnimation->sourceAnimName + " is On " + (on ? "True" : "False"));
    stickerAnimation->isOn = on;
    if (on && activateAnim) activateAnim(*stickerAnimation);
}

void StickerAnimationObject::Delete() {
    // The callback runs while record and row both still exist. The next statement destroys this
    // component with its object, so no member may be used after it.
    if (deleteAnim && stickerAnimation) deleteAnim(*stickerAnimation);
    engine::Object::DestroyImmediate(&gameObject());
}

void StickerAnimationObject::UpdateIsOn() {
    if (!stickerAnimation || !stickerAnimation->isOn) return;
    auto* toggle = firstAnimToggle();
    if (toggle) toggle->SetIsOn(true);
    // Reads the toggle back, so the log shows the state it really took.
    engine::Log::Info("Set " + stickerAnimation->sourceAnimName + " isOn True - " +
                      (toggle && toggle->isOn() ? "True" : "False"));
}

}  // namespace Sticker3D
