#pragma once
// One clip of a 3D sticker's model as the scene lists it.

#include <string>

namespace Sticker3D {

struct StickerAnimation {
    std::string sourceAnimName;  // the clip's name in the model
    std::string animName;        // the name shown
    bool isOn = false;
};

}  // namespace Sticker3D
