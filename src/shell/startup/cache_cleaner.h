#pragma once
// Deletes video files left directly in the persistent data folder by an earlier run and, on the
// first start of a run, what earlier runs of the capture road left behind; a result that a saved
// "SaveToGallery" state shows again on the sharing page stays.

#include "engine/core/component.h"
#include "engine/core/per_run.h"

class CacheCleaner : public engine::Component {
public:
    void Start() override;

private:
    // The camera scene starts again within a run (back from the 3D-sticker scene); work of the
    // running process that outlives the scene is not touched then.
    static inline engine::PerRun<bool> cleanedThisRun;
};
