#pragma once
// The head builder's downloaded pictures and textures. When the builder opens, `CheckPackages`
// fetches "avatars/versions.json" from the avatar storage and downloads in the background the
// previews pack (when its version changed) and the avatars pack (once), unpacking them into the
// persistent folder: the previews replace "AvatarsTextures", the avatars pack is merged into the
// store's "Avatars" so stored heads, bodies, hair and animations stay. A pack's stored key is
// written only after a complete extraction. Preset and morph texture sets are fetched on demand
// and merged into "PresetTextures" / "MorphTextures".
//
// Retry budgets are the loader's for its whole life: the version file 1 + 3 tries, the packs 3
// retries shared by both, each 1 s apart.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "avatars/builder/face_parts.h"
#include "avatars/builder/pack_versions.h"
#include "engine/core/component.h"
#include "engine/core/task.h"

namespace engine {
class Texture2D;
}
namespace platform {
class BackgroundDownload;
}
namespace Velmorant::UI {
class DownloadPanel;
}

namespace Velmorant::Avatars {

// A preset's face textures by slot (base colour, normal, specular, ambient occlusion); a slot
// without a file is null. The textures belong to the caller.
using PresetTextures = std::array<engine::Texture2D*, 4>;

class TextureLoader : public engine::Component {
public:
    enum class packType { Previews = 0, Avatar = 1 };

    static constexpr const char* previewPPkey = "PreviewsCurrentVersions";
    static constexpr const char* PPAvatarsLoaded = "AvatarsPackageLoaded";
    static constexpr int kFaceTextureSide = 4096;

    engine::Ref<Velmorant::UI::DownloadPanel> downloadPanel;
    // The builder's side: the first screen once every pack is in, and the way out after a failure
    // (the connection error shown) or a cancel.
    std::function<void()> onPackagesReady;
    std::function<void()> onConnectionError;
    std::function<void()> onCancelled;

    // Packs by a plain request on the frame loop (`GetPack`) instead of the background downloader.
    bool foregroundPacks = false;

    Versions currentVersions;
    int pendingPacks = 0;
    float totalLoadingPacks = 0;
    std::array<float, 2> progresses{0, 0};
    int retryAttemptsLeft = 3;
    int getVersionRetryAttempts = 3;

    void CheckPackages();
    void Cancel();
    // Ends every background download; nothing pending.
    void StopDownloads();
    static bool CanSkipVersionChecks();

    // The preset's (or morph's) textures, its set downloaded first when its folder is missing;
    // none when the set cannot be had or the name is not usable.
    static engine::Task<std::optional<PresetTextures>> GetFacePresetTextures(std::string presetName, bool isMorph);
    // Downloads and merges one set into destPath; true when "<pName>/" is there afterwards.
    static engine::Task<bool> DownloadPresetTexturePack(std::string pName, bool isMorph, std::filesystem::path destPath);

    // An option's preview from the previews pack: "<part folder>/<name>.png" under the previews
    // folder, at most kPreviewSide a side; none when missing or undecodable. The caller owns it.
    static engine::Texture2D* LoadPreview(FacePart part, const std::string& name);
    static constexpr int kPreviewSide = 2048;
    // A picture file decoded at most `maxSide` a side; none when missing, too big or undecodable.
    static engine::Texture2D* LoadPicture(const std::filesystem::path& file, int maxSide);

    // An option's picture and masks from its part's preview folder: "<name>.png", then
    // "<name>_LHEP.png" (the composite mask), or the four masks "<name>_eye_mask.png",
    // "_lips_mask.png", "_pupil_mask.png", "_hair_mask.png". A missing or undecodable file is a 2 x 2
    // placeholder. The textures belong to the caller.
    static std::array<engine::Texture2D*, 2> GetTexturesAndCompositeMask(FacePart type, const std::string& name);
    static std::array<engine::Texture2D*, 5> GetTexturesAndMasks(FacePart type, const std::string& name);
    // A stored hair style's pictures: the first file (by path under the hair's folder, which is
    // made when missing) whose relative path holds "preview" is place 0, "LHEP" place 1; places
    // without a file and the last three are empty.
    static std::array<engine::Texture2D*, 5> GetTexturesAndMasks(FacePart type, int64_t id);
    // The part's folder under the previews folder ("Eyebrows" has none: the folder itself).
    static std::filesystem::path PreviewFolder(FacePart part);

    static std::filesystem::path GetPreviewsDirectory();
    static std::filesystem::path GetPresetsDirectory();
    static std::filesystem::path GetMorphDirectory();
    // The storage's avatars folder, ending in "/"; empty when no storage is configured.
    static std::string StorageBase();

    void OnDestroy() override;
    std::string typeName() const override { return "TextureLoader"; }

private:
    engine::Routine RequestVersions();
    void ProcesVersions();
    engine::Routine GetPackBackground(packType type, bool retry) { return FetchPack(type, retry, false); }
    engine::Routine GetPack(packType type, bool retry) { return FetchPack(type, retry, true); }
    // One pack into "previewsDL"/"avatarsDL", unpacked; a failure retries from the shared budget,
    // then closes the builder.
    engine::Routine FetchPack(packType type, bool retry, bool foreground);
    bool ProcessPack(const std::filesystem::path& archive, packType type);
    void DownloadProgress(packType pack, float progress);
    void ConfirmAllLoaded();
    void FailAndClose();
    void BindCancel(bool bind);
    void ShowPanel(bool show);

    bool cancelBound_ = false;
};

}  // namespace Velmorant::Avatars
