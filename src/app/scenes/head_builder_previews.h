#pragma once
// The option preview generator's object template: a copy of the editable head as preview head,
// "PreviewCamera" (renders only when asked, opaque clear colour) and the five camera anchors
// placed from the eye and mouth meshes (face, eyes, mouth, ears, nose). The controller on `host` makes
// the generator from it when the builder makes the user's head.

namespace engine {
class Camera;
class GameObject;
}

namespace app::scenes {

// A camera of the builder's look (opaque clear colour, narrow field) that sees only `layer`.
engine::Camera& AddHeadCamera(engine::GameObject& go, int layer, float nearClip, float farClip);

void BuildHeadBuilderPreviews(engine::GameObject& host, engine::GameObject& headTemplate, int layer);

}  // namespace app::scenes
