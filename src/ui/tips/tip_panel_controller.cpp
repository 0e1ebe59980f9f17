/*
 * Counts closings rather than showings, and hides the panel on enabling once the stored count
 * reaches five.
 */
#include "ui/tips/tip_panel_controller.h"

#include "engine/core/game_object.h"
#include "ui/tips/tip_counter.h"

void tipPanelController::OnEnable() {
    if (engine::Prefs::HasKey(kKey) && engine::Prefs::GetInt(kKey) > 4) gameObject().SetActive(false);
}

void tipPanelController::ClosePanel() {
    UniUtils::Tips::CountShowing(kKey);
    gameObject().SetActive(false);
}
