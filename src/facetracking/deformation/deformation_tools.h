#pragma once
// The authoring tools that may sit on a deformed head, as its controller sees them: a loader that
// applies a deformation set, and the tweak sliders set up once the set is applied. The tools
// themselves (TOOL_deformationLoader, TOOL_BSSliderInitializer) sit in tools/.

#include "engine/core/component.h"

namespace FaceTracker {

class DeformationLoaderTool : public engine::Component {
public:
    virtual void Load() = 0;
};

class DeformationSliderTool : public engine::Component {
public:
    virtual void SpawnTweakers() = 0;
};

}  // namespace FaceTracker
