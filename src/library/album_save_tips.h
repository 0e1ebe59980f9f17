#pragma once
// The save-to-album tip: shown once per installation (a stored key marks it), followed by 6 s in
// which public album cells blink.

#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/per_run.h"

class ErrorMessageController;

class AlbumSaveTips : public engine::Component {
public:
    static constexpr double kBlinkSeconds = 6;

    // The first tips object created in the run.
    static inline engine::PerRun<engine::Ref<AlbumSaveTips>> Instance;
    static inline engine::StaticEvent<> stopBlinkingPublicAlbums;

    // Holds the tip's text.
    engine::Ref<ErrorMessageController> emc;
    std::string PPKey = "AlbumSaveTipShown";
    // Seconds of blinking left: 0 before it ever ran, below 0 once it ended.
    double timeLeft = 0;

    void Awake() override;
    void ShowTips();
    double GetTimeLeft() const { return timeLeft; }
    // The time left of the run's tips object; 0 without one.
    static double InstanceTimeLeft();

private:
    engine::Routine Blink();
};
