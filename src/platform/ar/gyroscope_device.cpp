/*
 * Publishes the world's gyroscope to the engine's input, its presence at once in Install and its
 * presence and attitude again on each tick.
 */
#include "platform/ar/gyroscope_device.h"

#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/per_run.h"
#include "engine/core/time.h"
#include "platform/ar/ar_world.h"

namespace platform::ar {
namespace {
engine::PerRun<bool> hooked;

void Tick() {
    const auto attitude = ARWorldSource::Current().GyroAt(engine::Time::unscaledTime());
    engine::Input::SetGyroSupported(attitude.has_value());
    // Without a reading the attitude returns to identity, so an earlier one does not linger.
    engine::Input::SetGyroAttitude(attitude.value_or(engine::Quaternion::identity));
}
}  // namespace

void GyroscopeDevice::Install() {
    engine::Input::SetGyroSupported(ARWorldSource::Current().gyro.kind != GyroSpec::Kind::None);
    auto* engine = engine::Engine::Current();
    if (!engine || hooked.get()) return;
    hooked.get() = true;
    engine->AddPhaseHook(engine::FramePhase::Input, [] { Tick(); });
}

}  // namespace platform::ar
