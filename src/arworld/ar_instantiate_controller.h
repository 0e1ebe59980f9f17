#pragma once
// The AR placer's class-level switches used by the shutter: putting down the object in hand and the
// lock that keeps placement and gestures still while a video is recorded.

#include "engine/core/event.h"
#include "engine/core/per_run.h"

class ARInstantiateController {
public:
    // Raising it puts down the object that the user is placing, if any.
    static inline engine::StaticEvent<> ForcePlaceObject;
    // While set, no placement starts and placed objects ignore gestures.
    static inline engine::PerRun<bool> RecordingLock;
};
