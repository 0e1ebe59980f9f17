/*
 * Carries one save from an open form to the creator's action. ShowPanel takes the action and the
 * preview, resets the fields and connects the controls; Save then goes through the sign-in and
 * profile checks to RunSaveAction, which runs the action and hides the form. The callbacks Save
 * and CheckProfile hand out remember ticket_ and do nothing once it has moved on, so a late answer
 * cannot save a later showing. pending_ marks a profile check under way, saved_ an action already
 * run.
 */
#include "maskbuilder/ui/mask_save_panel.h"

#include <utility>

#include "account/account_activation_panel.h"
#include "account/account_controll.h"
#include "account/sign_in_switch.h"
#include "backend/endpoint/service_request.h"
#include "backend/endpoint/sticker_loading_data.h"
#include "backend/uploads/avatar_upload.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/data/json_named.h"
#include "engine/gfx/texture.h"
#include "engine/gui/image.h"
#include "engine/gui/input_field.h"
#include "engine/gui/scrollbar.h"
#include "engine/gui/selectable.h"
#include "engine/gui/text.h"
#include "engine/gui/toggle.h"
#include "engine/gui/utf8.h"
#include "maskbuilder/ui/public_private_choice.h"
#include "maskbuilder/ui/toggle_object_controller.h"
#include "ui/popups/error_message_controller.h"

namespace {
// As typed, with any byte that is not UTF-8 replaced, cut to `limit` code points.
std::string Sanitized(const std::string& text, size_t limit) {
    // Cutting decoded points rather than bytes cannot split a multi-byte character: with a limit
    // of 64, a tag of 70 two-byte letters keeps 64 of them, 128 bytes.
    std::u32string points = engine::utf8::Decode(text);
    if (points.size() > limit) points.resize(limit);
    return engine::utf8::Encode(points);
}

void ShowObject(const engine::Ref<engine::GameObject>& go, bool shown) {
    if (go) go->SetActive(shown);
}

// Connects or disconnects with the same method pointer, so what Listen(true) adds Listen(false)
// can find and remove.
template <class Event, class Method>
void Bind(bool on, Event& event, maskSavePanel* form, Method method) {
    if (on)
        event.AddUnique(form, method);
    else
        event.Remove(form, method);
}
}  // namespace

// ---- showing and hiding ----

void maskSavePanel::ShowPanel(SaveAction saveAction, engine::Texture* preview) {
    SetPreview(preview);
    SaveActionA = std::move(saveAction);
    // Drops answers still on their way to an earlier showing, which would otherwise act on this
    // one.
    ++ticket_;
    pending_ = false;
    saved_ = false;
    if (saveBtn) saveBtn->SetInteractable(true);
    ClearForm();
    ShowObject(publicPart, true);
    ShowObject(privatePart, false);
    // Must come before getUserProfile, which refuses to start while the form is inactive and,
    // having no error callback here, would do so silently.
    gameObject().SetActive(true);
    Listen(true);
    CameraControls(false);
    if (publicPrivateScroll) publicPrivateScroll->SetValueWithoutNotify(0);
    // The scrollbar was set without notification, so the choice is applied by hand; 0 means
    // public.
    PublicPrivateChange(0);
    // Fills uProfile early. Without callbacks a failure goes unreported, and Save asks for the
    // profile anew.
    getUserProfile(nullptr, nullptr);
}

void maskSavePanel::HidePanel() {
    if (gameObject().activeSelf()) gameObject().SetActive(false);
    // Called directly as well, for a form that was already inactive. A repeated run finds the
    // listeners removed and the preview cleared.
    OnDisable();
}

bool maskSavePanel::IsShown() const { return gameObject().activeInHierarchy(); }

void maskSavePanel::OnDisable() {
    Listen(false);
    CameraControls(true);
    // A profile answer or an account activation that arrives after hiding no longer matches and is
    // ignored.
    ++ticket_;
    pending_ = false;
    SetPreview(nullptr);
}

void maskSavePanel::OnDestroy() { SetPreview(nullptr); }

void maskSavePanel::SetPreview(engine::Texture* preview) {
    engine::Texture* old = preview_.get();
    // The replaced texture is destroyed because the form owns it. The comparison matters when the
    // shown texture is passed in again: it would be destroyed and then displayed.
    if (old && old != preview) engine::Object::Destroy(old);
    preview_ = preview;
    if (previewImage) previewImage->texture = preview;
}

void maskSavePanel::CameraControls(bool on) {
    if (cameraController) cameraController->SetEnabled(on);
}

void maskSavePanel::Listen(bool on) {
    // Repeated calls in the same direction do nothing, so showing a form that is already shown
    // adds no second set of handlers.
    if (bound_ == on) return;
    bound_ = on;
    if (publicPrivateScroll) Bind(on, publicPrivateScroll->onValueChanged, this, &maskSavePanel::PublicPrivateChange);
    if (addHashTag) Bind(on, addHashTag->onClick, this, &maskSavePanel::addHashTagAction);
    if (newHashTagIF) {
        Bind(on, newHashTagIF->onEndEdit, this, &maskSavePanel::addHashTagOnEnd);
        Bind(on, newHashTagIF->onValueChanged, this, &maskSavePanel::HashtagInputValueChanged);
    }
    if (saveBtn) Bind(on, saveBtn->onClick, this, &maskSavePanel::Save);
}

