#pragma once
// The camera filters: the renderer description with its full-screen feature, the filter
// templates and the controller that applies them.

namespace engine {
class Camera;
}

namespace app::scenes {

// `last` is the camera that draws last into the screen; its feature runs over the whole picture.
void BuildFilterObjects(engine::Camera& last);

}  // namespace app::scenes
