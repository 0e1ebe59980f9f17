#pragma once
// What the features may ask of the camera screen's side column: the column of buttons for a
// carousel category, the library searches its "more" tiles open, and the events through which
// other screens hide or show it. The column itself (SIdePanelController) sits above the features.

#include "engine/core/component.h"
#include "engine/core/event.h"

namespace NewUI {

class SidePanelHub : public engine::Component {
public:
    enum class PanelMode { None = 0, Masks = 1, Models = 2, Filters = 3, Avatars = 4, AvatarsAnimations = 5 };

    static inline engine::StaticEvent<> HideSideButtons;
    static inline engine::StaticEvent<> ShowSideButtons;
    static inline engine::StaticEvent<> OpenUploadE;
    static inline engine::StaticEvent<> CloseAnimationPanel;

    virtual void SpawnButtons(PanelMode mode) = 0;
    virtual void SearchMasks() = 0;
    virtual void SearchModels() = 0;
    virtual void SearchBody() = 0;
    virtual void SearchHead() = 0;
    virtual void SearchAnimations() = 0;
};

}  // namespace NewUI
