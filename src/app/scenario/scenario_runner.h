#pragma once
// Plays a scenario over the frame loop from an object that survives scene loads.

#include "app/scenario/scenario.h"
#include "engine/core/component.h"

namespace app {

class ScenarioRunner : public engine::Component {
public:
    Scenario scenario;
    bool finished() const { return finished_; }
    bool failed() const { return failed_; }

    void Start() override;

private:
    engine::Routine Play();
    bool finished_ = false;
    bool failed_ = false;
};

}  // namespace app
