#pragma once
// Canvas: the root of an interface tree (a root canvas covers the screen) or a nested canvas with
// its own sorting. CanvasGroup: alpha, interaction and raycast blocking for a subtree.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/gfx/scene_renderer.h"

namespace engine {

class RectTransform;

class Canvas : public Component {
public:
    // ScreenSpaceOverlay: drawn over everything on the device's screen, never by a camera.
    // WorldSpace: its rectangles stand in the world, and cameras whose culling mask has the
    // canvas's layer draw its images (over their meshes, in hierarchy order).
    enum class RenderMode { ScreenSpaceOverlay, WorldSpace };
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    // Canvases with a higher order are on top. A nested canvas uses its own order only with
    // overrideSorting; otherwise it sorts with the canvas above it.
    int sortingOrder = 0;
    bool overrideSorting = false;
    // A root canvas covers the whole screen, or with this only its safe area (Screen::safeArea), so
    // that everything laid out in it stays clear of cut-outs and rounded corners.
    bool insideSafeArea = false;

    bool isRootCanvas() const;
    // The root canvas above (or this one).
    Canvas* rootCanvas() const;
    // The order this canvas's graphics sort by.
    int effectiveSortingOrder() const;

    void Awake() override;
    void OnEnable() override;

    std::unique_ptr<Component> Clone() const override { return CloneAs<Canvas>(); }
    std::string typeName() const override { return "Canvas"; }
};

class CanvasGroup : public Component {
public:
    float alpha = 1.0f;
    // false: selectables below do not react to input (they still block raycasts).
    bool interactable = true;
    // false: graphics below are not hit by raycasts.
    bool blocksRaycasts = true;
    // true: groups further up do not apply below this one.
    bool ignoreParentGroups = false;

    std::unique_ptr<Component> Clone() const override { return CloneAs<CanvasGroup>(); }
    std::string typeName() const override { return "CanvasGroup"; }
};

// The nearest Canvas on the object or above it, or none.
Canvas* FindCanvasAbove(const GameObject& object);
// The alpha the enabled CanvasGroups on the object and above give its graphics: their product, up
// to one ignoring its parents.
float GroupAlpha(const GameObject& object);
// Whether every enabled CanvasGroup on the object and above (up to one ignoring its parents)
// allows interaction.
bool GroupsAllowInteraction(const GameObject& object);

// The graphics of the enabled screen-overlay root canvases, lower sorting order first, as quads in
// screen pixels: what the device's screen shows over the camera pictures.
void CollectScreenOverlayQuads(std::vector<OverlayQuad>& out);

}  // namespace engine
