#pragma once
// What the features may ask of the page that opens with an exported file: show it for a result,
// and close it once an upload into an album has begun. The page itself (SharingPageController)
// sits in the shell and sets `Find`.

#include <string>

#include "backend/analytics/facebook_initializer.h"

class SharingHub {
public:
    // The page, found or made as SharingPageController::Instance() does; none while no page type
    // is linked in, or once the application quits.
    static inline SharingHub* (*Find)() = nullptr;
    static SharingHub* Current() { return Find ? Find() : nullptr; }

    virtual void ShowPanel(const std::string& pathToResult, bool isRunnedFromExternalApp, const std::string& assetID,
                           FacebookInitializer::CreatedFileTypes fileType) = 0;
    // The upload into an album has begun: the picker and the page close.
    virtual void UploadStarted() = 0;

protected:
    ~SharingHub() = default;
};
