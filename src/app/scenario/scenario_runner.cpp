#include "app/scenario/scenario_runner.h"

#include <string>

#include "engine/core/application.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/gui/ui_driver.h"

namespace app {

void ScenarioRunner::Start() { StartRoutine(Play()); }

engine::Routine ScenarioRunner::Play() {
    for (const auto& step : scenario.steps) {
        if (step.verb == "wait-frames") {
            for (int i = std::stoi(step.argument); i > 0; --i) co_await engine::NextFrame{};
        } else if (step.verb == "wait-seconds") {
            co_await engine::WaitForSeconds(std::stod(step.argument));
        } else if (step.verb == "back") {
            engine::Input::PressKey(engine::KeyCode::Escape);
            co_await engine::NextFrame{};
        } else if (step.verb == "log") {
            engine::Log::Info(step.argument);
        } else if (step.verb == "quit") {
            engine::Application::Quit();
        } else if (step.verb == "tap") {
            if (!engine::UiDriver::Tap(step.argument)) {
                engine::Log::Error("scenario line " + std::to_string(step.line) + ": cannot tap '" + step.argument + "'");
                failed_ = true;
                break;
            }
            // Down in the next frame, up in the one after.
            co_await engine::NextFrame{};
            co_await engine::NextFrame{};
        }
    }
    finished_ = true;
}

}  // namespace app
