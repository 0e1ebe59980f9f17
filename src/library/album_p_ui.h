#pragma once
// The album cell of the account panel's album grid and of the album picker: the cover (a still
// picture, a GIF's or a processing video's first frame, cached as a still once shown), the title,
// the public mark, a button that opens the album and one that opens the toolbar, and the name
// field used when a new album is named.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "backend/records/album_records.h"
#include "library/preview_fit.h"
#include "library/preview_players.h"
#include "ui/grids/poolable_element.h"

namespace engine {
class Animator;
class Button;
class GameObject;
class InputField;
class RawImage;
class RectTransform;
class Text;
class Texture;
class Texture2D;
}  // namespace engine

class AlbumPUI : public PoolableElement {
public:
    using AlbumRecord = std::shared_ptr<Backend::Album>;
    using SelectCallback = std::function<void(const AlbumRecord&)>;
    using RenameCallback = std::function<void(int64_t id, const std::string& name)>;

    engine::Ref<engine::RectTransform> mainRect;
    engine::Ref<engine::RawImage> image;
    engine::Ref<engine::GameObject> publicIcon;
    engine::Ref<engine::Animator> blinkAnimator;
    engine::Ref<engine::Button> mainButton;
    engine::Ref<engine::Button> toolbarButton;
    engine::Ref<engine::Text> albumName;
    engine::Ref<engine::InputField> titleInput;
    engine::Ref<engine::GameObject> LoadingLogo;
    Library::FitType fitType = Library::FitType::fit;

    // The record is shared with the list that holds it, so changes made here show there too.
    void InitAlbum(AlbumRecord album, SelectCallback onSelected, bool withToolbar);
    void StartRenaming(RenameCallback onEndRename);
    // The name field's end of editing. An empty or blank name puts the old title back and reports
    // nothing.
    void ApplyNewName(std::string text);
    // Shows a title (the record keeps its own).
    void ShowTitle(const std::string& title);
    void ChangePublicStatus(bool isPublic);
    void UpdatePublicStateListener(int64_t albumId, bool isPublic);
    int64_t GetID() const { return id_; }
    bool CheckId(int64_t albumId) const { return id_ == albumId; }
    const AlbumRecord& currentAlbum() const { return currentAlbum_; }
    bool isRenaming() const { return renaming_; }
    void StartBlinkAnimation();
    void StopBlinkAnimation();
    void ShowToolbar();
    void MainButtonOnClick();
    void Clear();

    // The file a still-looking cover is played from: a small rendition when there is one (the
    // height one when at least 256 px wide), else the full file.
    static std::string CoverRenditionUrl(const Backend::Image& image);

    // What shows: the texture (none while loading) and whether a player runs.
    engine::Texture* shownTexture() const;
    Library::PreviewPlayers& players() { return players_.get(); }

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    std::unique_ptr<engine::Component> Clone() const override { return CloneAs<AlbumPUI>(); }
    void Remap(const engine::CloneMap& map) override;
    std::string typeName() const override { return "AlbumPUI"; }

private:
    void LoadCover();
    void CoverReceived(engine::Texture2D* texture, uint64_t request);
    void ShowPicture(engine::Texture* texture, int width, int height);
    void PlayProcessingVideo(const std::string& url, uint64_t request);
    void TryLoadAsGif(const std::string& url, uint64_t request, bool cache);

    int64_t id_ = -1;
    AlbumRecord currentAlbum_;
    SelectCallback onSelected_;
    RenameCallback onEndRenaming_;
    bool renaming_ = false;
    bool blinkCallbackInited_ = false;
    bool publicListenerInited_ = false;
    // The still cover this cell owns; moving previews belong to the players.
    engine::Ref<engine::Texture2D> ownTexture_;
    Library::CellPlayers players_;
    // Each set-up starts a new cover request; answers of an older one are dropped.
    uint64_t coverRequest_ = 0;
};
