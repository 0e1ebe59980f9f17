/*
 * Keeps the switch's own state, isInAR, in step with the mode and picture. Enabling reads the mode
 * from pc; a confirmed tap reaches changeState, which flips the state and passes it on through
 * setMode. ChangeVisualState changes only the state and picture, never the mode.
 */
#include "shell/modes/ar_masks_toogle.h"

#include "engine/data/prefs.h"
#include "engine/gui/image.h"
#include "facetracking/tracker/tracker_basic.h"
#include "library/strip/recording_content_panel_controller.h"
#include "shell/modes/mode_objects.h"
#include "shell/modes/picking_controller.h"
#include "ui/popups/question_panel.h"
#include "ui/tips/tip_counter.h"

void ARMasksToogle::OnEnable() {
    if (!pc || !pc->GetARStatus()) {
        gameObject().SetActive(false);
        return;
    }
    // Other screens switch the mode hub too; the picture follows the mode in force.
    isInAR = pc->GetARMode();
    ShowPicture();
    if (!isInAR) StartRoutine(OfferTip());
}

void ARMasksToogle::OnDisable() {
    // Stopping the routine during its wait skips its own HideTip, so the tip is hidden separately.
    StopAllRoutines();
    HideTip();
}

engine::Routine ARMasksToogle::OfferTip() {
    co_await engine::WaitForSeconds{kTipDelay};
    // Once the user has entered AR the stored count is 11, above the limit of 9.
    if (UniUtils::Tips::CountShowing(kTipKey) > kLastOffer) co_return;
    ModeObjects::SetActive(ARmodeTip, true);
    co_await engine::WaitForSeconds{kTipSeconds};
    HideTip();
}

void ARMasksToogle::HideTip() { ModeObjects::SetActive(ARmodeTip, false); }

void ARMasksToogle::showPanenel() {
    if (!isInAR) {
        ModeObjects::SetActive(toARpanel, true);
        return;
    }
    if (!fromARpanel) return;
    engine::Ref<ARMasksToogle> self(this);
    fromARpanel->ShowPanel(
        [self] {
            if (self) self->changeState();
        },
        nullptr);
}

void ARMasksToogle::changeState() {
    if (isInAR) {
        if (rcpc) rcpc->isOpeningARposible = false;
    } else {
        // The face tracker's camera is released before setMode asks for AR.
        if (tb) tb->DisableCamera();
        engine::Prefs::SetInt(kTipKey, kEnteredAR);
        HideTip();
        if (rcpc) rcpc->isOpeningARposible = true;
    }
    isInAR = !isInAR;
    // isInAR is already flipped here, so pc receives the new mode.
    if (pc) pc->setMode(isInAR);
    ShowPicture();
    ModeObjects::SetActive(toARpanel, false);
    if (fromARpanel) fromARpanel->HidePanel();
}

void ARMasksToogle::ChangeVisualState(bool newIsInARState) {
    isInAR = newIsInARState;
    ShowPicture();
}

void ARMasksToogle::resteDefault() { ChangeVisualState(false); }

void ARMasksToogle::ShowPicture() {
    if (bg) bg->SetSprite(isInAR ? Active.get() : Inactive.get());
}
