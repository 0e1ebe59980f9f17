#pragma once
// The renderer module: draws the scene's renderers through each camera into its target texture.
//
// Draw order per camera: by material render queue, then renderer sortingOrder, then (for queues
// above RenderQueue::GeometryLast) farthest first by the distance of the mesh bounds' centre, then
// scene order. Blend shapes and skinning are applied on the CPU before rasterizing.

#include <array>
#include <functional>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/rect.h"
#include "engine/math/vector.h"

namespace engine {

class Camera;
class Texture;

// A textured rectangle drawn over a camera's meshes, alpha-blended, in the order given: how the
// interface graphics of world-space canvases reach camera pictures.
struct OverlayQuad {
    std::array<Vector3, 4> corners;  // world space: bottom left, top left, top right, bottom right
    const Texture* texture = nullptr;  // white when none
    Rect uv{0, 0, 1, 1};
    Color color = Color::white;
};

class SceneRenderer {
public:
    // What a camera sees besides its meshes; set by the interface module (one per engine run).
    using OverlaySource = std::function<void(const Camera& camera, std::vector<OverlayQuad>& out)>;
    static void SetOverlaySource(OverlaySource source);

    // Adds the per-frame render pass to the running engine, once per engine.
    static void EnsureInstalled();
    // A step the render pass runs first each frame, after LateUpdate and before any camera draws
    // (pose corrections); installs the pass.
    static void AddBeforeDraw(std::function<void()> step);
    // Every enabled camera on an active object with a target texture, lower depth first.
    static void RenderAll();
    static void RenderCamera(Camera& camera);
};

}  // namespace engine
