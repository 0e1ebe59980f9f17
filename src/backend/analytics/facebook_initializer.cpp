#include "backend/analytics/facebook_initializer.h"

#include <charconv>

#include "backend/endpoint/sticker_loading_data.h"
#include "engine/core/log.h"

namespace {

using platform::services::AnalyticsProperties;
using platform::services::AppEvents;

std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// A price as the float it is: 0.1f is sent as 0.1, not as its nearest double.
double Coins(float price) {
    char buffer[32];
    auto end = std::to_chars(buffer, buffer + sizeof buffer, price).ptr;
    double value = price;
    std::from_chars(buffer, end, value);
    return value;
}

std::string PublicOrPrivate(bool isPublic) { return isPublic ? "Public" : "Private"; }

std::string LoggedInText() {
    // The service's dashboards expect these two spellings.
    return Sticker3D::StickerLoadingData::AuthToken().empty() ? "False" : "Ture";
}

}  // namespace

// ---- labels ----

std::string FacebookInitializer::Label(SearchType type) {
    switch (type) {
        case SearchType::model:
            return "Model";
        case SearchType::mask:
            return "Mask";
        case SearchType::avatar:
            return "Avatar";
        case SearchType::gif:
            return "Gif";
        case SearchType::sticker:
            return "Sticker";
        case SearchType::maskComponent:
            return "Mask Component";
    }
    return "Unknown";
}

std::string FacebookInitializer::Label(SearchPlace place) {
    switch (place) {
        case SearchPlace::camera:
            return "Camera";
        case SearchPlace::postprocess:
            return "Postprocess";
        case SearchPlace::maskbuilder:
            return "Maskbuilder";
    }
    return "Unknown";
}

std::string FacebookInitializer::Label(PostprocessItemType type) {
    switch (type) {
        case PostprocessItemType::sticker:
            return "Sticker";
        case PostprocessItemType::stickerAnimated:
            return "Animated sticker";
        case PostprocessItemType::gif:
            return "Gif";
        case PostprocessItemType::text:
            return "Text";
    }
    return "Unknown";
}

std::string FacebookInitializer::Label(CreatedFileTypes type) {
    switch (type) {
        case CreatedFileTypes::photo:
            return "Photo";
        case CreatedFileTypes::gif:
            return "Gif";
        case CreatedFileTypes::video:
            return "Video";
    }
    return "Unknown";
}

// ---- lifecycle ----

void FacebookInitializer::Awake() {
    using Self = FacebookInitializer;
    FB_FileCreatedEvent.Create().Add(this, &Self::FBEventFileCreated);
    FB_PhotoCreatedEvent.Create().Add(this, &Self::FBEventPhotoCreated);
    FB_VideoCreatedEvent.Create().Add(this, &Self::FBEventVideoCreated);
    FB_PushedToMainAppEvent.Create().Add(this, &Self::FBEventFileSharedToMainApp);
    FB_MediaUploaded.Create().Add(this, &Self::FBEventMediaUploaded);
    FB_LoginEvent.Create().Add(this, &Self::FBEventLogin);
    FB_AutoLoginEvent.Create().Add(this, &Self::FBEventAutoLogin);
    FB_RegisterEvent.Create().Add(this, &Self::FBEventRegistation);
    FB_ModelUsedInCameraModeEvent.Create().Add(this, &Self::FBEventModelUsed);
    FB_MaskUsedInCameraModeEvent.Create().Add(this, &Self::FBEventMaskUsed);
    Search.Create().Add(this, &Self::SearchRequest);
    AlbumCreatedE.Create().Add(this, &Self::AlbumCreated);
    AlbumDeletedE.Create().Add(this, &Self::AlbumDeleted);
    AlbumRenamedE.Create().Add(this, &Self::AlbumRenamed);
    AlbumStateChangedE.Create().Add(this, &Self::AlbumPublicStateChanged);
    PostprocessItemAdded.Create().Add(this, &Self::StickerUsedInPostprocess);
    ContentDownloadedE.Create().Add(this, &Self::ContentDownloaded);
    LinkShared.Create().Add(this, &Self::LinkShare);
    LinkOpenedE.Create().Add(this, &Self::LinkOpened);
    AddedToAlbumE.Create().Add(this, &Self::AddedToAlbum);
    MaskbuilderOpenedE.Create().Add(this, &Self::MaskBuilderOpen);
    UploadOpenedE.Create().Add(this, &Self::ModelUploadOpened);
    UserDataUpdatedE.Create().Add(this, &Self::UpdateUserData);
    subscribed_ = true;

    analytics = &platform::services::AnalyticsClient::Instance();
    analytics->SetServerUrl(analyticsServerUrl);
    analytics->EnableLogging(true);
    analytics->TrackSessionEvents(true);
    analytics->Initialize(analyticsApiKey);

    if (AppEvents::IsInitialized()) {
        ActivateAppEvents();
    } else {
        engine::Ref<FacebookInitializer> self(this);
        AppEvents::Init([self] {
            if (self) self->ActivateAppEvents();
        });
    }
    StartRoutine(SetFetchersWithDelay());
}

