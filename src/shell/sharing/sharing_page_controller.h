#pragma once
// The page that opens with an exported file (a file for a calling application is handed back
// instead) on the success tab, or on the no-permission tab without gallery write permission; it
// requests the store rating prompt, saves the file into the gallery album again after a settings
// visit, hands it to the companion application, and adds it to one of the user's albums on the web
// service (asking to sign in first).

#include <optional>
#include <string>
#include <string_view>

#include "backend/uploads/upload_records.h"
#include "engine/core/game_object.h"
#include "backend/analytics/facebook_initializer.h"
#include "hub/sharing_hub.h"
#include "ui/core/singleton.h"

namespace Backend {
class AccountControll;
}
class AlbumPickerParser;
class ErrorMessageController;
class SignInSwitch;

class SharingPageController : public UniUtils::Singleton<SharingPageController>, public SharingHub {
public:
    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::GameObject> successTab;
    engine::Ref<engine::GameObject> noPermissionTab;
    engine::Ref<AlbumPickerParser> albumPicker;
    // Its preset text confirms an upload.
    engine::Ref<ErrorMessageController> notification;
    engine::Ref<SignInSwitch> siSwitch;
    engine::Ref<Backend::AccountControll> aControll;

    static constexpr const char* kSignInForAlbums = "Please Sign In to access Albums";
    static constexpr const char* kSaveFailed = "The file could not be saved into the gallery";
    static constexpr const char* kHandOverFailed = "The file could not be handed to Velmorant";
    static constexpr const char* kRatingShownKey = "PP_RatingPromptShown";
    static constexpr const char* kRatingAttemptsKey = "PP_RatingPromptAttempts";
    static constexpr float kRatingChance = 0.7f;  // a later show asks when the draw exceeds this
    static constexpr const char* kAlbum = "Velmorant";

    // "photo", "gif", "video"; none for another text.
    static std::optional<FacebookInitializer::CreatedFileTypes> KindFromName(std::string_view name);

    FacebookInitializer::CreatedFileTypes _type = FacebookInitializer::CreatedFileTypes::photo;
    // The result shown, or handed to another application; the application's own copy is removed
    // when the page closes (unless handed over) or the next result comes.
    std::string pathToResult;

    void ShowPanel(const std::string& pathToResult, bool isRunnedFromExternalApp, const std::string& assetID,
                   FacebookInitializer::CreatedFileTypes fileType) override;
    void HidePanel();
    // Saves the current file into the gallery album under its own name and shows the success tab;
    // a failed save shows an error and keeps the tabs as they are.
    void RetrySavingToGalery();
    // "SaveToGallery" with the file and its kind, to resume after a settings visit.
    void SaveState();
    // Hands the file to the companion application (its store page when it is not installed); a
    // refused hand-over shows an error and keeps the page.
    void ShareToVelmorant(const std::string& path, const std::string& assetID);
    void UserActionOnRating(bool shown);

    // The album buttons: signed in, the picker opens for the current file; otherwise the user is
    // asked to sign in and the picker opens once that succeeds.
    void TryOpenAlbumPicker();
    void OpenAlbumPicker(const std::string& path);
    void ImageUploaded(const Backend::Object3d::UploadObjectSuccessResponse& response);
    // The upload into an album has begun: the picker and the page close.
    void UploadStarted() override;

private:
    void RequestRating();
    // Removes the result held unless another application was given it to read; `always` for a new result.
    void LetResultGo(bool always);
    void ShowTabs(bool success);

    bool resultHandedOver_ = false;
};
