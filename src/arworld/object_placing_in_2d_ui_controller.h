#pragma once
// The placing panel of the flat view while an object is in hand: save and remove, the move/rotate
// switch, the animations button, and the transform mode that decides what one-finger drags and
// two-finger turns do. The panel never touches the object; the manager on the same object listens
// to its events and reads its mode.

#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/gui/selectable.h"

class ModelControllButton;

namespace ObjectPlacing2D {

enum class PlacingIn2DTransformMode {
    XYSpacePlace = 0,
    XZSpacePlace = 1,
    XSpaceRotate = 2,
    YSpaceRotate = 3,
    ZSpaceRotate = 4,
};

class ObjectPlacingIn2DUIController : public engine::Component {
public:
    engine::Event<> OnPlaceObject;
    engine::Event<> OnPlacingCanceled;
    engine::Event<PlacingIn2DTransformMode> OnModeChanged;

    // Scene settings; any of them may be unset.
    engine::Ref<engine::GameObject> objectPlacingPanel;
    engine::Ref<engine::GameObject> DefaultSettingsPanel;
    engine::Ref<engine::GameObject> slidersPanel;
    engine::Ref<engine::Button> rotateBtn, saveObjectBtn, removeObjectBtn;
    // These three carry a ModelControllButton for their look.
    engine::Ref<engine::Button> newRotateModeBtn, newMoveBtn, animationButton;

    PlacingIn2DTransformMode CurrMode() const { return currMode; }
    // Stores the mode and raises OnModeChanged with it.
    void SetCurrMode(PlacingIn2DTransformMode mode);

    // An object came into hand with this many clips.
    void ShowPlacingForObject(int clips);
    void ShowAvatarAnimationsPanel();
    void ShowUi();
    void HideUi();
    void ShowAnimationsPanel();
    void RotateClickHandler();
    void SaveClickHandler();
    void RemoveClickHandler();

    void OnEnable() override;
    void OnDisable() override;

    std::string typeName() const override { return "ObjectPlacingIn2DUIController"; }

private:
    static void Look(const engine::Ref<engine::Button>& button, bool active);

    PlacingIn2DTransformMode currMode = PlacingIn2DTransformMode::XYSpacePlace;
};

}  // namespace ObjectPlacing2D
