#pragma once
// The flat-view placer, as far as the camera-screen mode hub uses it: it puts down the object in
// hand, clears the placed objects and rides the placed-objects parent on the AR camera or detaches
// it for the flat view. Placing models is not here yet.

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/per_run.h"
#include "engine/math/vector.h"

class ObjectPlacingIn2DManager : public engine::Component {
public:
    // Raising it puts down the object that the user is placing, if any. Created by the enable step.
    static inline engine::StaticEvent<> ForcePlaceObject;
    // While set (a video is being recorded), no placement starts and placed objects ignore gestures.
    static inline engine::PerRun<bool> RecordingLock;

    engine::Ref<engine::GameObject> placedObjects;  // parent of the placed objects
    engine::Ref<engine::Transform> arCamera;
    engine::Vector3 displacement{0, 0, 0};

    // Recorded for callers: objects put down and clear-outs.
    int forcePlaceCount = 0;
    int destroyAllCount = 0;
    int removeIfPresentCount = 0;

    void OnEnable() override;
    void OnDisable() override;

    void DestroyAllModels();
    // Removes the object in hand; this placer holds none yet, so only the call is recorded.
    void RemoveObjectIfPresent() { ++removeIfPresentCount; }
    void SetupForARKit();
    void SetupForNonAR();

private:
    void PlaceObjectInHand() { ++forcePlaceCount; }
};
