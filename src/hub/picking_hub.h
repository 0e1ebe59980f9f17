#pragma once
// What the features may ask of the start panel: whether the camera screen is in AR, whether AR is
// supported, and the switch between face masks and AR. The panel itself (PickingController) sits
// in the shell.

#include "ui/core/singleton.h"

class PickingController;

class PickingHub : public UniUtils::Singleton<PickingController> {
public:
    virtual bool isInAR() const = 0;
    virtual bool isArSupported() const = 0;
    virtual void setMode(bool ar) = 0;
};
