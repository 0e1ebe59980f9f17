#pragma once
// A tool that runs once in its scene and writes data files: when its work is over it reports the
// files it wrote, or why it failed.

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/component.h"

namespace tools {

class AuthoringTool : public engine::Component {
public:
    bool done() const { return done_; }
    bool failed() const { return done_ && !error_.empty(); }
    const std::string& error() const { return error_; }
    const std::vector<std::filesystem::path>& written() const { return written_; }

protected:
    void Wrote(std::filesystem::path path) { written_.push_back(std::move(path)); }
    void Finish() { done_ = true; }
    // Logs the error and ends the run.
    void Fail(std::string error);

private:
    bool done_ = false;
    std::string error_;
    std::vector<std::filesystem::path> written_;
};

}  // namespace tools
