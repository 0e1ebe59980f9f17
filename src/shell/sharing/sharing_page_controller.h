#pragma once
// The page that opens with an exported file (a file for a calling application is handed back
// instead), hides, saves the file into the gallery album again on request, and adds it to one of
// the user's albums on the web service (asking to sign in first).

#include <string>

#include "backend/uploads/upload_records.h"
#include "engine/core/game_object.h"
#include "shell/analytics/facebook_initializer.h"
#include "ui/core/singleton.h"

namespace Backend {
class AccountControll;
}
class AlbumPickerParser;
class ErrorMessageController;
class SignInSwitch;

class SharingPageController : public UniUtils::Singleton<SharingPageController> {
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

    FacebookInitializer::CreatedFileTypes _type = FacebookInitializer::CreatedFileTypes::photo;
    std::string pathToResult;

    void ShowPanel(const std::string& pathToResult, bool isRunnedFromExternalApp, const std::string& assetID,
                   FacebookInitializer::CreatedFileTypes fileType);
    void HidePanel();
    // Saves the current file into the gallery album under its own name and shows the success tab.
    void RetrySavingToGalery();

    // The album buttons: signed in, the picker opens for the current file; otherwise the user is
    // asked to sign in and the picker opens once that succeeds.
    void TryOpenAlbumPicker();
    void OpenAlbumPicker(const std::string& path);
    void ImageUploaded(const Backend::Object3d::UploadObjectSuccessResponse& response);
    // The upload into an album has begun: the picker and the page close.
    void UploadStarted();
};
