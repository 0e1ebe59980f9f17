#pragma once
// The Stickers mode's panel: searches the service's static stickers (the default query when the
// field is empty), lists them as tiles and pages on at the end of the list. Choosing a tile starts
// the decal with its small picture, then with the full-size picture once that has arrived (only
// for the sticker chosen last while the panel shows). The done button, outside the panel, places
// the decal, ends the placement and saves the sticker layer.

#include <cstdint>
#include <string>
#include <vector>

#include "backend/records/content_records.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/gfx/texture2d.h"
#include "engine/gui/rect_transform.h"
#include "engine/gui/scroll_rect.h"
#include "engine/gui/selectable.h"
#include "backend/analytics/facebook_initializer.h"

class CustomInputField;
namespace Backend {
class SearchRequestController;
}
namespace MaskBuilder {
class DoneButtonTips;
class DrawingController;
class UndoRedoController;
class newMaskBuilderController;
}  // namespace MaskBuilder

namespace MasksBuilder {

class StickerUI;

class StickersPanelController : public engine::Component {
public:
    // The sticker picture to put on the head.
    static inline engine::StaticEvent<engine::Texture*> OnTextureSelected{true};
    // Where the shown panel's rectangle sits, fractions of the screen's height.
    static constexpr float kShownBottom = 0.25f, kShownTop = 0.78f;  // over the tabs, under the undo buttons

    engine::Ref<engine::RectTransform> panels;
    engine::Ref<engine::ScrollRect> scrollView;
    engine::Ref<engine::Transform> stickersParent;
    engine::Ref<engine::GameObject> stickerUIPrefab;
    engine::Ref<CustomInputField> searchInputField;
    engine::Ref<Backend::SearchRequestController> searchRequestController;
    std::string defaultSearchStr = "happy";
    engine::Ref<MaskBuilder::DrawingController> drawingC;
    engine::Ref<MaskBuilder::UndoRedoController> undoRedoC;
    engine::Ref<engine::Button> doneButton, closePanelButton;
    engine::Ref<MaskBuilder::newMaskBuilderController> newMBC;
    // Shown once the chosen sticker's full-size picture has come or failed.
    engine::Ref<MaskBuilder::DoneButtonTips> dButtonT;
    FacebookInitializer::SearchPlace place = FacebookInitializer::SearchPlace::maskbuilder;

    int currentActiveStickersCount = 0;
    engine::Ref<engine::Texture2D> FullResTexture;
    bool placingBlocked = false;
    bool ignoreScrollViewPostionChange = true;

    void ShowPanel();
    void HidePanel();
    void HidePanelInstant();
    void DoneHandler();
    void SearchStickers(std::string query);
    void ShowStickers(const std::vector<Backend::Sticker>* stickers);
    void AddStickers(const std::vector<Backend::Sticker>* stickers);
    void ScrollViewPositionListener(engine::Vector2 position);
    void OnStickerSelected(engine::Texture* picture, const std::string& fullUrl);
    void FullResTextureLoaded(engine::Texture2D* texture);
    void ErrorGettingData(const std::string& error, const std::string& text);
    void OnEditEnded(std::string text);
    MaskBuilder::DrawingController* GetDrawingController() const { return drawingC.get(); }
    const std::vector<engine::Ref<StickerUI>>& tiles() const { return stickersUI_; }

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    std::string typeName() const override { return "MasksBuilder::StickersPanelController"; }

private:
    void ShowDoneHint();
    void FillTile(size_t index, const Backend::Sticker& sticker);
    void MakeTiles(size_t count);
    void HideTilesFrom(size_t index);
    std::string FieldText() const;

    std::vector<engine::Ref<StickerUI>> stickersUI_;
    uint64_t selection_ = 0;  // the sticker chosen last
};

}  // namespace MasksBuilder
