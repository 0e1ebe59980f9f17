#pragma once
// The tracker's conversion "shader": writes a picture's brightness into a one-channel texture,
// turned clockwise by "_Orientation" degrees (a multiple of 90) and mirrored left to right when
// "_Mirrored" is 1, scaled to the destination's size.

namespace engine {
class Material;
class Texture;
class Texture2D;
}  // namespace engine

namespace FaceTracker {

// Destination pixel (x, y) reads the source at the point that the turn and mirror bring there;
// both textures keep row 0 at the bottom.
void ConvertToGrey(const engine::Texture& source, engine::Texture2D& destinationR8, int orientationDegrees,
                   bool mirrored);
// The same with the parameters read from the conversion material.
void ConvertToGrey(const engine::Texture& source, engine::Texture2D& destinationR8, const engine::Material& material);

}  // namespace FaceTracker
