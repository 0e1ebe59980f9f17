#pragma once
// GIF capture of the editor's picture: the GIF camera framed on the preview, the controller that
// records it, and its status line and input blocker over the screen.

namespace engine {
class Camera;
class Canvas;
}  // namespace engine

class ProGifConroller;

namespace app::scenes {

// `gifCamera` becomes an orthographic camera of the editor's layer; `editorCanvas` is the editor's
// world-space canvas in screen pixels.
ProGifConroller& BuildGifObjects(engine::Camera& gifCamera, engine::Canvas& editorCanvas);

}  // namespace app::scenes
