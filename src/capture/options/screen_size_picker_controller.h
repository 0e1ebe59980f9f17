#pragma once
// The aspect of the picture to capture: a full-width recording frame whose height follows the
// chosen aspect, with letterbox bars above and below it, and the small panel of aspect items in a
// snapping list that the top bar's size button opens and a tap outside it closes.

#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/gui/rect_transform.h"
#include "engine/gui/scroll_snap.h"
#include "engine/gui/selectable.h"
#include "engine/math/vector.h"

enum class ScreenSizeAspects { Original = 0, Square = 1, s16x9 = 2, s3x4 = 3, s4x3 = 4 };

// Heights of the frame and of each bar, in screen pixels, for a W x H screen. A frame higher than
// the screen is held to it (bars of 0); values outside the table count as square.
struct CaptureFrameSize {
    int frame = 0;
    int bar = 0;
};
float FrameRatio(ScreenSizeAspects aspect, int screenWidth, int screenHeight);
CaptureFrameSize FrameSizeFor(ScreenSizeAspects aspect, int screenWidth, int screenHeight);

class SizePicikngItem : public engine::Component {
public:
    engine::Ref<engine::Button> button;
    ScreenSizeAspects aspect = ScreenSizeAspects::Original;
    std::function<void(ScreenSizeAspects)> onClickAction;

    ScreenSizeAspects GetAspect() const { return aspect; }
    // The button's click.
    void ButtonClickHandler();
    std::string typeName() const override { return "SizePicikngItem"; }
};

class ScreenSizePickerController : public engine::Component {
public:
    static constexpr int kStartItem = 4;
    static constexpr double kTapListenDelay = 0.2;

    engine::Ref<engine::ScrollSnap> scrollSnap;
    engine::Ref<engine::GameObject> sizePickingPanel;
    engine::Ref<engine::RectTransform> recordingRect, visualizerTopPart, visualizerBottomPart;
    std::vector<engine::Ref<SizePicikngItem>> items;
    ScreenSizeAspects currentAspect = ScreenSizeAspects::Original;

    // The picker sits on the camera screen's panel: shown with it, the chosen aspect shows again.
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    // With current, the stored aspect is shown and aspect ignored; force is unused.
    void ShowVisualizer(ScreenSizeAspects aspect, bool force, bool current);
    void HideVisualizers();
    engine::RectTransform* GetRenderingRect() const { return recordingRect.get(); }
    void ToggleSized();
    void ShowSizes();
    void HideSizes();
    void SizePicked(ScreenSizeAspects aspect);
    void ScrollPanelChanged(int index);
    void InitPanel();

    std::string typeName() const override { return "ScreenSizePickerController"; }

private:
    engine::Routine ListenForTapsLater();
    engine::Routine StartLater();
    void OnTap(engine::Vector2 position);
    void StopListening();

    engine::RoutineHandle listenRoutine_, startRoutine_;
    bool listening_ = false;
    bool started_ = false, startDone_ = false;
    double openedAt_ = 0;
};

// The size button of the top bar.
class TopButtonControlls : public engine::Component {
public:
    engine::Ref<engine::Button> ScreenSizePickButton;
    engine::Ref<ScreenSizePickerController> screenSizePicerrC;

    // The size button's click.
    void ScreenSizeClickHandler();
    std::string typeName() const override { return "TopButtonControlls"; }
};
