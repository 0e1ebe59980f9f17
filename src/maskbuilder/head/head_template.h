#pragma once
// The builder's head model, generated: the face model's mesh (its vertex order, uvs and blend
// shapes) as the paintable mask surface over a white main texture, with its collider and the
// three 512 x 512 paint layers; an ellipsoid occluder just inside it, with its collider; five skin
// tones; the "MBArrows" hint. Everything on the "MaskBuilder" layer, the face turned towards -z.

#include "engine/core/game_object.h"

namespace MaskBuilder {

inline constexpr int kMaskBuilderLayer = 15;
inline constexpr int kMBAnchorsLayer = 18;  // anchor points: taps on the head pass them by
inline constexpr int kMBHandlesLayer = 19;  // gizmo rings and mirror buttons
inline constexpr int kPaintLayerSize = 512;

// An inactive template; the drawing controller makes a copy each time the builder opens.
engine::GameObject& BuildHeadTemplate();

}  // namespace MaskBuilder
