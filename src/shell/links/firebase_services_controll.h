#pragma once
// Item links: a received link's "?image_id=" names an item, which is fetched and offered in the
// library's link dialog; confirming downloads it into the local content store and puts it on the
// camera screen. CopyLink asks the link service for a short link to an item and puts it on the
// clipboard; only the latest request's answer is used.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "backend/records/content_records.h"
#include "backend/search/search_types.h"
#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "hub/link_hub.h"

namespace engine {
class GameObject;
}
namespace Backend {
class Sticker3DRequestController;
}
class AccountControllPanel;
class AlbumContentPanel;
class ErrorMessageController;
class ExternalOpenPanel;

class FireBaseServicesControll : public LinkHub {
public:
    static inline engine::Ref<FireBaseServicesControll> Instance;  // the first live one

    engine::Ref<Backend::Sticker3DRequestController> sRequestControll;
    engine::Ref<ExternalOpenPanel> eOpenPanel;
    engine::Ref<engine::GameObject> loadingPanel;
    engine::Ref<AccountControllPanel> aControll;
    engine::Ref<AlbumContentPanel> aContent;
    engine::Ref<ErrorMessageController> emc;  // shown for a hair link
    Backend::SearchTypes lastType = Backend::SearchTypes::sticker3d;
    Backend::Object3d::Object3d lastObject;
    std::string lastGeneratedLink;
    bool linkGenerated = false;
    engine::Ref<ErrorMessageController> sucessNotfication;

    // Settings: the public web page, and the short-link domain and application id of this
    // application (masks, models, avatars) and of the companion application (anything else).
    std::string defaultPageUrl = "https://velmorant.com/ostrel";
    std::string cameraLinkDomain = "https://ostrel.page.link";
    std::string cameraAppId = "com.velmorant.camera";
    std::string companionLinkDomain = "https://velmorant.page.link";
    std::string companionAppId = "com.velmorant.app";

    static constexpr const char* kLinkCopied = "Link copied to clipboard.";
    static constexpr const char* kLinkFailed = "The link could not be made";

    void Awake() override;
    // Links the platform receives come in here (the same road as a link opened by the scenario).
    void Start() override;
    void OnDestroy() override;

    // A link received with its full text.
    void OnDynamicLinkHandler(const std::string& link);
    // The text after the first "?image_id=" of the link unescaped once, up to "&"; nothing without
    // one or when it is not a content id.
    static std::optional<std::string> ParseIdFromUrl(std::string_view url);
    void LoadModelInfo(const std::string& id);
    void OnStickerDataReceived(const Backend::Object3d::Object3d& item);
    void ProcessAvatar(const Backend::Object3d::Object3d& item);
    void OpenModelOrMask();
    void onError();
    // Builds the item's long link (writing the default page into a record without one), asks for
    // its short link and copies it once it arrives; a newer copy replaces a running one.
    void CopyLink(Backend::BaseContent& currContent) override;

    std::string typeName() const override { return "FireBaseServicesControll"; }

private:
    engine::Routine OpenModel(bool mask);
    engine::Routine OpenAvatar(std::string type);
    void ShowLoading(bool shown);
    engine::Routine CopyStep();
    void OnShortLink(uint64_t request, int status, const std::string& link, const std::string& error);
    engine::RoutineHandle copyStep_;
    uint64_t latestRequest_ = 0;
};
