#pragma once
// The renderer module: draws the scene's renderers through each camera into its target texture.
//
// Draw order per camera: by material render queue, then renderer sortingOrder, then (for queues
// above RenderQueue::GeometryLast) farthest first by the distance of the mesh bounds' centre, then
// scene order. Blend shapes and skinning are applied on the CPU before rasterizing.

namespace engine {

class Camera;

class SceneRenderer {
public:
    // Adds the per-frame render pass to the running engine, once per engine.
    static void EnsureInstalled();
    // Every enabled camera on an active object with a target texture, lower depth first.
    static void RenderAll();
    static void RenderCamera(Camera& camera);
};

}  // namespace engine
