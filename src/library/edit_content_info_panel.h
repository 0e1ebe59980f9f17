#pragma once
// The item info form: a title, up to five hashtags, the album's public mark, the redistribution
// choice and Save. Opened for a new file (Save uploads it into the album) or for an item of an
// album (Save hands the edited record to the caller, which sends it).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "backend/records/account_records.h"
#include "backend/records/album_records.h"
#include "backend/records/content_records.h"
#include "backend/uploads/object_uploader.h"
#include "engine/core/component.h"
#include "engine/math/color.h"
#include "library/preview_players.h"

namespace engine {
class Button;
class GameObject;
class InputField;
class RawImage;
class Scrollbar;
class Text;
class Texture;
class Texture2D;
class Toggle;
}  // namespace engine
namespace Backend {
class AccountControll;
}
class ErrorMessageController;
class SignInSwitch;
class msakTag;

class EditContentInfoPanel : public engine::Component {
public:
    using EditAction = std::function<void(const Backend::BaseContent&)>;
    using UploadAction = Backend::Object3d::ObjectUploader::SuccessCallback;

    static constexpr const char* kSignInMessage = "Please Sign In to access your albums";
    static constexpr int kMaxTags = 5;

    engine::Ref<engine::InputField> tileIF;
    engine::Ref<engine::InputField> newHashTagIF;
    engine::Ref<engine::Button> addHashTag;
    engine::Ref<engine::GameObject> hashTagScrollView;
    // Chips are made under it from the template, newest first.
    engine::Ref<engine::GameObject> hashTagContent;
    engine::Ref<msakTag> chipTemplate;
    engine::Ref<engine::GameObject> publicPart;
    engine::Ref<engine::GameObject> privatePart;
    engine::Ref<engine::Text> publicText;
    engine::Ref<engine::Text> privateText;
    engine::Color active = engine::Color::white;
    engine::Color inactive = engine::Color{0.5f, 0.5f, 0.5f, 1};
    engine::Ref<engine::Scrollbar> publicPrivateSwitch;
    engine::Ref<engine::Button> saveBtn;
    engine::Ref<engine::Text> saveButtonLable;
    engine::Ref<engine::Toggle> RedistributeToggle;
    engine::Ref<engine::Toggle> isMaskPart;
    engine::Ref<engine::RawImage> previewImage;
    engine::Ref<engine::GameObject> LoadingLogo;
    engine::Ref<engine::Text> ItemStatusText;
    std::string statusFree = "Free";
    std::string statusPrivate = "Private";
    engine::Ref<ErrorMessageController> titleMissingN;
    // Shows why an upload failed, or the service's answer to a failed edit.
    engine::Ref<ErrorMessageController> errorMessage;
    engine::Ref<engine::GameObject> activateAccount;
    engine::Ref<Backend::AccountControll> aControll;
    engine::Ref<SignInSwitch> signInSwitch;
    engine::Ref<engine::GameObject> morePanel;
    engine::Ref<engine::Button> moreButton;
    engine::Ref<engine::Button> copyLinkB;
    // The web site's root address, for items without a web page address.
    std::string siteRootUrl;
    // The preview's shorter side, in the canvas's units.
    float previewShortSide = 500;

    Backend::Album currAlbum;
    std::optional<Backend::BaseContent> currContent;
    std::string currentPath;
    std::optional<Backend::UserProfile> uProfile;
    bool canRedistribute = true;
    bool isPublic = true;
    bool inited = false;
    int retriesLeft = 3;

    // A new file: Save uploads it into the album.
    void ShowPanel(UploadAction saveAction, const std::string& path, const Backend::Album& album);
    // An item of the album: Save hands the edited copy of the record to the action.
    void ShowPanel(EditAction saveAction, const Backend::BaseContent& content, const Backend::Album& album);
    void HidePanel();

    void Save();
    void PublicPrivateChange(float value);
    void RedistributeChanged(bool value);
    void TitleChanged(std::string text);
    void HashtagInputValueChanged(std::string text);
    void addHashTagAction();
    void addHashTagOnEnd(std::string text);
    void RemoveTag(msakTag* chip);
    void ShowMorePanel();
    void HideMorePanel();
    void CopyLink();

    std::vector<std::string> TagTexts() const;
    const std::vector<engine::Ref<msakTag>>& tags() const { return tags_; }
    engine::Texture* shownPreview() const;

    void Awake() override;
    void OnDisable() override;

private:
    void ClearForm();
    void Open(const Backend::Album& album);
    // Binds (once per opening) or removes the listeners of the form's controls.
    void Listen(bool on);
    void UpdateStatusLine();
    void LoadFilePreview(const std::string& path);
    void LoadItemPreview(const Backend::BaseContent& content);
    void RequestStillPreview(bool fullPreview);
    void SizePreview(engine::Texture* texture, int width, int height);
    void SaveCheck();
    void StartUpload();
    void PlaceChips();
    void UpdateTagLock();

    EditAction SaveActionA;
    UploadAction SaveActionNewImage;
    std::vector<engine::Ref<msakTag>> tags_;
    engine::Ref<engine::Texture2D> ownPreview_;
    Library::CellPlayers players_;
    bool bound_ = false;
    bool tagsLocked_ = false;
    bool wasTitleSelected = false;
};
