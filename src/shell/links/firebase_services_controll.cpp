/*
 * Carries a received item link to the camera screen, and an item to a short link on the clipboard.
 * Inbound, the link text gives an id, the id a record, the record a dialog, and the user's
 * confirmation a request whose answer starts OpenModel or OpenAvatar. These steps share lastObject
 * and lastType, so both must be set before OpenModelOrMask runs. Outbound, the short-link request
 * and the CopyStep routine run side by side and meet in linkGenerated and lastGeneratedLink.
 * Request callbacks hold an engine::Ref to the controller and test it, because an answer may come
 * after the object is gone.
 */
#include "shell/links/firebase_services_controll.h"

#include "backend/avatars/avatar_requests.h"
#include "backend/search/sticker3d_request_controller.h"
#include "backend/store/object3d_loading_tool.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/gltf/gltf_links.h"
#include "account/account_controll_panel.h"
#include "library/album_content_panel.h"
#include "library/item_kinds.h"
#include "backend/records/content_id.h"
#include "library/links/external_open_panel.h"
#include "platform/android/phone_services.h"
#include "platform/android/short_links.h"
#include "backend/analytics/facebook_initializer.h"
#include "hub/complex_recording_controller.h"
#include "shell/links/link_format.h"
#include "shell/modes/mode_controller.h"
#include "ui/popups/error_message_controller.h"

using Backend::SearchTypes;

void FireBaseServicesControll::Awake() {
    // A second copy destroys its own game object and leaves before the two static references are
    // written, so the first live one stays registered.
    if (Instance && Instance.get() != this) {
        engine::Object::DestroyImmediate(&gameObject());
        return;
    }
    Instance = this;
    LinkHub::Instance = this;
}

void FireBaseServicesControll::Start() {
    platform::android::LinkReceiver::LinkReceived.Create().Add(this, &FireBaseServicesControll::OnDynamicLinkHandler);
}

void FireBaseServicesControll::OnDestroy() {
    if (auto* e = platform::android::LinkReceiver::LinkReceived.get())
        e->Remove(this, &FireBaseServicesControll::OnDynamicLinkHandler);
    // Each reference is cleared only while it points here; the end of a duplicate therefore leaves
    // the first one's registration alone.
    if (Instance.get() == this) Instance.reset();
    if (LinkHub::Instance.get() == this) LinkHub::Instance.reset();
}

std::optional<std::string> FireBaseServicesControll::ParseIdFromUrl(std::string_view url) {
    // Unescaping comes before the search, so a link whose "?" and "=" arrive as %3F and %3D is
    // still found by the plain key.
    const std::string text = engine::gltf::PercentDecode(std::string(url));
    const std::string key = Links::kIdKey;
    const size_t at = text.find(key);
    if (at == std::string::npos) return std::nullopt;
    const size_t start = at + key.size();
    // For "page?image_id=42&x=1" the key is found at 4, start is 14 and "&" is at 16, so two
    // characters, "42", are taken. Without "&" find returns npos, and npos minus start is still
    // longer than the rest, so substr runs to the end of the text.
    std::string id = text.substr(start, text.find('&', start) - start);
    if (!ParseContentId(id)) return std::nullopt;
    return id;
}

void FireBaseServicesControll::OnDynamicLinkHandler(const std::string& link) {
    engine::Log::Info("link receiveed: " + link);
    auto id = ParseIdFromUrl(link);
    if (!id || id->empty()) return;
    FacebookInitializer::LinkOpenedE.RaiseIfExists(*id);
    // This starts a request and does not wait for it; the account and album panels are closed
    // below whether or not a record comes back.
    LoadModelInfo(*id);
    if (auto* account = aControll.get()) account->HidePanel();
    if (auto* album = aContent.get()) album->HidePanel();
}

void FireBaseServicesControll::LoadModelInfo(const std::string& id) {
    auto* client = sRequestControll.get();
    if (!client) return;
    engine::Ref<FireBaseServicesControll> self(this);
    // The client refuses an id that is not a decimal number; a failed request shows nothing.
    client->GetStickerById(
        id,
        [self](const Backend::Object3d::Object3d& item) {
            if (self) self->OnStickerDataReceived(item);
        },
        nullptr);
}

