#pragma once
// Build indices of the application's scenes.

struct SceneIndices {
    static constexpr int Start = 0;
    static constexpr int Camera = 1;  // named "main"
    static constexpr int Sticker3D = 2;
};