// ---- the fields ----

void maskSavePanel::ClearForm() {
    if (tileIF) tileIF->SetTextWithoutNotify("");
    if (newHashTagIF) newHashTagIF->SetTextWithoutNotify("");
    tags.Clear();
    if (isMaskPart) isMaskPart->SetIsOnWithoutNotify(false);
    // Runs after the hashtag field is emptied: the field is unlocked, while the add button stays
    // disabled for want of text.
    BlockFieldAndButton(false);
}

void maskSavePanel::PublicPrivateChange(float value) {
    // The stored result is what GetData and FillData send, so the upload follows the displayed
    // choice: 0.4 gives true, 0.5 gives false.
    isPublic = ShowPublicPrivateChoice(value, {publicPart.get(), privatePart.get(), publicText.get(), privateText.get(),
                                               saveButtonLable.get(), active, inactive});
}

void maskSavePanel::HashtagInputValueChanged(std::string text) {
    // The field's own state counts too, so a text change cannot re-enable adding while the tag
    // limit blocks the field.
    if (addHashTag) addHashTag->SetInteractable(!text.empty() && !(newHashTagIF && !newHashTagIF->interactable()));
}

// Reached from the add button and from the end of editing. If both happen for one tag, the second
// call finds the field emptied and adds nothing.
void maskSavePanel::addHashTagAction() {
    const std::string text = newHashTagIF ? Sanitized(newHashTagIF->text(), kMaxTag) : std::string();
    if (!text.empty() && tags.size() < kMaxTags) {
        engine::Ref<maskSavePanel> self = this;
        tags.Add(text, [self](msakTag* chip) {
            if (self) self->RemoveTag(chip);
        });
        newHashTagIF->SetTextWithoutNotify("");
        if (addHashTag) addHashTag->SetInteractable(false);
    }
    // Adding the fifth tag locks the field and the button; RemoveTag unlocks them.
    if (tags.size() >= kMaxTags) BlockFieldAndButton(true);
}

void maskSavePanel::addHashTagOnEnd(std::string) { addHashTagAction(); }

void maskSavePanel::RemoveTag(msakTag* chip) {
    // The chip is forgotten before counting, so going from five chips to four unlocks the field.
    tags.Forget(chip);
    if (tags.size() < kMaxTags && newHashTagIF && !newHashTagIF->interactable()) BlockFieldAndButton(false);
}

void maskSavePanel::BlockFieldAndButton(bool block) {
    if (newHashTagIF) newHashTagIF->SetInteractable(!block);
    // Unblocking does not by itself enable the button: an empty field still has nothing to add.
    if (addHashTag) addHashTag->SetInteractable(!block && newHashTagIF && !newHashTagIF->text().empty());
}

std::string maskSavePanel::Title() const { return tileIF ? Sanitized(tileIF->text(), kMaxTitle) : std::string(); }

Media3dUploadData maskSavePanel::GetData(const std::string& archive, const std::string& preview,
                                         Backend::AlbumsConroller::contentType type) const {
    std::vector<std::string> texts = tags.Texts();
    if (texts.size() > kMaxTags) texts.resize(kMaxTags);
    // Without the optional toggle the creation is sent as no mask part.
    const bool maskPart = isMaskPart && isMaskPart->isOn();
    return Media3dUploadData(archive, preview, Title(), false, 0, type, std::move(texts),
                             RedistributeToggle && RedistributeToggle->isOn(), true, maskPart, false, isPublic);
}

// Writes these four values and leaves the remaining fields of the record to the caller.
void maskSavePanel::FillData(Backend::Avatars::AvatarUploadData& data) const {
    data.title = Title();
    data.tags = tags.Texts();
    if (data.tags.size() > kMaxTags) data.tags.resize(kMaxTags);
    data.allow_publish = RedistributeToggle && RedistributeToggle->isOn();
    data.isPublic = isPublic;
}

// ---- saving ----

