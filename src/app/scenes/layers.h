#pragma once
// The application's named layers (physics queries and camera culling masks), as its project
// settings would list them; registered with the scenes at start-up.

namespace app::scenes {

// Names the layers for this engine run.
void RegisterLayers();

}  // namespace app::scenes