void FacebookInitializer::ActivateAppEvents() {
    AppEvents::SetAdvertiserIdCollectionEnabled(true);
    AppEvents::SetAutoLogAppEventsEnabled(true);
    AppEvents::ActivateApp();
}

void FacebookInitializer::OnApplicationPause(bool paused) {
    if (paused) return;
    if (AppEvents::IsInitialized())
        AppEvents::ActivateApp();
    else
        AppEvents::Init([] { AppEvents::ActivateApp(); });
}

void FacebookInitializer::OnDestroy() {
    if (!subscribed_) return;
    subscribed_ = false;
    using Self = FacebookInitializer;
    auto drop = [this](auto& staticEvent, auto method) {
        if (auto* e = staticEvent.get()) e->Remove(this, method);
    };
    drop(FB_FileCreatedEvent, &Self::FBEventFileCreated);
    drop(FB_PhotoCreatedEvent, &Self::FBEventPhotoCreated);
    drop(FB_VideoCreatedEvent, &Self::FBEventVideoCreated);
    drop(FB_PushedToMainAppEvent, &Self::FBEventFileSharedToMainApp);
    drop(FB_MediaUploaded, &Self::FBEventMediaUploaded);
    drop(FB_LoginEvent, &Self::FBEventLogin);
    drop(FB_AutoLoginEvent, &Self::FBEventAutoLogin);
    drop(FB_RegisterEvent, &Self::FBEventRegistation);
    drop(FB_ModelUsedInCameraModeEvent, &Self::FBEventModelUsed);
    drop(FB_MaskUsedInCameraModeEvent, &Self::FBEventMaskUsed);
    drop(Search, &Self::SearchRequest);
    drop(AlbumCreatedE, &Self::AlbumCreated);
    drop(AlbumDeletedE, &Self::AlbumDeleted);
    drop(AlbumRenamedE, &Self::AlbumRenamed);
    drop(AlbumStateChangedE, &Self::AlbumPublicStateChanged);
    drop(PostprocessItemAdded, &Self::StickerUsedInPostprocess);
    drop(ContentDownloadedE, &Self::ContentDownloaded);
    drop(LinkShared, &Self::LinkShare);
    drop(LinkOpenedE, &Self::LinkOpened);
    drop(AddedToAlbumE, &Self::AddedToAlbum);
    drop(MaskbuilderOpenedE, &Self::MaskBuilderOpen);
    drop(UploadOpenedE, &Self::ModelUploadOpened);
    drop(UserDataUpdatedE, &Self::UpdateUserData);
}

engine::Routine FacebookInitializer::SetFetchersWithDelay() {
    co_await engine::WaitForSeconds(2);
    engine::Ref<FacebookInitializer> self(this);
    auto receive = [self](const AppEvents::AppLinkResult& result) {
        if (self) self->FBDeepLinkReceiver(result);
    };
    AppEvents::GetAppLink(receive);
    AppEvents::FetchDeferredAppLinkData(receive);
}

// ---- attribution ----