void maskSavePanel::Save() {
    // pending_ stops a second press during the check, saved_ a further one after the action has
    // run.
    if (pending_ || saved_) return;
    if (!tileIF || tileIF->text().empty()) {
        if (titleMissingN) titleMissingN->ShowMessage(std::nullopt, true);
        return;
    }
    // Also invalidates the callback of an activation panel opened by an earlier press.
    const uint64_t ticket = ++ticket_;
    engine::Ref<maskSavePanel> self = this;
    auto failed = [self, ticket](const std::string& reason) {
        if (self && self->ticket_ == ticket) self->ProfileFailed(reason);
    };
    if (aControll) {
        if (!aControll->IsLoggedIn()) {
            // This press ends here with pending_ still false, so after signing in the user presses
            // Save again.
            if (signInSwitch) signInSwitch->TryLogin(nullptr, nullptr, kSignInMessage, false);
            return;
        }
        pending_ = true;
        pendingSince_ = engine::Time::time();
        if (saveBtn) saveBtn->SetInteractable(false);
        const bool started = aControll->GetProfile(
            [failed](const std::string& error, const std::string&) { failed(error); },
            [self, ticket](const Backend::UserProfile& profile) {
                if (self && self->ticket_ == ticket) self->CheckProfile(profile);
            },
            false);
        // A request that did not start takes the failure path at once, which unlocks the button
        // instead of leaving it to the timeout.
        if (!started) failed(Backend::AccountControll::kNoToken);
        return;
    }
    // Set before the request because getUserProfile can fail within the call, for example when it
    // gets no URL. Set afterwards, pending_ would undo the reset in ProfileFailed and block saving
    // until the timeout.
    pending_ = true;
    pendingSince_ = engine::Time::time();
    if (saveBtn) saveBtn->SetInteractable(false);
    getUserProfile(failed, [self, ticket] {
        if (self && self->ticket_ == ticket) self->CheckProfile();
    });
}

void maskSavePanel::Update() {
    if (pending_ && engine::Time::time() - pendingSince_ > profileTimeout) {
        // Advancing the ticket first makes an answer that comes after the timeout count for
        // nothing, so one check cannot both fail and save.
        ++ticket_;
        ProfileFailed("the profile request timed out");
    }
}

// The reason goes to the log; the user sees the fixed message and can press Save again.
void maskSavePanel::ProfileFailed(const std::string& reason) {
    engine::Log::Warning("Save form: the account could not be checked: " + reason);
    pending_ = false;
    if (saveBtn) saveBtn->SetInteractable(true);
    if (errorMessage) errorMessage->ShowMessage(std::string(kProfileFailedMessage), true);
}

void maskSavePanel::CheckProfile(const Backend::UserProfile& profile) {
    uProfile = profile;
    CheckProfile();
}

void maskSavePanel::CheckProfile() {
    // Unlocked before the status is judged, so a user who leaves the activation panel unfinished
    // can still retry.
    pending_ = false;
    if (saveBtn) saveBtn->SetInteractable(true);
    if (uProfile && uProfile->status == "active") return RunSaveAction();
    if (!accountActivationPanel) return;
    engine::Ref<maskSavePanel> self = this;
    const uint64_t ticket = ticket_;
    accountActivationPanel->ShowPanel([self, ticket] {
        if (self && self->ticket_ == ticket) self->AccountActivated();
    });
}

// Saves without fetching the profile again; uProfile keeps the status it had before the
// activation.
void maskSavePanel::AccountActivated() {
    if (accountActivationPanel) accountActivationPanel->gameObject().SetActive(false);
    RunSaveAction();
}

void maskSavePanel::RunSaveAction() {
    if (saved_) return;
    // Set before the action runs, so a call back into this method from the action cannot save
    // twice.
    saved_ = true;
    if (SaveActionA) {
        // The copy keeps the running function alive even if the action replaces SaveActionA, as
        // ShowPanel would.
        SaveAction action = SaveActionA;
        action();
    }
    // Hiding comes last because it destroys the preview; the action must have taken what it needs
    // from it by the time it returns.
    HidePanel();
}

// ---- the form's own profile request ----

void maskSavePanel::getUserProfile(ProfileError onError, ProfileSuccess onSuccess) {
    std::string error;
    auto url = Backend::ServiceRequest::Url("api/profile", &error);
    if (!url) {
        if (onError) onError(error);
        return;
    }
    if (!gameObject().activeInHierarchy()) {
        if (onError) onError("the form is hidden");
        return;
    }
    StartRoutine(ProfileRequest(std::move(onError), std::move(onSuccess)));
}

// The callbacks are taken by value so that they live in the coroutine across the wait.
engine::Routine maskSavePanel::ProfileRequest(ProfileError onError, ProfileSuccess onSuccess) {
    std::string error;
    auto url = Backend::ServiceRequest::Url("api/profile", &error);
    auto request = engine::WebRequest::Get(url.value_or(std::string()));
    Backend::ServiceRequest::SetBearer(*request, Sticker3D::StickerLoadingData::AuthToken());
    request->SetTimeout(profileTimeout);
    co_await request->SendAndWait();
    if (!Backend::ServiceRequest::Passes(*request, Backend::SuccessTest::Strict)) {
        if (onError) onError(Backend::ServiceRequest::FailureText(*request));
        co_return;
    }
    std::string readError;
    auto profile = engine::json::named::FromJson<Backend::UserProfile>(request->downloadHandler().text(), &readError, nullptr);
    if (!profile) {
        if (onError) onError(Backend::kUnreadableAnswerMessage);
        co_return;
    }
    // Stored before onSuccess, since CheckProfile reads uProfile. The ticket is not tested here
    // but in the callbacks.
    uProfile = *profile;
    if (onSuccess) onSuccess();
}
