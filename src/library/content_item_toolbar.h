#pragma once
// The toolbar of the album item cells: the item's link, the item info form whose changes are sent
// to the service, and removal from the album after a question. Every action closes it.

#include <string>

#include "backend/records/album_records.h"
#include "backend/records/content_records.h"
#include "engine/core/component.h"
#include "engine/core/event.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine
class EditContentInfoPanel;
class ErrorMessageController;
class QuestionPanel;

class ContentItemToolbar : public engine::Component {
public:
    static constexpr const char* kChangesSaved = "Changes saved";
    static constexpr const char* kDeletedSuffix = " successfuly deleted";

    static inline engine::StaticEvent<const Backend::BaseContent&, const Backend::Album&> OpenToolbar;

    engine::Ref<engine::GameObject> toolbarPanel;
    engine::Ref<engine::Button> EditButton;
    engine::Ref<engine::Button> ShareLinkButton;
    engine::Ref<engine::Button> DeleteButton;
    engine::Ref<engine::Button> EmptySpaceButton;
    engine::Ref<ErrorMessageController> sucessNotfication;
    engine::Ref<QuestionPanel> delQPanel;
    engine::Ref<EditContentInfoPanel> editContentP;
    // The web site's root address, for items without a web page address.
    std::string siteRootUrl;

    Backend::BaseContent currentContent;
    Backend::Album currAlbum;

    void Awake() override;
    void Start() override;

    void ShowToolbar(const Backend::BaseContent& content, const Backend::Album& album);
    void HideToolbar();
    void ShareLink();
    void EditContent();
    void EditFinished();
    void RequestDelete();
    void DeleteContent();

private:
    // The record as it was before the form changed it.
    Backend::BaseContent beforeEdit_;
};