void FacebookInitializer::FBDeepLinkReceiver(const AppEvents::AppLinkResult& result) {
    if (!analytics || result.url.empty()) return;
    const std::string lower = Lower(result.url);
    if (lower.find("google/link/") != std::string::npos) return;
    if (!secondAppScheme.empty() && lower.find(Lower(secondAppScheme)) != std::string::npos) return;

    engine::Log::Info("URL:" + result.url);
    analytics->SetUserProperty("[Ostrel]Media_source", "Facebook");
    FacebookDeplinkParans campaign;
    campaign.ParseParams(result.url);
    const std::pair<const std::string*, const char*> properties[] = {
        {&campaign.campaign_id, "[Ostrel]Campaign"}, {&campaign.campaign_name, "[Ostrel]Campaign_name"},
        {&campaign.adset_id, "[Ostrel]ADSet_id"},    {&campaign.adset_name, "[Ostrel]ADSet_name"},
        {&campaign.ad_id, "[Ostrel]AD_id"},          {&campaign.ad_name, "[Ostrel]AD_name"},
    };
    for (const auto& [value, name] : properties)
        if (!value->empty()) analytics->SetUserProperty(name, *value);
    if (!result.ref.empty()) analytics->SetUserProperty("[Ostrel]FacebookRef", result.ref);
    analytics->LogEvent("[Ostrel] Install", {{"debug url", result.url}, {"debug extras", result.extras}});
}

