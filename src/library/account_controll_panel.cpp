/*
 * Fills the account panel from a bare name or from a full profile. A profile also decides between
 * album grid and activation panel: an activated one goes straight to OnActivated, any other
 * reaches it through the activation panel's callback.
 */
#include "library/account_controll_panel.h"

#include "backend/account/account_activation_panel.h"
#include "engine/core/game_object.h"
#include "engine/gui/text.h"

void AccountControllPanel::HidePanel() { gameObject().SetActive(false); }

void AccountControllPanel::Initialize(const std::string& name) {
    // Without an "@", find returns npos and substr keeps the whole name.
    if (userName) userName->SetText(name.substr(0, name.find('@')));
    gameObject().SetActive(true);
}

void AccountControllPanel::Initialize(const Backend::UserProfile& profile, bool showPanel) {
    // An empty shownId_ differs from every id, so the first profile also starts with the grid off.
    if (shownId_ != profile.id && albumGrid) albumGrid->SetActive(false);
    shownId_ = profile.id;
    if (userName) userName->SetText("@" + profile.username);
    if (fullName) fullName->SetText(profile.full_name);
    if (profile.IsActivated()) {
        OnActivated();
    } else {
        if (albumGrid) albumGrid->SetActive(false);
        // The callback may run after this panel is gone, hence the checked Ref.
        engine::Ref<AccountControllPanel> self = this;
        if (activationPanel) activationPanel->ShowPanel([self] {
            if (self) self->OnActivated();
        });
    }
    if (showPanel) gameObject().SetActive(true);
}

void AccountControllPanel::OnActivated() {
    if (albumGrid) albumGrid->SetActive(true);
    if (activationPanel) activationPanel->gameObject().SetActive(false);
}
