#pragma once
// Pure rules of a gallery medium opened for tracking: the picker's orientation code as an
// ImageOrientation, the tracker's clockwise angle for it, the size a still is scaled to, and the
// angle a video's reported rotation is tracked at.

#include "hub/image_orientation.h"

namespace GalleryMedia {

struct Size {
    int width = 0;
    int height = 0;
};

// The gallery plug-in's code (-1 unknown, 0 normal, 1..7) as an ImageOrientation.
ImageOrientation FromGalleryCode(int code);
// Clockwise degrees for the tracker: Up 0, Down 180, Left 90, Right 270, mirrored alike.
int AngleOf(ImageOrientation orientation);
// A still whose longer side exceeds 2048 is scaled so that it becomes 2048, the other side rounded
// (halves to even) and then made even; anything smaller keeps its size.
Size TrackedSize(int width, int height);
// A reported rotation of +-90 is turned by 180 (90 becomes 270, -90 becomes 90); others stay.
int TrackedVideoAngle(int rotation);

}  // namespace GalleryMedia
