#include "library/album_picker_parser.h"

#include <filesystem>
#include <optional>

#include "backend/account/account_activation_panel.h"
#include "backend/account/account_controll.h"
#include "backend/albums/albums_conroller.h"
#include "backend/uploads/attachment_upload.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/gui/image.h"
#include "engine/gui/rect_transform.h"
#include "engine/gui/selectable.h"
#include "engine/gui/text.h"
#include "shell/sharing/sharing_page_controller.h"
#include "ui/popups/error_message_controller.h"

namespace {
constexpr float kRowHeight = 0.09f;
}

std::string AlbumPickerParser::ButtonName(const Backend::Album& album) {
    std::string name = album.title;
    for (char& c : name)
        if (c == '/') c = '_';
    return name;
}

void AlbumPickerParser::ShowPanelForContent(const std::string& path, SuccessCallback onSuccess) {
    path_ = path;
    onSuccess_ = std::move(onSuccess);
    ClearButtons();
    if (panel) panel->SetActive(true);
    if (!aControll) return ShowAlbums();
    if (aControll->currentProfile) return ShowForProfile();
    engine::Ref<AlbumPickerParser> self = this;
    aControll->GetProfile(
        [](const std::string& error, const std::string&) { engine::Log::Warning("Album picker: no profile: " + error); },
        [self](const Backend::UserProfile&) {
            if (self) self->ShowForProfile();
        },
        false);
}

void AlbumPickerParser::ShowForProfile() {
    if (aControll && aControll->currentProfile && !aControll->currentProfile->IsActivated() && activationPanel) {
        engine::Ref<AlbumPickerParser> self = this;
        return activationPanel->ShowPanel([self] {
            if (self) self->ShowAlbums();
        });
    }
    ShowAlbums();
}

void AlbumPickerParser::ShowAlbums() {
    albums_.clear();
    ListAlbums(1, ++listing_);
}

void AlbumPickerParser::ListAlbums(int page, uint64_t listing) {
    auto* albums = Backend::AlbumsConroller::Instance();
    if (!albums) return;
    engine::Ref<AlbumPickerParser> self = this;
    albums->GetAllAlbums(
        [self, page, listing](const Backend::Albums& found) {
            if (!self || listing != self->listing_) return;
            self->albums_.insert(self->albums_.end(), found.collection.begin(), found.collection.end());
            if (page < found.total_pages && !found.collection.empty()) return self->ListAlbums(page + 1, listing);
            self->BuildButtons();
        },
        nullptr,
        [self, listing](const std::string& error) {
            if (!self || listing != self->listing_) return;
            engine::Log::Warning("Album picker: the albums cannot be listed: " + error);
            if (self->errorPopup) self->errorPopup->ShowMessage(error, true);
        },
        page);
}

void AlbumPickerParser::ClearButtons() {
    if (!albumGrid) return;
    std::vector<engine::GameObject*> buttons;
    for (int i = 0; i < albumGrid->transform().childCount(); ++i)
        buttons.push_back(&albumGrid->transform().GetChild(i)->gameObject());
    // At once, so a new listing's buttons are the only ones found by their names.
    for (auto* button : buttons) engine::Object::DestroyImmediate(button);
}

void AlbumPickerParser::BuildButtons() {
    ClearButtons();
    if (!albumGrid) return;
    for (size_t i = 0; i < albums_.size(); ++i) {
        auto& go = engine::CreateUIObject(ButtonName(albums_[i]), &albumGrid->transform());
        auto& rect = *engine::AsRectTransform(go.transform());
        const float top = 1.0f - kRowHeight * static_cast<float>(i);
        rect.SetAnchorMin({0.1f, top - kRowHeight * 0.9f});
        rect.SetAnchorMax({0.9f, top});
        rect.SetOffsetMin({0, 0});
        rect.SetOffsetMax({0, 0});
        go.AddComponent<engine::Image>();
        auto& label = engine::CreateUIObject("Title", &go.transform());
        auto& labelRect = *engine::AsRectTransform(label.transform());
        labelRect.SetAnchorMin({0, 0});
        labelRect.SetAnchorMax({1, 1});
        auto& text = label.AddComponent<engine::Text>();
        text.SetText(albums_[i].title);
        text.alignment = engine::TextAnchor::MiddleCenter;
        text.raycastTarget = false;
        engine::Ref<AlbumPickerParser> self = this;
        go.AddComponent<engine::Button>().onClick.Add([self, album = albums_[i]] {
            if (self) self->PickAlbum(album);
        });
    }
}

void AlbumPickerParser::HidePanel() {
    ++listing_;
    if (panel) panel->SetActive(false);
}

void AlbumPickerParser::PickAlbum(const Backend::Album& album) {
    const std::string path = path_;
    SuccessCallback onSuccess = onSuccess_;
    engine::Ref<ErrorMessageController> popup = errorPopup;
    auto fail = [popup](const std::string& error) {
        engine::Log::Warning("Album upload failed: " + error);
        if (popup) popup->ShowMessage(std::string(kUploadFailed), true);
    };
    std::optional<Backend::AttachmentUpload::AttachmentData> data;
    Backend::AttachmentUpload::LoadDataFromFile(
        path, [&](const Backend::AttachmentUpload::AttachmentData& d) { data = d; }, fail);
    if (!data) return;
    auto* uploader = Backend::Object3d::ObjectUploader::Instance();
    if (!uploader) return fail("The uploader is not available");
    if (auto* page = engine::GameObject::FindObjectOfType<SharingPageController>()) page->UploadStarted();
    HidePanel();
    uploader->UploadImage(path, data->width, data->height, {}, std::filesystem::path(path).filename().string(), 0,
                          false, album.id, std::move(onSuccess), fail);
}
