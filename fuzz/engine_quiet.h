#pragma once
// Harnesses over the engine drop its log lines: thousands of refusals a second say nothing.

#include "engine/core/log.h"

namespace fuzz {

inline void QuietEngineLog() {
    static const bool done = [] {
        engine::Log::SetSink([](const engine::LogEntry&) {});
        engine::Log::SetEcho(false);
        return true;
    }();
    (void)done;
}

}  // namespace fuzz
