#pragma once
// The tracker's conversion "shader": writes a picture's brightness into a one-channel texture,
// turned clockwise by "_Orientation" degrees (a multiple of 90) and mirrored left to right when
// "_Mirrored" is 1. The turned picture is scaled, aspect kept, to cover the destination and cropped
// to its centre, each destination pixel the average of the source pixels under it: faces keep their
// shape whatever the two textures' shapes.
//
// From tracker pixels back to the picture (GreyMapping::ToSource): with the turned picture T
// (source turned clockwise by the turns; T is tw x th), the cover region (x0, y0, scale) of T in the
// destination, and tracker point (x, y) (pixels from the bottom left, as textures keep them),
//   T point  = (x0 + x / scale, y0 + y / scale), then x -> tw - x when mirrored,
//   source   = T point turned back: 0: (x, y); 90: (sw - y, x); 180: (sw - x, sh - y); 270: (y, sh - x).
// The screen shows the picture as the video quad places it (VideoPlaneController); in the portrait
// camera view the tracker picture has the frame's aspect, so a tracker point at fraction (u, v) of
// the tracker picture is at fraction (u, v) of the shown frame, and the objects camera's field of
// view (TrackerBasic) puts a head at that point on screen.

#include "engine/gfx/cover_fit.h"
#include "engine/math/vector.h"

namespace engine {
class Material;
class Texture;
class Texture2D;
}  // namespace engine

namespace FaceTracker {

// How a source of one size lands in a destination of another.
struct GreyMapping {
    int turns = 0;  // clockwise quarter turns, 0..3
    bool mirrored = false;
    int turnedWidth = 0, turnedHeight = 0;  // the source's size once turned
    engine::CoverRegion region;             // on the turned source
    // A destination point (pixels, from the bottom left) as a source point.
    engine::Vector2 ToSource(engine::Vector2 destination) const;
};

GreyMapping GreyConversionMapping(int sourceWidth, int sourceHeight, int destinationWidth, int destinationHeight,
                                  int orientationDegrees, bool mirrored);

// Both textures keep row 0 at the bottom. Runs in spans: the source columns and rows under each
// destination column and row are found once per call.
void ConvertToGrey(const engine::Texture& source, engine::Texture2D& destinationR8, int orientationDegrees,
                   bool mirrored);
// The same with the parameters read from the conversion material.
void ConvertToGrey(const engine::Texture& source, engine::Texture2D& destinationR8, const engine::Material& material);

}  // namespace FaceTracker
