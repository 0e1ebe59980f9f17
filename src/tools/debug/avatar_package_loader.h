#pragma once
// The one-time avatar package loader of the start scene: unless the avatars pack is already in, it
// downloads "avatars/Avatars.zip" from the public storage folder `packBase` into "avatarsDL" in the
// persistent data folder, merges it into the local store's Avatars folder (same-named files
// replaced, the rest kept), stores "AvatarsPackageLoaded", deletes the download and restarts at
// scene 0. Any failure deletes the download, leaves the key unset (the next start tries again) and
// keeps the download panel up.

#include <filesystem>
#include <string>

#include "engine/core/component.h"

namespace Velmorant::UI {
class DownloadPanel;
}

class DEBUG_AvatarPackageLoader : public engine::Component {
public:
    static constexpr const char* PPAvatarsLoaded = "AvatarsPackageLoaded";
    static constexpr const char* kPackName = "avatars/Avatars.zip";
    static constexpr const char* kDownloadName = "avatarsDL";

    // https, or http to a loopback host; "/" added when missing.
    std::string packBase;
    engine::Ref<Velmorant::UI::DownloadPanel> downloadPanel;

    // The pack's address, or empty (with `error`) when `packBase` is refused.
    std::string pLink(std::string* error = nullptr) const;
    static std::filesystem::path DownloadPath();
    // The download's fraction, forwarded to the panel.
    void DownloadProgress(float fraction);
    // While the pack is being fetched and merged.
    bool loading() const { return loading_; }

    void Start() override;
    std::string typeName() const override { return "DEBUG_AvatarPackageLoader"; }

private:
    engine::Routine Load(std::string link);
    // Merges the downloaded pack into the avatars folder, then deletes it; false (logged) on failure.
    static bool Unpack(const std::filesystem::path& pack);

    bool loading_ = false;
};
