#pragma once
// What the features may ask of the camera-screen mode hub: which camera and mode are live, whether
// an action may run now, and the events through which they ask it to switch or it tells them to
// clear content. The hub itself (ModeController) sits above the features and implements this.

#include <functional>
#include <string>

#include "backend/records/recording_content.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/per_run.h"
#include "hub/image_orientation.h"

class ModeHub : public engine::Component {
public:
    using ContentAction = std::function<void(const RecordingContent&)>;

    // The hub in use: set as it wakes; reads as none once destroyed.
    static inline engine::Ref<ModeHub> Instance;

    // Created by the hub's enable step when missing; never destroyed.
    static inline engine::StaticEvent<bool, bool, bool, bool> ExternalOpenRecordingPanel;
    static inline engine::StaticEvent<> ExternalOpenPecordingPanelPrevirosState;
    static inline engine::StaticEvent<> ExternalCloseRecordingPanel;
    static inline engine::StaticEvent<> DestroyAllARModels;
    static inline engine::StaticEvent<> DestroyAllNonARModels;
    static inline engine::StaticEvent<> DestroyAllMasks;
    static inline engine::StaticEvent<> RemoveFilters;
    static inline engine::StaticEvent<const std::string&, ImageOrientation> AndroidImageReceivedForTracking;
    static inline engine::StaticEvent<const std::string&, int> AndroidVideoReceivedForTracking;
    static inline engine::StaticEvent<const RecordingContent&, bool, ContentAction> RequestChangeTrackingMode;
    static inline engine::StaticEvent<const std::string&> OpenPostprocessE;
    static inline engine::StaticEvent<bool> TrySetEnableARSession;
    static inline engine::StaticEvent<> OpenMaskBuilderE;

    // A gallery medium is tracked instead of the camera.
    static inline engine::PerRun<bool> TrackingFromExternalMedia;

    // Placed content: a mask on a face, the AR face path running, models placed with and without AR.
    static inline engine::PerRun<bool> isMasksActive;
    static inline engine::PerRun<bool> isARKitFacesActive;
    static inline engine::PerRun<int> activeARModels;
    static inline engine::PerRun<int> activeNoNArModels;

    // Real seconds since start-up at the last mode switch.
    static inline engine::PerRun<float> lastCamChangeMade;
    static constexpr double kActionGuard = 2.0;
    // False for kActionGuard seconds after a mode switch.
    static bool CanPerformAction();

    // The face-mask engine's answers: whether a mask sits on face 0, and applying the last mask
    // again. Unset reads as no mask.
    struct FaceMaskHooks {
        std::function<bool()> maskOnFirstFace;
        std::function<void()> reapplyLastMask;
    } faceMaskInstantiateController;

    virtual bool IsFrontCamera() const = 0;
    virtual bool IsARmode() const = 0;
    virtual bool IsARKitFaceSupported() const = 0;
    virtual bool CanSpawnModelInNonAR() const = 0;
    virtual void OpenRecordingPanel(bool openForFrontCamera, bool openWithAR, bool clearLoadedData, bool force) = 0;
    // Runs `action` once the face-mask engine's objects are on.
    virtual void WhenMasksOn(std::function<void()> action) = 0;
    // The mask builder's on-face preview: live face tracking on the front camera while it is open.
    virtual void OpenMaskBuilderPreview() = 0;
    virtual void CloseMaskBuilderPreview() = 0;
};
