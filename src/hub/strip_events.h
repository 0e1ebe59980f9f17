#pragma once
// The camera screen's content strip's events, for the screens that follow it; the strip itself
// (RecordingContentPanelController) sits with the content library.

#include "backend/records/recording_content.h"
#include "engine/core/event.h"

struct StripEvents {
    // A tile of the row was tapped.
    static inline engine::StaticEvent<const RecordingContent&> OnContentSelected;
    // A category's row has finished sliding in.
    static inline engine::StaticEvent<RecordingContentType> OnShowedContent;
    // The row has slid out after back.
    static inline engine::StaticEvent<> onMovingBackToMenu;
};
