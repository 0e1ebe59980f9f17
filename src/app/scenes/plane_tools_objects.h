#pragma once
// The detected planes' tools: the edit button, the custom-plane template with its corner handle and
// shadow child, and the look of a detected plane that carries a custom plane.

namespace engine {
class Camera;
class GameObject;
}  // namespace engine
class ARInstantiateController;

namespace app::scenes {

// Gives the plane template (with its ARPlaneMaterialController) its ARPlaneTools; the templates sit
// under `holder`, inactive. Materials use the shader "Ostrel/ARPlane".
void BuildPlaneTools(engine::GameObject& planeTemplate, engine::GameObject& holder, engine::Camera& arCamera);

// The environment-edit screen on the placer's canvas: a panel with the button that ends it.
void BuildEnvironmentEditPanel(engine::GameObject& canvas, ARInstantiateController& placer);

}  // namespace app::scenes
