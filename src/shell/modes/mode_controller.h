#pragma once
// The camera-screen mode hub: which camera is live, which tracking back-end serves it, and which
// editor replaces the camera screen. Other screens reach it through its static events.

#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "library/recording_content.h"
#include "shell/modes/image_orientation.h"

class ModeController : public engine::Component {
public:
    // Set when created; reads as none once destroyed.
    static inline engine::Ref<ModeController> Instance;

    // Created by the enable step when missing; never destroyed.
    static inline engine::StaticEvent<bool, bool, bool, bool> ExternalOpenRecordingPanel;
    static inline engine::StaticEvent<> ExternalOpenPecordingPanelPrevirosState;
    static inline engine::StaticEvent<> ExternalCloseRecordingPanel;
    static inline engine::StaticEvent<> DestroyAllARModels;
    static inline engine::StaticEvent<> DestroyAllNonARModels;
    static inline engine::StaticEvent<> DestroyAllMasks;
    static inline engine::StaticEvent<> RemoveFilters;
    static inline engine::StaticEvent<const std::string&, ImageOrientation> AndroidImageReceivedForTracking;
    static inline engine::StaticEvent<const std::string&, int> AndroidVideoReceivedForTracking;
    static inline engine::StaticEvent<const RecordingContent&, bool, std::function<void(const RecordingContent&)>>
        RequestChangeTrackingMode;
    static inline engine::StaticEvent<const std::string&> OpenPostprocessE;
    static inline engine::StaticEvent<bool> TrySetEnableARSession;
    static inline engine::StaticEvent<> OpenMaskBuilderE;

    // Flags.
    bool ARSupported = false;
    bool ARKitFaceSupported = false;
    bool frontCamera = true;
    bool arMode = false;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    void OpenRecordingPanel(bool openForFrontCamera, bool openWithAR, bool clearLoadedData, bool force);
    void OpenPrevState();
    void HideRecordingPanel();
};
