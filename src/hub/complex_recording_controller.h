#pragma once
// The static event hub of the camera screen's content: what the user chose, what was added or
// removed, the shared loading panel and error pop-up.

#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "backend/records/recording_content.h"

class ErrorMessageController;

class ComplexRecordingController : public engine::Component {
public:
    // All events but PlaceAvatar exist from the class's first use; the enable step creates any
    // that are missing. None is ever destroyed.
    static inline engine::StaticEvent<const RecordingContent&> ModelSelectedForSpawn{true};
    static inline engine::StaticEvent<const RecordingContent&> MaskSelectedForSpawn{true};
    static inline engine::StaticEvent<> EditEnviroment{true};
    static inline engine::StaticEvent<const RecordingContent&> AvatarBodySelected{true};
    static inline engine::StaticEvent<const RecordingContent&> AvatarHairSelected{true};
    static inline engine::StaticEvent<const RecordingContent&> AvatarHeadSelected{true};
    static inline engine::StaticEvent<engine::GameObject*> PlaceAvatar;
    static inline engine::StaticEvent<const RecordingContent&> AvatarAnimationSelected{true};
    static inline engine::StaticEvent<> ModelRemoved{true};
    static inline engine::StaticEvent<> MaskRemoved{true};
    static inline engine::StaticEvent<> MaskAdded{true};
    // Content, or none (nullptr) to remove every filter.
    static inline engine::StaticEvent<const RecordingContent*> FilterSelected{true};
    static inline engine::StaticEvent<bool> ShowLoadingPanel{true};
    // Message (none keeps the pop-up's preset text) and autohide.
    static inline engine::StaticEvent<std::optional<std::string>, bool> ShowError{true};

    engine::Ref<engine::GameObject> loadingPanel;
    engine::Ref<engine::GameObject> loadingBar;  // unused
    engine::Ref<ErrorMessageController> emc;

    void OnEnable() override;
    void OnDisable() override;

    void ActivateLoadingPanel(bool activate);
    void ShowErrorNotification(std::optional<std::string> message, bool autohide);

    // Raises the selection event that matches the content's type; hair and none raise nothing.
    static void RaiseSelectionFor(const RecordingContent& content);
};
