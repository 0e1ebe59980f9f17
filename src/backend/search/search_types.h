#pragma once
// The library's search tabs, which the 3D search and the preview lookup are told.

namespace Backend {

enum class SearchTypes {
    sticker3d = 0,
    maskModel = 1,
    stickerAndMask = 2,
    masks = 3,
    special = 4,
    avatarBodies = 5,
    avatarHeads = 6,
    avatarAnimation = 7,
    avatarHair = 8,
    Albums_tab = 9,
};

}  // namespace Backend
