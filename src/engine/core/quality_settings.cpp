/*
 * Looks up quality presets in a fixed table, with the current index kept in per-run state so that
 * it returns to the last entry when the run store is cleared. SetQualityLevel checks the range,
 * which lets renderPipelineName index the table directly.
 */
#include "engine/core/quality_settings.h"

#include "engine/core/log.h"
#include "engine/core/per_run.h"

namespace engine {
namespace {
struct State {
    // With three levels this is 3 - 1 = 2, "High".
    int level = static_cast<int>(QualitySettings::levels().size()) - 1;
};
PerRun<State> state;
}  // namespace

const std::vector<QualityLevel>& QualitySettings::levels() {
    static const std::vector<QualityLevel> list = {
        {"Low", "LowQualityPipeline"}, {"Medium", "MediumQualityPipeline"}, {"High", "HighQualityPipeline"}};
    return list;
}

std::vector<std::string> QualitySettings::names() {
    std::vector<std::string> out;
    for (const auto& level : levels()) out.push_back(level.name);
    return out;
}

int QualitySettings::GetQualityLevel() { return state->level; }

void QualitySettings::SetQualityLevel(int index, bool) {
    if (index < 0 || index >= static_cast<int>(levels().size())) {
        Log::Warning("QualitySettings: no quality level " + std::to_string(index));
        return;
    }
    state->level = index;
}

const std::string& QualitySettings::renderPipelineName() { return levels()[state->level].pipelineSettings; }

}  // namespace engine
