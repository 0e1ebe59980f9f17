#include "app/scenes/layers.h"

#include <utility>

#include "app/scenes/scene_settings.h"
#include "engine/physics/layer_mask.h"

namespace app::scenes {

void RegisterLayers() {
    // The editor's layer is the engine's "UI" (5).
    static constexpr std::pair<int, const char*> kLayers[] = {
        {kVideoLayer, "Video"},
        {9, "arPlanesBlue"},      // placeable planes and their edit handles
        {10, "arPlanesRed"},      // planes that are not placeable
        {11, "ARObject"},         // placed objects
        {12, "lift"},             // the lift handle
        {13, "axis"},             // the rotation gizmo's handles
        {14, "UIdontCapturing"},  // interface that touch gestures ignore
        {15, "MaskBuilder"},
        {16, "AvatarFaceBuilder"},
        {17, "Floor"},
        {18, "MBAnchors"},        // the builder's anchor points (the first tap's ray misses them)
        {19, "MBHandles"},        // the builder's gizmo rings and mirror buttons
    };
    for (const auto& [layer, name] : kLayers) engine::LayerMask::SetLayerName(layer, name);
}

}  // namespace app::scenes
