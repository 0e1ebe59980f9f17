#pragma once
// The toolbar of the album cells: publish or unpublish, delete after a question, and the
// new-album button, which creates "New album" and reloads the list with its name field open.
// Every action closes the toolbar, at once or when its request ends.

#include <memory>
#include <string>

#include "backend/records/album_records.h"
#include "engine/core/component.h"
#include "engine/core/event.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine
class AlbumPUI;
class ErrorMessageController;
class QuestionPanel;

class AlbumsToolbar : public engine::Component {
public:
    using AlbumRecord = std::shared_ptr<Backend::Album>;
    static constexpr const char* kNewAlbumTitle = "New album";

    static inline engine::StaticEvent<const AlbumRecord&, AlbumPUI*> OpenToolbar;

    engine::Ref<engine::GameObject> toolbarPanel;
    engine::Ref<engine::Button> PublishUnpublishButton;
    engine::Ref<engine::Button> RenameButton;
    engine::Ref<engine::Button> DeleteButton;
    engine::Ref<engine::Button> CancelButton;
    engine::Ref<engine::Button> EmptySpaceButton;
    engine::Ref<engine::Button> CreateNewAlbum;
    engine::Ref<engine::Text> PublishUnpublishText;
    std::string PublishText = "Make public";
    std::string UnpublishText = "Make private";
    engine::Ref<ErrorMessageController> sucessNotfication;
    engine::Ref<QuestionPanel> delQPanel;

    AlbumRecord currAlbum;
    engine::Ref<AlbumPUI> currAlbumObject;

    void Awake() override;
    void Start() override;

    void ShowToolbar(const AlbumRecord& album, AlbumPUI* cell);
    void HideToolbar();
    void Rename();
    void PublishUnpublish();
    void RequestDelete();
    void DeleteAlbum();
    void CreateAlbum();

private:
    void Notify(const std::string& text);
};
