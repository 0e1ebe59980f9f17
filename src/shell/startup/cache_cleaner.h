#pragma once
// Deletes video files left directly in the persistent data folder by an earlier run.

#include "engine/core/component.h"

class CacheCleaner : public engine::Component {
public:
    void Start() override;
};
