#pragma once
// The camera screen's library screens: the search with its tabs and result grid, the item preview
// card, the dialog an item link opens and the notice of a copied link.

namespace engine {
class GameObject;
}
class ErrorMessageController;
class ExternalOpenPanel;
class PreviewPanleController;
class SearchPanelController;
class Sticker3dSearchPanel;

namespace app::scenes {

struct LibraryObjects {
    SearchPanelController* frame = nullptr;
    Sticker3dSearchPanel* search = nullptr;
    PreviewPanleController* preview = nullptr;
    ExternalOpenPanel* linkDialog = nullptr;
    ErrorMessageController* linkNotice = nullptr;  // confirms a copied item link
};

// sidePanel and bottomPanel (either may be none) are hidden while the search is open.
LibraryObjects BuildLibraryObjects(engine::GameObject* sidePanel, engine::GameObject* bottomPanel);

// After the upload objects: the side panel's explore buttons open this search, which hides the
// side column and the camera screen's shutter while it is open; item links open the link dialog.
LibraryObjects BuildLibraryForCameraScreen(engine::GameObject& cameraScreen);

}  // namespace app::scenes
