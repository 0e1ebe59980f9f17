/*
 * Ends a run as failed; failed() stays false for empty text.
 */
#include "tools/authoring/authoring_tool.h"

#include "engine/core/log.h"

namespace tools {

void AuthoringTool::Fail(std::string error) {
    engine::Log::Error(error);
    error_ = std::move(error);
    done_ = true;
}

}  // namespace tools
