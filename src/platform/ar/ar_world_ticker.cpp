/*
 * Keeps per-run lists of AR components and steps them from one engine input-phase hook. Components
 * reach the lists through the static accessors, and EnsureHook registers Tick. Each tick advances
 * the active session first, then walks one list after another through Snapshot, so later steps
 * work with the session's new time. Without an active session nothing is stepped.
 */
#include "platform/ar/ar_world_ticker.h"

#include "engine/core/engine.h"
#include "engine/core/per_run.h"
#include "engine/core/time.h"
#include "platform/ar/ar_anchor_manager.h"
#include "platform/ar/ar_camera_manager.h"
#include "platform/ar/ar_environment_probe_manager.h"
#include "platform/ar/ar_human_body_manager.h"
#include "platform/ar/ar_plane_manager.h"
#include "platform/ar/ar_session.h"
#include "platform/ar/tracked_pose_driver.h"

namespace platform::ar {
namespace {
struct Lists {
    // Set once Tick is registered; it shares the lists' lifetime, so a new run starts unhooked
    // with empty lists.
    bool hooked = false;
    std::vector<engine::Ref<ARSession>> sessions;
    std::vector<engine::Ref<ARPlaneManager>> planeManagers;
    std::vector<engine::Ref<ARAnchorManager>> anchorManagers;
    std::vector<engine::Ref<ARCameraManager>> cameraManagers;
    std::vector<engine::Ref<TrackedPoseDriver>> poseDrivers;
    std::vector<engine::Ref<AREnvironmentProbeManager>> probeManagers;
    std::vector<engine::Ref<ARHumanBodyManager>> bodyManagers;
};
engine::PerRun<Lists> lists;

// The live entries of a list, taken before any of them runs (a listener may enable another).
template <class T>
std::vector<T*> Snapshot(std::vector<engine::Ref<T>>& list) {
    // This prunes the stored list itself, not just the copy. Callers walk the copy because Enlist
    // erases and appends, which would invalidate iterators into the list.
    std::erase_if(list, [](const engine::Ref<T>& r) { return !r; });
    std::vector<T*> out;
    for (auto& r : list) out.push_back(r.get());
    return out;
}
}  // namespace

std::vector<engine::Ref<ARSession>>& ARWorldTicker::sessions() { return lists->sessions; }
std::vector<engine::Ref<ARPlaneManager>>& ARWorldTicker::planeManagers() { return lists->planeManagers; }
std::vector<engine::Ref<ARAnchorManager>>& ARWorldTicker::anchorManagers() { return lists->anchorManagers; }
std::vector<engine::Ref<ARCameraManager>>& ARWorldTicker::cameraManagers() { return lists->cameraManagers; }
std::vector<engine::Ref<TrackedPoseDriver>>& ARWorldTicker::poseDrivers() { return lists->poseDrivers; }
std::vector<engine::Ref<AREnvironmentProbeManager>>& ARWorldTicker::probeManagers() { return lists->probeManagers; }
std::vector<engine::Ref<ARHumanBodyManager>>& ARWorldTicker::bodyManagers() { return lists->bodyManagers; }

void ARWorldTicker::EnsureHook() {
    auto* engine = engine::Engine::Current();
    // With no engine the flag stays false, so a later call can still install the hook.
    if (!engine || lists->hooked) return;
    lists->hooked = true;
    engine->AddPhaseHook(engine::FramePhase::Input, [] { Tick(); });
}

int ARWorldTicker::FacingOfCamera() {
    // List order decides: if the first manager is disabled and the second enabled, the second's
    // request is returned.
    for (auto* camera : Snapshot(lists->cameraManagers))
        if (camera->isActiveAndEnabled()) return static_cast<int>(camera->requestedFacingDirection);
    return static_cast<int>(CameraFacingDirection::World);
}

void ARWorldTicker::Tick() {
    ARSession* session = ARSession::Active();
    if (!session) return;
    session->Tick(engine::Time::deltaTime());
    // Read after the session's step, so cameras, poses, probes and bodies all get the same,
    // already advanced time.
    const double t = session->sessionTime();
    // Each list is copied just before its own loop: an anchor manager enlisted during a plane Sync
    // runs this frame, while a plane manager enlisted then waits for the next tick. The enabled
    // check comes at each item's turn, so one disabled by an earlier item is skipped.
    for (auto* m : Snapshot(lists->planeManagers))
        if (m->isActiveAndEnabled()) m->Sync();
    for (auto* m : Snapshot(lists->anchorManagers))
        if (m->isActiveAndEnabled()) m->Follow();
    for (auto* m : Snapshot(lists->cameraManagers))
        if (m->isActiveAndEnabled()) m->DeliverFrame(t);
    for (auto* d : Snapshot(lists->poseDrivers))
        if (d->isActiveAndEnabled()) d->Apply(t);
    for (auto* m : Snapshot(lists->probeManagers))
        if (m->isActiveAndEnabled()) m->Sync(t);
    for (auto* m : Snapshot(lists->bodyManagers))
        if (m->isActiveAndEnabled()) m->Sync(t);
}

}  // namespace platform::ar
