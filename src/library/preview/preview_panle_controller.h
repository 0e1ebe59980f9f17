#pragma once
// The item preview: a card with the item's title, a larger picture, its tags as chips, the author
// (picture, "@" user name, full name) and one main button, "Open" for an item in the local content
// store and "Download" otherwise. Opening closes the card and raises the camera screen's selection
// event of the item's kind. Its more menu, when the card has one, copies the item's short link.
//
// The author record, the author's picture and the full preview arrive later; each answer carries
// the id of the item it was asked for and is dropped (its texture destroyed) unless the card still
// shows that item. Pictures are shown at most 1024 pixels on a side; texts as plain text.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "backend/records/content_records.h"
#include "engine/core/component.h"

namespace engine {
class Button;
class GameObject;
class Image;
class RawImage;
class RectTransform;
class Slider;
class Text;
class Texture;
class Texture2D;
}  // namespace engine
namespace Backend {
class SearchRequestController;
}
class previewTag;

class PreviewPanleController : public engine::Component {
public:
    using Item = Backend::Object3d::Object3d;
    static constexpr size_t kMaxTags = 5;
    static constexpr const char* kOpenLabel = "Open";
    static constexpr const char* kDownloadLabel = "Download";
    static constexpr const char* kDownloadingLabel = "Downloading...";

    engine::Ref<engine::GameObject> previewPanel;
    engine::Ref<engine::Text> title;
    engine::Ref<engine::Button> backButton;
    engine::Ref<engine::RectTransform> tagsContainer;
    engine::Ref<engine::RawImage> preview;
    engine::Ref<engine::Text> authorName;
    engine::Ref<engine::Text> authorUserName;
    engine::Ref<engine::RawImage> userImage;
    engine::Ref<engine::Image> defaultImage;
    engine::Ref<engine::Texture> defaultUserIcon;
    engine::Ref<engine::Button> openButton;
    engine::Ref<engine::Text> openButtonLable;
    engine::Ref<engine::Slider> downloadProgress;
    engine::Ref<previewTag> tagTemplate;
    engine::Ref<Backend::SearchRequestController> searchController;
    bool isMaskPartPreview = false;
    // The more menu; without moreButton it is not wired.
    engine::Ref<engine::Button> moreButton;
    engine::Ref<engine::Button> copyLinkButton;
    engine::Ref<engine::GameObject> morePanel;

    Item currentObject3D;
    std::function<void()> onPanelClosed;
    std::function<void(const Item&)> onOpenItem;
    std::function<void(const std::string&)> onSearchByTag;
    bool isPreviewDeletable = false;
    bool isUserIconDeletable = false;

    void Awake() override;
    void OnDestroy() override;

    void ShowPreviewPanel(const Item& obj, engine::Texture2D* smallPreview, std::function<void()> onClose,
                          std::function<void(const Item&)> OpenItemA,
                          std::function<void(const std::string&)> searchByTagA);
    void HidePanel();
    void OpenItem();
    void DownloadItem();
    bool CheckIfSaved() const;
    void SearchByTag(const std::string& tag);
    void ShowMoreOptions();
    void HideMorePanel();
    // Asks the link service for the item's short link to copy, and closes the menu.
    void CopyLink();

    bool shown() const;

    std::string typeName() const override { return "PreviewPanleController"; }

private:
    bool Showing(int64_t forId) const;
    void RequestAuthor();
    void AuthorReceived(const std::string& body, int64_t forId);
    void AuthorPictureReceived(engine::Texture2D* texture, int64_t forId);
    void RequestFullPreview(int64_t forId);
    void FullPreviewReceived(engine::Texture2D* texture, int64_t forId);
    void ShowPlaceholder();
    void DropOwnedPictures();
    void BuildTags();
    void DownloadEnded(int64_t forId);
    void SetProgress(float fraction, int64_t forId);
    void SetLabel(const char* text);

    bool bound_ = false;
};
