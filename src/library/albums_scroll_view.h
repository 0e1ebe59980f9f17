#pragma once
// A scrolling list of the first page of the signed-in user's albums: one AlbumUIItem cell per
// album, made from a template and reused; each shows the album's title and small cover.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "engine/gfx/texture2d.h"
#include "engine/gui/image.h"
#include "engine/gui/rect_transform.h"
#include "engine/gui/scroll_rect.h"
#include "engine/gui/selectable.h"
#include "engine/gui/text.h"

namespace Backend {
class SearchRequestController;
struct Albums;
}  // namespace Backend

class AlbumUIItem : public engine::Component {
public:
    using SelectCallback = std::function<void(int64_t)>;

    engine::Ref<engine::Button> aButton;
    engine::Ref<engine::RawImage> albumCover;
    engine::Ref<engine::Text> albumName;
    int64_t albumID = 0;
    SelectCallback onAlbumSelected;

    void Start() override;
    void OnDestroy() override;
    // Keeps the callback and id, shows the name and loads the cover (opaque white once it is in).
    void InitAlbumUI(const std::string& coverUrl, Backend::SearchRequestController* controller,
                     const std::string& name, int64_t id, SelectCallback onSelected);

    std::unique_ptr<Component> Clone() const override;
    void Remap(const engine::CloneMap& map) override;
    std::string typeName() const override { return "AlbumUIItem"; }

private:
    void SetCover(engine::Texture2D* texture);
    engine::Ref<engine::Texture2D> cover_;
    uint64_t request_ = 0;  // the cover answer that is still wanted
};

class AlbumsScrollView : public engine::Component {
public:
    engine::Ref<engine::RectTransform> panels;
    engine::Ref<engine::ScrollRect> scrollView;
    engine::Ref<engine::Transform> stickersParent;
    engine::Ref<AlbumUIItem> albumUIItemTemplate;
    engine::Ref<Backend::SearchRequestController> searchRequestController;
    engine::Ref<engine::Button> closePanelButton;
    std::vector<engine::Ref<AlbumUIItem>> stickersUI;
    int currentActiveStickersCount = 0;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    void ShowPanel();
    void HidePanel();
    void HidePanelInstant();
    // Back to the top, and page 1 of the albums.
    void SearchAlbums();
    // Only hides the list.
    void OnStickerSelected(engine::Texture2D* texture);

    std::string typeName() const override { return "AlbumsScrollView"; }

private:
    void ShowAlbums(const Backend::Albums& page);
    void OnAlbumSelect(int64_t) {}
    uint64_t generation_ = 0;
};
