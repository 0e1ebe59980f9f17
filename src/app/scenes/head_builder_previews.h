#pragma once
// The option preview generator's object template: a copy of the editable head as preview head,
// "PreviewCamera" (renders only when asked, opaque clear colour) and the five camera anchors
// placed from the eye and mouth meshes (face, eyes, mouth, ears, nose). The controller on `host` makes
// the generator from it when the builder makes the user's head.

namespace engine {
class GameObject;
}

namespace app::scenes {

void BuildHeadBuilderPreviews(engine::GameObject& host, engine::GameObject& headTemplate, int layer);

}  // namespace app::scenes
