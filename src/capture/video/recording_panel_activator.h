#pragma once
// The single holder of the kind of camera panel a capture came from; the editor receives it with
// every photo and video. The kind is set on the scene object; no operation changes it.

#include "ui/core/singleton.h"

enum class RecordingPanelType { None = 0, Masks = 1, ARObjects = 2 };

class RecordingPanelActivator : public UniUtils::Singleton<RecordingPanelActivator> {
public:
    RecordingPanelType CurrentRecordingPanelType = RecordingPanelType::None;

    // Called at the documented points by the camera-screen picker and the capture hand-offs; they
    // change nothing.
    void ActivateFaceMask() {}
    void ActivateAR(bool forTest) { (void)forTest; }
    void DeactivateAll() {}
    void DeactivateFaceMask() {}
    void DeactivateAR() {}
};
