#pragma once
// The executable's log while it runs: every line to a file, warnings and errors (or everything,
// when verbose) to the console. Lines still reach the sink that was in place before (a test's
// capture); it comes back when the RunLog goes.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/log.h"

namespace app {

class RunLog {
public:
    using Console = std::function<void(const std::string& line)>;

    // The console is stderr unless given.
    explicit RunLog(bool verbose, Console console = {});
    ~RunLog();
    RunLog(const RunLog&) = delete;
    RunLog& operator=(const RunLog&) = delete;

    // Starts the file (truncated); false with error when it cannot be written. Lines before this
    // reach only the console and the previous sink.
    bool OpenFile(const std::filesystem::path& file, std::string* error);

private:
    struct State;
    std::shared_ptr<State> state_;
    engine::Log::Sink previous_;
};

}  // namespace app
