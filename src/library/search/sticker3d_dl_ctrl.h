#pragma once
// The download-block flag that the library search and the album lists release.

#include "engine/core/component.h"
#include "engine/core/log.h"

class sticker3dDLCtrl : public engine::Component {
public:
    bool isDLBlocked = false;

    void BlockDL() {
        isDLBlocked = true;
        engine::Log::Info("DL blocked");
    }
    void UnblockDL() {
        isDLBlocked = false;
        engine::Log::Info("DL unblocked");
    }
    bool IsDLBlocked() const { return isDLBlocked; }
    std::string typeName() const override { return "sticker3dDLCtrl"; }
};
