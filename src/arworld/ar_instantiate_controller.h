#pragma once
// The AR placer, as far as the shutter and the face-mask engine use it: putting down the object in
// hand and the lock that keeps placement and gestures still while a video is recorded. Placing
// models is not here yet.

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/per_run.h"

class ARInstantiateController : public engine::Component {
public:
    // Raising it puts down the object that the user is placing, if any. Created by the enable step.
    static inline engine::StaticEvent<> ForcePlaceObject;
    // While set, no placement starts and placed objects ignore gestures.
    static inline engine::PerRun<bool> RecordingLock;

    // Recorded for callers: objects put down.
    int forcePlaceCount = 0;

    void OnEnable() override;
    void OnDisable() override;

private:
    void PlaceObjectInHand() { ++forcePlaceCount; }
};
