#pragma once
// The strip's scrolling row of tiles: filled from a list, with what the local content store holds
// for masks and objects added to that list, ordered by last use, and slid in and out.

#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/gui/rect_transform.h"
#include "backend/records/recording_content.h"
#include "library/strip/recording_content_ui.h"

namespace Backend {
class Sticker3DRequestController;
}
class RecordingContentPanelController;

class RecordingContentScrollView : public engine::Component {
public:
    using Selection = RecordingContentUI::Selection;

    engine::Ref<engine::RectTransform> scrollViewPanel;
    std::vector<engine::Ref<RecordingContentUI>> recordingContentUis;
    engine::Ref<RecordingContentUI> tileTemplate;
    engine::Ref<RecordingContentPanelController> recordingContentPanelController;
    engine::Ref<engine::RectTransform> contentParent;
    engine::Ref<engine::GameObject> masksLabel, filtersLabel, objectsLabel;
    int objLimit = 0;
    engine::Ref<engine::GameObject> AR_nonAR_btn, glow_btn;
    // What shows where the row comes in (the carousel): hidden while the row is on the screen.
    engine::Ref<engine::GameObject> sharedPlace;
    engine::Ref<Backend::Sticker3DRequestController> srControll;
    Selection onSelectA;
    float hiddenPosition = 0;  // the screen width when the row is created
    float defaultPosition = 0;
    float panelMovingTime = 1;
    RecordingContentPtr currentSelected;

    void Awake() override;
    void LateUpdate() override;
    void OnDisable() override;

    // Fills and opens the row. Records the store holds are appended to `list` (a new list when it
    // is null), so a later Show with the same list adds them once.
    void Show(RecordingContentList* list, Selection onSelect, std::function<void()> onFinish);
    void Hide(std::function<void()> onFinish);
    void HideAndOpenAnother(RecordingContentList* list, Selection onSelect);
    void HideInFrame();
    void Disable();
    void DeactivateAll();
    void ActivateForContent(const RecordingContentPtr& content);
    void addNewSticker(const RecordingContentPtr& content);
    void RemoveSticker(int64_t id);

    // The records the row shows, in order (at most objLimit of them have tiles).
    const RecordingContentList& shownContent() const { return shown_; }

    std::string typeName() const override { return "RecordingContentScrollView"; }

private:
    void AddStoredObjects(RecordingContentList& list);
    void AddStoredMasks(RecordingContentList& list);
    void DestroyTiles();
    RecordingContentUI* MakeTile(const RecordingContentPtr& content);
    void TileTapped(const RecordingContentPtr& content);
    void SwitchTilesOff();
    void StartSlide(engine::Routine slide);

    RecordingContentList shown_;
    engine::RoutineHandle slide_;
};
