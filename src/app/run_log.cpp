#include "app/run_log.h"

#include <cstdio>

namespace app {

// Shared with the sink, which a thread may still hold for a moment after the RunLog is gone.
struct RunLog::State {
    bool verbose = false;
    Console console;
    engine::LogFile file;
    engine::Log::Sink previous;
};

RunLog::RunLog(bool verbose, Console console) : state_(std::make_shared<State>()) {
    state_->verbose = verbose;
    state_->console = console ? std::move(console)
                              : Console([](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); });
    // Made before any other thread runs, so no line arrives before `previous` is known.
    auto state = state_;
    previous_ = engine::Log::SetSink([state](const engine::LogEntry& entry) {
        state->file.Append(entry);
        if (state->verbose || entry.level != engine::LogLevel::Info) state->console(engine::FormatLogLine(entry));
        if (state->previous) state->previous(entry);
    });
    state_->previous = previous_;
    engine::Log::SetEcho(false);
}

RunLog::~RunLog() {
    engine::Log::SetSink(std::move(previous_));
    // Echo is on exactly while nothing captures.
    engine::Log::SetEcho(!state_->previous);
}

bool RunLog::OpenFile(const std::filesystem::path& file, std::string* error) { return state_->file.Open(file, error); }

}  // namespace app
