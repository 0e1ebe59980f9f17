/*
 * Shows the signed-in user and chooses between albums and the activation panel. The profile
 * overload of Initialize resets the picture, fills the texts, starts the picture download and then
 * branches on activation; the e-mail overload fills only the name. lastUserID ties late downloads
 * to the user on display. Closing goes through SetActive(false), so OnEnable and OnDisable are the
 * one place that switches the AR session off and on again.
 */
#include "account/account_controll_panel.h"

#include "account/account_activation_panel.h"
#include "account/account_controll.h"
#include "account/sign_in_switch.h"
#include "backend/search/search_request_controller.h"
#include "engine/core/game_object.h"
#include "engine/gfx/texture2d.h"
#include "engine/gui/image.h"
#include "engine/gui/rect_transform.h"
#include "engine/gui/selectable.h"
#include "engine/gui/text.h"
#include "hub/mode_hub.h"

void AccountControllPanel::Start() {
    // The lambda keeps its own Ref taken here, so assigning aControll after Start does not change
    // which component the logout button reaches.
    engine::Ref<Backend::AccountControll> owner = aControll;
    if (logoutB) logoutB->onClick.Add([owner] {
        if (owner) owner->Logout();
    });
    if (showLogoutBtn) showLogoutBtn->onClick.Add(this, &AccountControllPanel::ShowLogoutPanel);
    if (closePanelB) closePanelB->onClick.Add(this, &AccountControllPanel::ClosePanel);
}

void AccountControllPanel::OnEnable() { ModeHub::TrySetEnableARSession.RaiseIfExists(false); }

void AccountControllPanel::OnDisable() { ModeHub::TrySetEnableARSession.RaiseIfExists(true); }

void AccountControllPanel::OnDestroy() {
    // The panel owns the downloaded picture: GetProfileAvatar destroys the previous one on
    // replacement, and this releases the last.
    if (picture_) engine::Object::DestroyImmediate(picture_.get());
}

void AccountControllPanel::SetAlbumsShown(bool shown) {
    if (albumParser) albumParser->gameObject().SetActive(shown);
}

void AccountControllPanel::Initialize(const Backend::UserProfile& profile, bool showPanel) {
    // Albums are cleared only when the user changes, so refreshing the same profile, as an
    // activation recheck does, keeps them loaded.
    if (profile.id != lastUserID) {
        if (albumParser) albumParser->Clear();
        UseDefaultUserPreview();
        SetAlbumsShown(false);
    }
    lastUserID = profile.id;
    UseDefaultUserPreview();
    if (userName) userName->SetText("@" + profile.username);
    if (fullName) fullName->SetText(profile.full_name);
    if (!profile.profile_image.url.empty() && searchController) {
        engine::Ref<AccountControllPanel> self = this;
        // Copied because lastUserID may change during the download: if user 7's picture arrives
        // once user 9 is shown, 7 differs from 9 and the texture is destroyed. This callback is
        // responsible for the texture, so returning without destroying it would leak it.
        const int64_t user = profile.id;
        searchController->LoadTextureFromUrl(
            profile.profile_image.url,
            [self, user](engine::Texture2D* texture) {
                // A picture of a user no longer shown is dropped.
                if (!self || self->lastUserID != user) {
                    engine::Object::DestroyImmediate(texture);
                    return;
                }
                self->GetProfileAvatar(texture);
            },
            nullptr);
    }
    if (profile.IsActivated()) {
        SetAlbumsShown(true);
        if (activationPanel) activationPanel->gameObject().SetActive(false);
    } else {
        SetAlbumsShown(false);
        engine::Ref<AccountControllPanel> self = this;
        if (activationPanel) activationPanel->ShowPanel([self] {
            if (self) self->ActivationConfirmed();
        });
    }
    // False leaves the visibility as it is; it does not hide a panel that is already open.
    if (showPanel) gameObject().SetActive(true);
}

void AccountControllPanel::Initialize(const std::string& email) {
    // "ann@host" gives "ann". Without an '@', find returns npos and the whole text is kept, which
    // lets the second sign-up stage pass a full name here.
    if (userName) userName->SetText(email.substr(0, email.find('@')));
    gameObject().SetActive(true);
}

void AccountControllPanel::HidePanel() { gameObject().SetActive(false); }
void AccountControllPanel::ClosePanel() { gameObject().SetActive(false); }

void AccountControllPanel::ShowLogoutPanel() {
    gameObject().SetActive(false);
    if (logoutPanel) logoutPanel->SetActive(true);
}

void AccountControllPanel::SigninBtnC() {
    if (signInSwitch) signInSwitch->TryLogin(nullptr, nullptr, "", false);
}

void AccountControllPanel::ActivationConfirmed() {
    SetAlbumsShown(true);
    if (activationPanel) activationPanel->gameObject().SetActive(false);
}

void AccountControllPanel::UseDefaultUserPreview() {
    if (defaultImage) defaultImage->gameObject().SetActive(true);
    if (userImage) userImage->gameObject().SetActive(false);
}

void AccountControllPanel::GetProfileAvatar(engine::Texture2D* texture) {
    if (picture_) engine::Object::DestroyImmediate(picture_.get());
    picture_ = texture;
    // Also keeps a zero height away from the division for the aspect ratio below.
    if (!texture || texture->width() <= 0 || texture->height() <= 0) return UseDefaultUserPreview();
    const int longest = std::max(texture->width(), texture->height());
    if (longest > kMaxPictureSide) {
        // One factor for both sides keeps the proportions. The cast truncates, so with a limit of
        // 1000 a 4000 by 2 picture would become 1000 by 0; max(1, ...) keeps the short side at one
        // pixel.
        const double scale = static_cast<double>(kMaxPictureSide) / longest;
        texture->ScaleBilinear(std::max(1, static_cast<int>(texture->width() * scale)),
                               std::max(1, static_cast<int>(texture->height() * scale)));
    }
    if (!userImage) return;
    userImage->gameObject().SetActive(true);
    if (defaultImage) defaultImage->gameObject().SetActive(false);
    userImage->texture = texture;
    auto* rect = engine::AsRectTransform(userImage->transform());
    auto* parent = rect ? engine::AsRectTransform(*rect->parent()) : nullptr;
    if (!rect || !parent) return;
    const engine::Rect frame = parent->rect();
    // The picture keeps its proportions and is sized to cover a square frame, with the longer side
    // overflowing. In a 50 by 50 frame, a 200 by 100 picture has a = 2 and becomes 100 by 50; a
    // 100 by 200 one has a = 0.5 and becomes 50 by 100.
    const float a = static_cast<float>(texture->width()) / static_cast<float>(texture->height());
    const float width = a > 1 ? frame.height * a : frame.width;
    const float height = a > 1 ? frame.height : frame.width / a;
    rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, width);
    rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, height);
}
