#pragma once
// The AR switch of the camera screen: its picture shows whether AR is on; a tap asks before
// switching (a panel before entering AR, a question before leaving it) and the start panel does
// the switch. Outside AR it offers its tip a few times; once the user has entered AR, never again.
// It hides itself on a device without AR.

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"

namespace engine {
class Image;
class Sprite;
}  // namespace engine
namespace FaceTracker {
class TrackerBasic;
}
class PickingController;
class QuestionPanel;
class RecordingContentPanelController;

class ARMasksToogle : public engine::Component {
public:
    // How many times the tip was offered; kEnteredAR once the user has switched into AR.
    static constexpr const char* kTipKey = "ARmodeBtnTip";
    static constexpr int kLastOffer = 9;  // the tip shows while the count read is at most this
    static constexpr int kEnteredAR = 11;
    static constexpr double kTipDelay = 0.2;
    static constexpr double kTipSeconds = 6;

    engine::Ref<PickingController> pc;
    engine::Ref<engine::GameObject> toARpanel;
    engine::Ref<QuestionPanel> fromARpanel;
    bool isInAR = false;
    engine::Ref<engine::Image> bg;
    engine::Ref<engine::Sprite> Active, Inactive;
    engine::Ref<FaceTracker::TrackerBasic> tb;
    engine::Ref<RecordingContentPanelController> rcpc;
    engine::Ref<engine::GameObject> ARmodeTip;

    void OnEnable() override;
    void OnDisable() override;

    // Outside AR shows toARpanel; in AR asks fromARpanel with changeState as the confirmation.
    void showPanenel();
    void changeState();
    void ChangeVisualState(bool newIsInARState);
    void resteDefault();

    std::string typeName() const override { return "ARMasksToogle"; }

private:
    engine::Routine OfferTip();
    void ShowPicture();
    void HideTip();
};
