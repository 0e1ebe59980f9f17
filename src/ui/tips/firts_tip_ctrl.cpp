/*
 * Hides the hint when the stored AR flag is not 1 or its count is above 2; otherwise Start counts
 * one more showing.
 */
#include "ui/tips/firts_tip_ctrl.h"

#include "engine/core/game_object.h"
#include "ui/tips/tip_counter.h"

void firtsTipCtrl::OnEnable() {
    if (engine::Prefs::GetInt("ARSupported") != 1) HideTip();
}

void firtsTipCtrl::Start() {
    if (engine::Prefs::HasKey(kKey) && engine::Prefs::GetInt(kKey) > 2) {
        HideTip();
        return;
    }
    UniUtils::Tips::CountShowing(kKey);
}

void firtsTipCtrl::DontShowAgain() {
    // The stored 11 exceeds Start's limit of 2, so later starts hide it.
    engine::Prefs::SetInt(kKey, kDontShowAgain);
    HideTip();
}

void firtsTipCtrl::HideTip() { gameObject().SetActive(false); }
