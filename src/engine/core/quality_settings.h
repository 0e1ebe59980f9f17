#pragma once
// The engine's quality presets: named levels, each with the name of the render pipeline settings it
// selects. The level in force belongs to the engine run and starts at the last (highest) level.

#include <string>
#include <vector>

namespace engine {

struct QualityLevel {
    std::string name;
    std::string pipelineSettings;  // the render pipeline settings asset the level selects
};

class QualitySettings {
public:
    // The project's levels, lowest first: "Low", "Medium", "High".
    static const std::vector<QualityLevel>& levels();
    static std::vector<std::string> names();
    static int GetQualityLevel();
    // An index outside the levels is ignored with a warning. Expensive changes (anti-aliasing) are
    // applied at once when asked; this engine has none to defer, so both forms switch at once.
    static void SetQualityLevel(int index, bool applyExpensiveChanges = true);
    // The pipeline settings of the level in force.
    static const std::string& renderPipelineName();
};

}  // namespace engine
