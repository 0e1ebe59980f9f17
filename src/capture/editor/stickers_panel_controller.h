/*
 * Holds how far a sticker picker is open as a fraction, with flags for its two open states and for
 * its mode, and declares the calls that show, hide, move and drag it. Slides run as an engine
 * routine whose handle is kept here, so whether the panel is moving is read from that handle. The
 * shown state and the show and hide events are static, so other screens can follow the panel
 * without holding a reference to it.
 */
#pragma once
// The editor's sliding sticker picker: closed, half open (recent row and sticker grid) or fully open
// (mode row, scrollable grids, editor playback paused), moved by slides, drags of its handle area
// and taps on its handle.

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/per_run.h"
#include "engine/core/routine.h"
#include "ui/core/singleton.h"

namespace engine {
class Button;
class PointerEventData;
class RectTransform;
class ScrollRect;
}  // namespace engine

namespace Postprocess::UI {
class PanelDragHelper;
}

class ButtonsToggleGroup;
class PostprocessController;
class SearchField;

class StickersPanelController : public UniUtils::Singleton<StickersPanelController> {
public:
    // Static inline gives these one definition for the whole program, however many files include
    // the header.
    static inline engine::StaticEvent<> PanelShown;
    static inline engine::StaticEvent<> PanelHidden;
    // True from show to hide.
    static inline engine::PerRun<bool> IsPanelShown;

    float middlePosition = 0.52f;
    float movingSpeed = 1;  // seconds for the full travel
    float SwipeTreshold = 0.07f;
    engine::Ref<engine::GameObject> panel;  // the panel's contents, active while shown
    engine::Ref<engine::RectTransform> rectTransform;
    engine::Ref<engine::Button> shapeButton;
    engine::Ref<engine::Button> emptySpaceButton;
    engine::Ref<engine::RectTransform> recentPanel;
    engine::Ref<ButtonsToggleGroup> gifsStickersArtworks;
    engine::Ref<engine::RectTransform> stickersScrollView;
    engine::Ref<engine::ScrollRect> stickersScrollRect;
    engine::Ref<engine::ScrollRect> gifsScrollRect;
    engine::Ref<SearchField> searchField;
    engine::Ref<Postprocess::UI::PanelDragHelper> stickersPanelDragHelper;
    engine::Ref<PostprocessController> pControll;

    float currentPercentage = 0;
    float StartPercentage = 0;
    bool isHalfOpened = false;
    bool isFullOpened = false;
    bool isGifMode = false;

    // Declaring the copy constructor below suppresses the implicit default constructor, so it has
    // to be asked for here.
    StickersPanelController() = default;
    StickersPanelController(const StickersPanelController& other);

    static StickersPanelController* Find();
    void Awake() override;
    void Start() override;

    void ShowStickersPanel();
    void HideStickersPanel();
    void HideImmediately();
    void ShowRecentStickersPanel();
    void ShowUIButtonsBack();
    void MovePanelToPercentage(float fraction);
    void SetPanelOpeningPercentage(float fraction);
    void SetPanelMode(bool gifMode);
    // Asks the routine handle directly, so there is no separate flag that could fall out of step
    // with the slide.
    bool sliding() const { return slide_.running(); }

    void OnDragBegin(engine::PointerEventData& eventData);
    void OnDrag(engine::PointerEventData& eventData);
    void OnDragEnd(engine::PointerEventData& eventData);
    void OnShapeButton();

    void Remap(const engine::CloneMap& map) override;
    std::unique_ptr<engine::Component> Clone() const override { return CloneAs<StickersPanelController>(); }
    std::string typeName() const override { return "StickersPanelController"; }

private:
    // The body of a slide; as a routine it can spread the movement over frames.
    engine::Routine MovePanel(float target);
    float PanelHeight() const;

    // The handle sliding() reads; it belongs to this instance, unlike the static shown flag.
    engine::RoutineHandle slide_;
    float handleScaleY_ = 1;
};
