#pragma once
// The save form of the three creators (mask builder, head builder, 3D-sticker scene): a preview,
// a title, up to five hashtags (newest first), public or private, redistribution, optionally the
// mask-part flag. Save checks the title, the sign-in and an "active" profile, then runs the
// creator's save action once per showing and hides; the creator reads the values with GetData or
// FillData. The form owns the preview it shows.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "backend/albums/albums_conroller.h"
#include "backend/records/account_records.h"
#include "backend/uploads/upload_records.h"
#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/math/color.h"
#include "maskbuilder/ui/hashtag_chips.h"
#include "sticker3d/save_form.h"

namespace engine {
class Button;
class InputField;
class RawImage;
class Scrollbar;
class Text;
class Texture;
class Toggle;
}  // namespace engine
namespace Backend {
class AccountControll;
namespace Avatars {
struct AvatarUploadData;
}
}  // namespace Backend
namespace MasksBuilder {
class ToggleObjectController;
}
class AccountActivationPanel;
class ErrorMessageController;
class SignInSwitch;

class maskSavePanel : public SaveForm {
public:
    using ProfileError = std::function<void(const std::string&)>;
    using ProfileSuccess = std::function<void()>;

    static constexpr const char* kSignInMessage = "Please Sign In so we can save your\nmask to your account.";
    static constexpr const char* kProfileFailedMessage = "Your account could not be checked. Please try again.";
    static constexpr size_t kMaxTags = 5;
    // Code points; the service has bounds of its own.
    static constexpr size_t kMaxTitle = 100;
    static constexpr size_t kMaxTag = 64;

    engine::Ref<engine::RawImage> previewImage;
    engine::Ref<engine::InputField> tileIF;
    engine::Ref<engine::InputField> newHashTagIF;
    engine::Ref<engine::Button> addHashTag;
    HashtagChips tags;
    engine::Ref<engine::Scrollbar> publicPrivateScroll;
    engine::Ref<engine::Text> publicText, privateText;
    engine::Ref<engine::GameObject> publicPart, privatePart;
    engine::Color active = engine::Color::white;
    engine::Color inactive = engine::Color{0.5f, 0.5f, 0.5f, 1};
    engine::Ref<engine::Button> saveBtn;
    engine::Ref<engine::Text> saveButtonLable;
    engine::Ref<engine::Toggle> RedistributeToggle;
    // Optional: the mask-part flag and the controller keeping standalone or mask part on.
    engine::Ref<engine::Toggle> isMaskPart;
    engine::Ref<MasksBuilder::ToggleObjectController> toggleObjects;
    engine::Ref<ErrorMessageController> titleMissingN;
    // Says why the account could not be checked.
    engine::Ref<ErrorMessageController> errorMessage;
    engine::Ref<Backend::AccountControll> aControll;  // optional
    engine::Ref<SignInSwitch> signInSwitch;
    engine::Ref<AccountActivationPanel> accountActivationPanel;
    // Optional: a camera controller disabled while the form shows.
    engine::Ref<engine::Component> cameraController;
    std::optional<Backend::UserProfile> uProfile;
    bool isPublic = true;
    double profileTimeout = 20;

    // Shows the form for one save; the form takes the preview (destroyed when replaced or hidden).
    void ShowPanel(SaveAction saveAction, engine::Texture* preview) override;
    void HidePanel() override;
    bool IsShown() const override;

    void ClearForm();
    void PublicPrivateChange(float value);
    void HashtagInputValueChanged(std::string text);
    void addHashTagAction();
    void addHashTagOnEnd(std::string ignored);
    void RemoveTag(msakTag* chip);
    void BlockFieldAndButton(bool block);
    void Save();
    void CheckProfile(const Backend::UserProfile& profile);
    void CheckProfile();
    void AccountActivated();
    // The form's own profile request; either action may be absent.
    void getUserProfile(ProfileError onError, ProfileSuccess onSuccess);

    Media3dUploadData GetData(const std::string& archive, const std::string& preview,
                              Backend::AlbumsConroller::contentType type) const override;
    void FillData(Backend::Avatars::AvatarUploadData& data) const;
    // The title as sent: invalid UTF-8 replaced, at most kMaxTitle code points.
    std::string Title() const;
    // The profile check of Save is under way.
    bool SavePending() const { return pending_; }
    engine::Texture* shownPreview() const { return preview_.get(); }

    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;
    std::string typeName() const override { return "maskSavePanel"; }

private:
    void Listen(bool on);
    void SetPreview(engine::Texture* preview);
    void ProfileFailed(const std::string& reason);
    void RunSaveAction();
    void CameraControls(bool on);
    engine::Routine ProfileRequest(ProfileError onError, ProfileSuccess onSuccess);

    SaveAction SaveActionA;
    engine::Ref<engine::Texture> preview_;
    bool bound_ = false;
    bool pending_ = false;
    bool saved_ = false;
    double pendingSince_ = 0;
    // Answers of an earlier check or showing are dropped.
    uint64_t ticket_ = 0;
};