void FireBaseServicesControll::OnStickerDataReceived(const Backend::Object3d::Object3d& item) {
    // Stored before the kind is examined, because OpenModelOrMask, OpenModel and OpenAvatar later
    // take the item from here and not from a parameter.
    lastObject = item;
    const std::string type = Library::LowerKind(item.type);
    // The item record says just "avatar"; which part it is stands in the avatar record, so that
    // takes a second request before the dialog can be shown.
    if (type == "avatar") return ProcessAvatar(item);
    // Whatever is neither an avatar nor a mask is handled as a 3D sticker, including a type this
    // code does not know.
    lastType = type == "mask" ? SearchTypes::masks : SearchTypes::sticker3d;
    engine::Ref<FireBaseServicesControll> self(this);
    if (auto* dialog = eOpenPanel.get())
        dialog->ShowPanel(item, lastType, [self] {
            if (self) self->OpenModelOrMask();
        });
}

void FireBaseServicesControll::ProcessAvatar(const Backend::Object3d::Object3d& item) {
    auto* avatars = Backend::Avatars::AvatarRequests::Instance();
    if (!avatars) return;
    engine::Ref<FireBaseServicesControll> self(this);
    // The callback captures item by copy, since the reference passed in need not outlive this call
    // while the answer may come much later.
    avatars->GetAvatarByID(
        item.id,
        [self, item](const Backend::AvatarData& avatar) {
            if (!self) return;
            const std::string component = Library::LowerKind(avatar.component_type);
            if (component == "head") self->lastType = SearchTypes::avatarHeads;
            if (component == "body") self->lastType = SearchTypes::avatarBodies;
            if (component == "hair") self->lastType = SearchTypes::avatarHair;
            if (component == "avatar_animation") self->lastType = SearchTypes::avatarAnimation;
            // An unknown component leaves lastType as it was and returns before the dialog, so the
            // user is not offered something OpenAvatar would refuse.
            if (component != "head" && component != "body" && component != "hair" && component != "avatar_animation") {
                engine::Log::Warning("Unknown avatar component type: " + avatar.component_type);
                self->onError();
                return;
            }
            if (auto* dialog = self->eOpenPanel.get())
                dialog->ShowPanel(item, self->lastType, [self] {
                    if (self) self->OpenModelOrMask();
                });
        },
        nullptr, [self](const std::string&) {
            if (self) self->onError();
        });
}

void FireBaseServicesControll::ShowLoading(bool shown) {
    if (auto* panel = loadingPanel.get()) panel->SetActive(shown);
}

void FireBaseServicesControll::onError() { ShowLoading(false); }

void FireBaseServicesControll::OpenModelOrMask() {
    // The loading panel goes up first; each failing path below ends in onError, which takes it
    // down again, and on success the opening routine does so.
    ShowLoading(true);
    engine::Ref<FireBaseServicesControll> self(this);
    auto failed = [self](const std::string&) {
        if (self) self->onError();
    };
    auto* store = Backend::Object3DLoadingTool::Instance();
    if (lastType == SearchTypes::sticker3d || lastType == SearchTypes::masks) {
        if (!store) return onError();
        const bool mask = lastType == SearchTypes::masks;
        // The callback's string is ignored: OpenModel needs the item to be in the store and
        // identifies it by lastObject.id. The mask flag is captured by value, so it stays the kind
        // this download was started for.
        auto opened = [self, mask](const std::string&) {
            if (self) self->StartRoutine(self->OpenModel(mask));
        };
        if (mask)
            store->GetMaskObject(lastObject, opened, nullptr, failed);
        else
            store->Get3dObject(lastObject, opened, nullptr, failed);
        return;
    }
    // What remains are the avatar types. The record is fetched again for its component_type, which
    // OpenAvatar uses to choose the content type.
    auto* avatars = Backend::Avatars::AvatarRequests::Instance();
    if (!avatars) return onError();
    avatars->GetAvatarByID(
        lastObject.id,
        [self](const Backend::AvatarData& avatar) {
            if (self) self->StartRoutine(self->OpenAvatar(avatar.component_type));
        },
        nullptr, failed);
}

engine::Routine FireBaseServicesControll::OpenModel(bool mask) {
    if (auto* dialog = eOpenPanel.get()) dialog->HidePanel();
    ShowLoading(false);
    co_await engine::WaitForSeconds(0.1);
    ModeController* modes = ModeController::Instance.get();
    const bool frontNow = modes && modes->frontCamera;
    // A mask asks for the front camera, a model for the back one. AR is kept when the back camera
    // already runs it: a model then requests (false, true), equal to the current mode, and
    // ModeController changes nothing. From the front camera a model requests (false, false), the
    // plain back camera.
    const bool ar = frontNow ? false : (modes && modes->arMode);
    ModeController::ExternalOpenRecordingPanel.RaiseIfExists(mask, ar, true, false);
    RecordingContent content;
    content.id = std::to_string(lastObject.id);
    content.contentType = mask ? RecordingContentType::Mask : RecordingContentType::Object;
    if (auto* store = Backend::Object3DLoadingTool::Instance())
        content.previewImage = mask ? store->getMaskSpriteByID(lastObject.id) : store->getItemSpriteByID(lastObject.id);
    co_await engine::WaitForSeconds(0.1);
    // From AR the face masks come on only once the front camera is up.
    if (auto* hub = ModeController::Instance.get(); mask && hub)
        hub->WhenMasksOn([content] { Library::RaiseSelected(content); });
    else
        Library::RaiseSelected(content);
}

