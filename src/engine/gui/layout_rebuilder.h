#pragma once
// Runs layout: element sizes children first, then rectangles parents first, the horizontal axis
// before the vertical one. Changes mark a layout root; marked roots are laid out once per frame
// in LateUpdate (by the first layout component to get it), or at once on request.

namespace engine {

class RectTransform;

class LayoutRebuilder {
public:
    // Lays out the tree under root now.
    static void ForceRebuildLayoutImmediate(RectTransform& root);
    // Queues the layout root of rect: its topmost ancestor in an unbroken chain of active layout
    // groups, or rect itself when it has a layout controller. Nothing when neither applies.
    static void MarkLayoutForRebuild(RectTransform& rect);
    // Lays out every queued root, shallowest first.
    static void RebuildPending();
    static bool hasPending();
};

}  // namespace engine
