#pragma once
// One clip of a 3D sticker's model as the scene lists it. Lives only while the scene runs.

#include <string>

namespace Sticker3D {

struct StickerAnimation {
    std::string sourceAnimName;  // the clip's name in the model; played by this name
    std::string animName;        // the name shown
    std::string overidedName;    // the name left in the clip's item when the panel closed
    bool isOn = false;           // the first clip

    StickerAnimation() = default;
    StickerAnimation(std::string source, std::string display)
        : sourceAnimName(std::move(source)), animName(std::move(display)) {}
};

}  // namespace Sticker3D
