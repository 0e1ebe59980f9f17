#pragma once
// The page that opens with an exported file (a file for a calling application is handed back
// instead), hides, and saves the file into the gallery album again on request.

#include <string>

#include "engine/core/game_object.h"
#include "shell/analytics/facebook_initializer.h"
#include "ui/core/singleton.h"

class SharingPageController : public UniUtils::Singleton<SharingPageController> {
public:
    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::GameObject> successTab;
    engine::Ref<engine::GameObject> noPermissionTab;

    FacebookInitializer::CreatedFileTypes _type = FacebookInitializer::CreatedFileTypes::photo;
    std::string pathToResult;

    void ShowPanel(const std::string& pathToResult, bool isRunnedFromExternalApp, const std::string& assetID,
                   FacebookInitializer::CreatedFileTypes fileType);
    void HidePanel();
    // Saves the current file into the gallery album under its own name and shows the success tab.
    void RetrySavingToGalery();
};
