#pragma once
// The single holder of the kind of camera panel a capture came from; the editor receives it with
// every photo and video. The kind is set on the scene object; no operation changes it.

#include "ui/core/singleton.h"

enum class RecordingPanelType { None = 0, Masks = 1, ARObjects = 2 };

class RecordingPanelActivator : public UniUtils::Singleton<RecordingPanelActivator> {
public:
    RecordingPanelType CurrentRecordingPanelType = RecordingPanelType::None;

    // The photo taker and the video hand-off call DeactivateAll once their capture is handed on;
    // none of these changes anything.
    void ActivateFaceMask() {}
    void ActivateAR(bool forTest) { (void)forTest; }
    void DeactivateAll() {}
    void DeactivateFaceMask() {}
    void DeactivateAR() {}
};
