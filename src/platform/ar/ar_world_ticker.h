#pragma once
// Steps the simulated AR framework once per engine frame in the input phase: the active session,
// then the enabled plane managers, anchor managers, camera managers, pose drivers, probe managers and
// body managers, in the order they were enabled. Internal to platform/ar.

#include <vector>

#include "engine/core/object.h"

namespace platform::ar {

class ARSession;
class ARPlaneManager;
class ARAnchorManager;
class ARCameraManager;
class TrackedPoseDriver;
class AREnvironmentProbeManager;
class ARHumanBodyManager;

class ARWorldTicker {
public:
    // Installs the hook on the running engine (once per engine run).
    static void EnsureHook();

    static std::vector<engine::Ref<ARSession>>& sessions();
    static std::vector<engine::Ref<ARPlaneManager>>& planeManagers();
    static std::vector<engine::Ref<ARAnchorManager>>& anchorManagers();
    static std::vector<engine::Ref<ARCameraManager>>& cameraManagers();
    static std::vector<engine::Ref<TrackedPoseDriver>>& poseDrivers();
    static std::vector<engine::Ref<AREnvironmentProbeManager>>& probeManagers();
    static std::vector<engine::Ref<ARHumanBodyManager>>& bodyManagers();

    // Puts a component at the end of its list, where it stays until destroyed (dead entries are
    // dropped on the way); the tick skips those not enabled.
    template <class T>
    static void Enlist(std::vector<engine::Ref<T>>& list, T* item) {
        std::erase_if(list, [item](const engine::Ref<T>& r) { return !r || r.get() == item; });
        list.push_back(item);
    }

    // The facing of the first enabled camera manager; world-facing without one.
    static int FacingOfCamera();

private:
    static void Tick();
};

}  // namespace platform::ar
