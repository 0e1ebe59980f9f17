/*
 * Drives the two tabs: one fetches and plays a GIF, the other covers the trip to the system
 * settings and back. The GIF plays from the persistent folder, so a missing file is copied there
 * first and playback waits for the copy. The permission tab saves the page's state before leaving
 * and, on regaining focus, lets the page retry the save.
 */
#include "shell/sharing/sharing_tabs.h"

#include "backend/sticker_loading_tool.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/gfx/texture2d.h"
#include "engine/media/gif_player.h"
#include "platform/gallery/gallery_permission.h"
#include "hub/application_settings_tool.h"
#include "shell/sharing/sharing_page_controller.h"
#include "shell/state/state_loader.h"

void SuccessTab::CheckGif() {
    if (StickerLoadingTool::CheckGif(kGifFolder, fileName)) return;
    if (auto* loader = StickerLoadingTool::Instance()) loader->CopyGifFromStreamingassets(kGifFolder, fileName, nullptr);
}

void SuccessTab::CheckGif(std::function<void()>) {
    if (StickerLoadingTool::CheckGif(kGifFolder, fileName)) return PlayGif();
    engine::Ref<SuccessTab> self(this);
    if (auto* loader = StickerLoadingTool::Instance())
        loader->CopyGifFromStreamingassets(kGifFolder, fileName, [self] {
            // The copy may finish after the tab is gone, hence the Ref test.
            if (self) self->PlayGif();
        });
}

void SuccessTab::PlayGif() {
    const std::string key = "SuccessTab/" + fileName;
    std::string error;
    engine::Ref<SuccessTab> self(this);
    if (!engine::GifPlayer::Play(key, StickerLoadingTool::GetGifPath(kGifFolder, fileName),
                                 [self](engine::Texture2D* texture, int, int) {
                                     if (self && self->player) self->player->texture = texture;
                                 },
                                 &error))
        engine::Log::Warning("The sharing page's GIF does not play: " + error);
}

void NoPermissionTab::OpenSettings() {
    // Saved before leaving, because the process may not survive the visit to the settings.
    if (auto* page = SharingPageController::Instance()) page->SaveState();
    ApplicationSettingsTool::OpenAppSettings();
}

void NoPermissionTab::OnApplicationFocus(bool focused) {
    // Focus also returns while this tab is hidden, and then neither the stored state nor the
    // gallery may be touched.
    if (!focused || !gameObject().activeInHierarchy()) return;
    // Cleared before the permission check, so the state is dropped even when access is still
    // refused: the page is alive and holds its own path.
    StateLoader::ClearState();
    if (platform::GalleryPermission::Check(platform::GalleryAccess::Write) != platform::permissions::PermissionState::Granted)
        return;
    if (auto* page = SharingPageController::Instance()) page->RetrySavingToGalery();
}
