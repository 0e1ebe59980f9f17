#include "shell/links/firebase_services_controll.h"

#include "backend/avatars/avatar_requests.h"
#include "backend/search/sticker3d_request_controller.h"
#include "backend/store/object3d_loading_tool.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/gltf/gltf_links.h"
#include "library/account_controll_panel.h"
#include "library/item_kinds.h"
#include "library/links/external_open_panel.h"
#include "shell/analytics/facebook_initializer.h"
#include "shell/modes/mode_controller.h"
#include "ui/popups/error_message_controller.h"

using Backend::SearchTypes;

void FireBaseServicesControll::Awake() {
    if (Instance && Instance.get() != this) {
        engine::Object::DestroyImmediate(&gameObject());
        return;
    }
    Instance = this;
}

void FireBaseServicesControll::OnDestroy() {
    if (Instance.get() == this) Instance.reset();
}

std::optional<std::string> FireBaseServicesControll::ParseIdFromUrl(std::string_view url) {
    const std::string text = engine::gltf::PercentDecode(std::string(url));
    const std::string key = "?image_id=";
    const size_t at = text.find(key);
    if (at == std::string::npos) return std::nullopt;
    const size_t start = at + key.size();
    return text.substr(start, text.find('&', start) - start);
}

void FireBaseServicesControll::OnDynamicLinkHandler(const std::string& link) {
    engine::Log::Info("link receiveed: " + link);
    auto id = ParseIdFromUrl(link);
    if (!id || id->empty()) return;
    FacebookInitializer::LinkOpenedE.RaiseIfExists(*id);
    LoadModelInfo(*id);
    if (auto* account = aControll.get()) account->HidePanel();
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
    lastObject = item;
    const std::string type = Library::LowerKind(item.type);
    if (type == "avatar") return ProcessAvatar(item);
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
    avatars->GetAvatarByID(
        item.id,
        [self, item](const Backend::AvatarData& avatar) {
            if (!self) return;
            const std::string component = Library::LowerKind(avatar.component_type);
            if (component == "head") self->lastType = SearchTypes::avatarHeads;
            if (component == "body") self->lastType = SearchTypes::avatarBodies;
            if (component == "hair") self->lastType = SearchTypes::avatarHair;
            if (component == "avatar_animation") self->lastType = SearchTypes::avatarAnimation;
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
    ShowLoading(true);
    engine::Ref<FireBaseServicesControll> self(this);
    auto failed = [self](const std::string&) {
        if (self) self->onError();
    };
    auto* store = Backend::Object3DLoadingTool::Instance();
    if (lastType == SearchTypes::sticker3d || lastType == SearchTypes::masks) {
        if (!store) return onError();
        const bool mask = lastType == SearchTypes::masks;
        auto opened = [self, mask](const std::string&) {
            if (self) self->StartRoutine(self->OpenModel(mask));
        };
        if (mask)
            store->GetMaskObject(lastObject, opened, nullptr, failed);
        else
            store->Get3dObject(lastObject, opened, nullptr, failed);
        return;
    }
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
    const bool ar = frontNow ? false : (modes && modes->arMode);
    ModeController::ExternalOpenRecordingPanel.RaiseIfExists(mask, ar, true, false);
    RecordingContent content;
    content.id = std::to_string(lastObject.id);
    content.contentType = mask ? RecordingContentType::Mask : RecordingContentType::Object;
    if (auto* store = Backend::Object3DLoadingTool::Instance())
        content.previewImage = mask ? store->getMaskSpriteByID(lastObject.id) : store->getItemSpriteByID(lastObject.id);
    co_await engine::WaitForSeconds(0.1);
    Library::RaiseSelected(content);
}

engine::Routine FireBaseServicesControll::OpenAvatar(std::string type) {
    if (auto* dialog = eOpenPanel.get()) dialog->HidePanel();
    ShowLoading(false);
    co_await engine::NextFrame{};
    RecordingContent content;
    content.id = std::to_string(lastObject.id);
    if (auto* store = Backend::Object3DLoadingTool::Instance()) content.previewImage = store->getItemSpriteByID(lastObject.id);
    const std::string component = Library::LowerKind(type);
    if (component == "hair") {
        if (auto* popup = emc.get()) popup->ShowMessage(std::nullopt, true);
        co_return;
    }
    if (component == "body") content.contentType = RecordingContentType::AvatarBody;
    else if (component == "head") content.contentType = RecordingContentType::AvatarHead;
    else if (component == "avatar_animation") content.contentType = RecordingContentType::AvatarAnimation;
    else co_return;
    Library::RaiseSelected(content);
}