void FacebookDeplinkParans::ParseParams(const std::string& Url) {
    std::string text = Url;
    const std::string scheme = "ostrel://";
    for (size_t at = text.find(scheme); at != std::string::npos; at = text.find(scheme, at))
        text.erase(at, scheme.size());
    if (size_t cut = text.find("?target_url"); cut != std::string::npos && cut > 0) text.erase(cut);

    size_t start = 0;
    while (true) {
        size_t end = text.find('&', start);
        std::string item = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        size_t colon = item.find(':');
        if (colon != std::string::npos && item.find(':', colon + 1) == std::string::npos) {
            const std::string key = item.substr(0, colon);
            std::string value = item.substr(colon + 1);
            if (key == "campaign_id")
                campaign_id = std::move(value);
            else if (key == "campaign_name")
                campaign_name = std::move(value);
            else if (key == "adset_name")
                adset_name = std::move(value);
            else if (key == "adset_id")
                adset_id = std::move(value);
            else if (key == "ad_id")
                ad_id = std::move(value);
            else if (key == "ad_name")
                ad_name = std::move(value);
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
}

// ---- handlers ----

void FacebookInitializer::Track(const std::string& name, const AnalyticsProperties& properties) {
    if (analytics) analytics->LogEvent(name, properties);
}

void FacebookInitializer::FBEventLogin(const std::string& method, bool mainAppInstalled) {
    Track("LogIn", {{"MainAppInstalled", mainAppInstalled}, {"Method", method}});
}

void FacebookInitializer::FBEventAutoLogin(bool mainAppInstalled) {
    Track("AutoLogIn", {{"MainAppInstalled", mainAppInstalled}});
}

void FacebookInitializer::FBEventRegistation(RegistrationMethod method, bool mainAppInstalled) {
    const bool email = method == RegistrationMethod::Email;
    Track("Registration",
          email ? AnalyticsProperties{{"RegistrationMethod", std::string("Email")}} : AnalyticsProperties{});
    AppEvents::LogAppEvent("fb_mobile_complete_registration",
                           email ? AnalyticsProperties{{"fb_registration_method", std::string("Email")}}
                                 : AnalyticsProperties{});
}

void FacebookInitializer::FBEventFileCreated(CreatedFileSource source, const std::string& type) {
    std::string sourceText = "Unknown";
    std::string level = "Unknown";
    if (source == CreatedFileSource::CreateNew) {
        sourceText = "Recording";
        level = "Create Now";
    } else if (source == CreatedFileSource::UploadFromGallery) {
        sourceText = level = "Upload From Gallery";
    }
    Track("FileCreated", {{"Source", sourceText}, {"Type", type}});
    AppEvents::LogAppEvent("fb_mobile_level_achieved", {{"fb_level", level}});
}

void FacebookInitializer::FBEventPhotoCreated() {
    Track("PostProcessingLaunched", {{"Type", std::string("Photo")}});
}

void FacebookInitializer::FBEventVideoCreated() {
    Track("PostProcessingLaunched", {{"Type", std::string("Video")}});
}

void FacebookInitializer::FBEventFileSharedToMainApp(CreatedFileTypes type) {
    Track("FileSharedToMainApp", {{"Type", Label(type)}});
    AppEvents::LogAppEvent("fb_mobile_achievement_unlocked", {{"fb_description", Label(type)}});
}

void FacebookInitializer::FBEventMediaUploaded(UploadMediaType type, UploadMediaAccessType access,
                                               const std::string& fileId, float price) {
    std::string accessText = "Unknown";
    std::string description = "Unknown";
    switch (access) {
        case UploadMediaAccessType::Private:
            accessText = description = "Private";
            break;
        case UploadMediaAccessType::Free:
            accessText = "Public", description = "Free";
            break;
        case UploadMediaAccessType::ForSale:
            accessText = "Public", description = "For sale";
            break;
    }
    AnalyticsProperties properties{{"AccessType", accessText}, {"Coins", Coins(price)}, {"FileID", fileId}};
    if (type == UploadMediaType::Model3d) properties.emplace_back("Type", std::string("Model"));
    if (type == UploadMediaType::Mask) properties.emplace_back("Type", std::string("Mask"));
    Track("ARAddedToAlbum", properties);
    if (type == UploadMediaType::Model3d)
        AppEvents::LogAppEvent("fb_mobile_content_view", {{"fb_description", description}});
    else if (type == UploadMediaType::Mask)
        AppEvents::LogAppEvent("fb_mobile_tutorial_completion", {{"fb_description", description}});
}

void FacebookInitializer::FBEventModelUsed(int64_t id, bool ar) {
    Track("ModelUsedInCameraMode", {{"id", id}, {"ar", ar}});
    AppEvents::LogAppEvent(
        "fb_mobile_add_to_wishlist",
        {{"fb_description", "Model id: " + std::to_string(id) + (ar ? " AR mode" : " non AR mode")}});
}

void FacebookInitializer::FBEventMaskUsed(int64_t id) {
    Track("MaskUsedInCameraMode", {{"id", id}});
    AppEvents::LogAppEvent("fb_mobile_add_to_wishlist",
                           {{"fb_description", "Mask id: " + std::to_string(id)}});
}

void FacebookInitializer::SearchRequest(SearchPlace place, SearchType type, const std::string& query) {
    Track("AppSearchLaunched", {{"Type", Label(type)}, {"Scene", Label(place)}, {"SearchQueue", query}});
}

void FacebookInitializer::AlbumCreated(const std::string& albumId) {
    Track("AlbumCreated", {{"AlbumID", albumId}});
}

void FacebookInitializer::AlbumDeleted(const std::string& albumId) {
    Track("AlbumDeleted", {{"AlbumID", albumId}});
}

void FacebookInitializer::AlbumRenamed(const std::string& albumId, bool isPublic) {
    Track("AlbumRenamed", {{"AlbumID", albumId}, {"AlbumType", PublicOrPrivate(isPublic)}});
}

void FacebookInitializer::AlbumPublicStateChanged(const std::string& albumId, bool isPublic) {
    Track("AlbumPublished", {{"AlbumID", albumId}, {"AlbumType", PublicOrPrivate(isPublic)}});
}

void FacebookInitializer::StickerUsedInPostprocess(PostprocessItemType type) {
    Track("StickerAdded", {{"Type", Label(type)}});
}

void FacebookInitializer::ContentDownloaded(const std::string& itemId, SearchType type) {
    Track("FileDownloaded", {{"FileID", itemId}, {"Type", Label(type)}});
}

void FacebookInitializer::LinkShare(const std::string& itemId) {
    Track("FileSharedViaLink", {{"FileID", itemId}, {"LoggedIn", LoggedInText()}});
}

void FacebookInitializer::LinkOpened(const std::string& itemId) {
    Track("FileOpenedViaLink", {{"FileID", itemId}, {"LoggedIn", LoggedInText()}});
}

void FacebookInitializer::AddedToAlbum(const std::string& fileId, const std::string& type, float price,
                                       const Backend::Album& album) {
    Track("FileAddedToAlbum", {{"FileID", fileId},
                               {"AlbumID", std::to_string(album.id)},
                               {"Coins", Coins(price)},
                               {"AlbumType", PublicOrPrivate(album.published)},
                               {"Type", type}});
}

void FacebookInitializer::MaskBuilderOpen() { Track("MaskMakerLaunched"); }

void FacebookInitializer::ModelUploadOpened() { Track("3DUploadLaunched"); }

void FacebookInitializer::UpdateUserData(const Backend::UserProfile* profile) {
    if (profile && analytics) analytics->SetUserId(std::to_string(profile->id));
}