// The type is taken by value because the routine is suspended before reading it; a reference to
// the callback's record could be dangling by then.
engine::Routine FireBaseServicesControll::OpenAvatar(std::string type) {
    if (auto* dialog = eOpenPanel.get()) dialog->HidePanel();
    ShowLoading(false);
    co_await engine::NextFrame{};
    RecordingContent content;
    content.id = std::to_string(lastObject.id);
    if (auto* store = Backend::Object3DLoadingTool::Instance()) content.previewImage = store->getItemSpriteByID(lastObject.id);
    const std::string component = Library::LowerKind(type);
    // Hair is not put on the camera screen: the user gets a message and no selection is raised.
    if (component == "hair") {
        if (auto* popup = emc.get()) popup->ShowMessage(std::nullopt, true);
        co_return;
    }
    if (component == "body") content.contentType = RecordingContentType::AvatarBody;
    else if (component == "head") content.contentType = RecordingContentType::AvatarHead;
    else if (component == "avatar_animation") content.contentType = RecordingContentType::AvatarAnimation;
    else {
        engine::Log::Warning("Unknown avatar component type: " + type);
        co_return;
    }
    Library::RaiseSelected(content);
}

void FireBaseServicesControll::CopyLink(Backend::BaseContent& currContent) {
    FacebookInitializer::LinkShared.RaiseIfExists(std::to_string(currContent.id));
    if (currContent.web_page_url.empty()) currContent.web_page_url = defaultPageUrl;
    // The flag is cleared and the old routine stopped before the new one starts; with a leftover
    // true, CopyStep would put the previous link on the clipboard at once.
    linkGenerated = false;
    if (copyStep_) StopRoutine(copyStep_);
    copyStep_ = StartRoutine(CopyStep());

    const std::string type = Library::LowerKind(currContent.type);
    // The kind decides both the domain and the application id, so the two must change together:
    // "mask" takes the camera pair, an unlisted type the companion pair.
    const bool ours = type == "mask" || type == "media_3d" || type == "avatar";
    platform::android::ShortLinkRequest request;
    request.longLink = Links::LongLink(currContent.web_page_url, defaultPageUrl, currContent.id);
    request.domainUriPrefix = ours ? cameraLinkDomain : companionLinkDomain;
    request.androidPackageName = request.iosBundleId = ours ? cameraAppId : companionAppId;
    engine::Ref<FireBaseServicesControll> self(this);
    latestRequest_ = platform::android::ShortLinks::GetShortLinkAsync(
        request, [self](const platform::android::ShortLinkResult& result) {
            if (self) self->OnShortLink(result.request, static_cast<int>(result.status), result.shortLink, result.error);
        });
}

void FireBaseServicesControll::OnShortLink(uint64_t request, int status, const std::string& link,
                                           const std::string& error) {
    using platform::android::ShortLinkStatus;
    if (request != latestRequest_) return;  // an earlier copy's answer
    const auto outcome = static_cast<ShortLinkStatus>(status);
    if (outcome != ShortLinkStatus::Completed) {
        engine::Log::Error(outcome == ShortLinkStatus::Canceled ? std::string("GetShortLinkAsync was canceled.")
                                                                : "GetShortLinkAsync encountered an error: " + error);
        // No link will come for this request, so the waiting routine is stopped; it would
        // otherwise go on testing the flag every frame.
        if (copyStep_) StopRoutine(copyStep_);
        ComplexRecordingController::ShowError.RaiseIfExists(std::string(kLinkFailed), true);
        return;
    }
    engine::Log::Info("Generated short link " + link);
    // The link is stored before the flag is raised, because CopyStep reads it as soon as it sees
    // the flag.
    lastGeneratedLink = link;
    linkGenerated = true;
}

// Waits frame by frame until OnShortLink sets linkGenerated. A failed answer or a newer CopyLink
// ends the wait from outside by stopping the routine.
engine::Routine FireBaseServicesControll::CopyStep() {
    while (!linkGenerated) co_await engine::NextFrame{};
    platform::android::Clipboard::SetText(lastGeneratedLink);
    if (auto* popup = sucessNotfication.get()) popup->ShowMessage(std::string(kLinkCopied), true);
}
