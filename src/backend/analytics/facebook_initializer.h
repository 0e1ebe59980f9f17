#pragma once
// The analytics hub whose static events every screen raises. When the hub is created it creates
// each event that does not exist yet and adds its handler, which turns the event into an event of
// the analytics service and, for some, into an app event; it also starts both services and, 2 s
// later, reads the install attribution from the app link. When destroyed it removes every handler
// it added, so the hub of a reloaded scene is the only listener.

#include <cstdint>
#include <string>

#include "backend/records/account_records.h"
#include "backend/records/album_records.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "platform/services/analytics.h"

class FacebookInitializer : public engine::Component {
public:
    enum class CreatedFileTypes { photo = 0, gif = 1, video = 2 };
    enum class CreatedFileSource { CreateNew = 0, UploadFromGallery = 1 };
    enum class UploadMediaType { Model3d = 0, Mask = 1, Avatar = 2 };
    enum class UploadMediaAccessType { Private = 0, Free = 1, ForSale = 2 };
    enum class RegistrationMethod { Email = 0 };
    enum class SearchType { model = 0, mask = 1, avatar = 2, gif = 3, sticker = 4, maskComponent = 5 };
    enum class SearchPlace { camera = 0, postprocess = 1, maskbuilder = 2 };
    enum class PostprocessItemType { sticker = 0, stickerAnimated = 1, gif = 2, text = 3 };

    // Method, main application installed.
    static inline engine::StaticEvent<const std::string&, bool> FB_LoginEvent;
    static inline engine::StaticEvent<bool> FB_AutoLoginEvent;
    static inline engine::StaticEvent<RegistrationMethod, bool> FB_RegisterEvent;
    // Source, type text.
    static inline engine::StaticEvent<CreatedFileSource, const std::string&> FB_FileCreatedEvent;
    static inline engine::StaticEvent<> FB_PhotoCreatedEvent;
    static inline engine::StaticEvent<> FB_VideoCreatedEvent;
    static inline engine::StaticEvent<CreatedFileTypes> FB_PushedToMainAppEvent;
    // Type, access, file id, price.
    static inline engine::StaticEvent<UploadMediaType, UploadMediaAccessType, const std::string&, float>
        FB_MediaUploaded;
    // Model id, AR.
    static inline engine::StaticEvent<int64_t, bool> FB_ModelUsedInCameraModeEvent;
    static inline engine::StaticEvent<int64_t> FB_MaskUsedInCameraModeEvent;
    static inline engine::StaticEvent<SearchPlace, SearchType, const std::string&> Search;
    static inline engine::StaticEvent<const std::string&> AlbumCreatedE;
    static inline engine::StaticEvent<const std::string&> AlbumDeletedE;
    // Album id, public.
    static inline engine::StaticEvent<const std::string&, bool> AlbumRenamedE;
    static inline engine::StaticEvent<const std::string&, bool> AlbumStateChangedE;
    static inline engine::StaticEvent<PostprocessItemType> PostprocessItemAdded;
    // Item id, kind.
    static inline engine::StaticEvent<const std::string&, SearchType> ContentDownloadedE;
    static inline engine::StaticEvent<const std::string&> LinkShared;
    static inline engine::StaticEvent<const std::string&> LinkOpenedE;
    // File id, type text, price, album.
    static inline engine::StaticEvent<const std::string&, const std::string&, float, const Backend::Album&>
        AddedToAlbumE;
    static inline engine::StaticEvent<> MaskbuilderOpenedE;
    static inline engine::StaticEvent<> UploadOpenedE;
    // The fetched profile, or none.
    static inline engine::StaticEvent<const Backend::UserProfile*> UserDataUpdatedE;

    // Settings of the outside services.
    std::string analyticsServerUrl;
    std::string analyticsApiKey;
    std::string secondAppScheme = "velmorant://";  // its links are not install attribution

    // The analytics client; none skips the analytics part of every handler.
    platform::services::AnalyticsClient* analytics = nullptr;

    void Awake() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

    // The attribution callback of both app-link requests.
    void FBDeepLinkReceiver(const platform::services::AppEvents::AppLinkResult& result);

    static std::string Label(SearchType type);
    static std::string Label(SearchPlace place);
    static std::string Label(PostprocessItemType type);
    static std::string Label(CreatedFileTypes type);

    // Handlers.
    void FBEventLogin(const std::string& method, bool mainAppInstalled);
    void FBEventAutoLogin(bool mainAppInstalled);
    void FBEventRegistation(RegistrationMethod method, bool mainAppInstalled);
    void FBEventFileCreated(CreatedFileSource source, const std::string& type);
    void FBEventPhotoCreated();
    void FBEventVideoCreated();
    void FBEventFileSharedToMainApp(CreatedFileTypes type);
    void FBEventMediaUploaded(UploadMediaType type, UploadMediaAccessType access, const std::string& fileId,
                              float price);
    void FBEventModelUsed(int64_t id, bool ar);
    void FBEventMaskUsed(int64_t id);
    void SearchRequest(SearchPlace place, SearchType type, const std::string& query);
    void AlbumCreated(const std::string& albumId);
    void AlbumDeleted(const std::string& albumId);
    void AlbumRenamed(const std::string& albumId, bool isPublic);
    void AlbumPublicStateChanged(const std::string& albumId, bool isPublic);
    void StickerUsedInPostprocess(PostprocessItemType type);
    void ContentDownloaded(const std::string& itemId, SearchType type);
    void LinkShare(const std::string& itemId);
    void LinkOpened(const std::string& itemId);
    void AddedToAlbum(const std::string& fileId, const std::string& type, float price,
                      const Backend::Album& album);
    void MaskBuilderOpen();
    void ModelUploadOpened();
    void UpdateUserData(const Backend::UserProfile* profile);

private:
    void ActivateAppEvents();
    engine::Routine SetFetchersWithDelay();
    void Track(const std::string& name, const platform::services::AnalyticsProperties& properties = {});
    bool subscribed_ = false;
};

// The campaign of an install, parsed from its app link.
struct FacebookDeplinkParans {
    std::string campaign_id;
    std::string campaign_name;
    std::string adset_id;
    std::string adset_name;
    std::string ad_id;
    std::string ad_name;

    void ParseParams(const std::string& Url);
};
