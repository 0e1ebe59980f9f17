#pragma once
// What the face-tracking library and its callers agree on: frame format, slots, statuses, buffer sizes
// and the meaning of each action unit. Shared by the library (which has no engine dependency) and the
// loader; plain constants only.
//
// Frames: one 8-bit channel, rows tightly packed, row 0 the bottom row of the picture (the engine's
// texture layout). The rotation handed with a frame (0, 90, 180 or 270 degrees, negative angles taken
// modulo 360, other angles as 0) turns the picture clockwise, as seen with its top row up, before faces
// are looked for; poses then refer to the turned picture.
//
// Head translation: metres, from the camera: x towards the picture's left, y up, z the distance in
// front of the camera (a caller in the engine's space places the head at (-x, y, z)). The point is the
// head's origin (see face_model.h), on the ray through the face's centre.
// Head rotation: radians; all zero is an upright face looking straight into the camera. x > 0 nods the
// head down, y > 0 turns the nose towards the picture's right, z > 0 tilts the head counter-clockwise in
// the picture.

namespace platform::facetracker {

// Engine format code of a one-channel 8-bit texture (engine::TextureFormat::R8); other codes are
// refused. The loader checks at compile time that the engine agrees.
inline constexpr int kFrameFormatR8 = 2;

inline constexpr int kMaxFaces = 4;
inline constexpr int kStatusNotTracked = 0;
inline constexpr int kStatusTracked = 1;
// Every slot's status while the tracker is not ready: before _initTracker, after one that failed
// (a configuration that could not be read, say) and after _releaseTracker.
inline constexpr int kStatusNotReady = -1;

// Sizes of the callers' buffers, which the library never writes past: vertices (x, y, z per vertex),
// triangles (three indices each) and texture coordinates (u, v per vertex). The face model has at most
// kTexCoordBufferFloats / 2 vertices.
inline constexpr int kVertexBufferFloats = 3072;
inline constexpr int kTriangleBufferInts = 6144;
inline constexpr int kTexCoordBufferFloats = 1024;

// The 23 action units, in the order of _getActionUnitValues. Unless noted, 0 is neutral and 1 is the
// full movement; the tracker may report values somewhat outside that range.
enum ActionUnit : int {
    kNoseWrinkler = 0,
    kJawZPush = 1,  // jaw forward (> 0) or back (< 0)
    kJawXPush = 2,  // jaw towards the face's left (> 0) or right (< 0)
    kJawDrop = 3,   // mouth opening
    kLowerLipDrop = 4,
    kUpperLipRaiser = 5,
    kLipStretcherLeft = 6,  // the face's left mouth corner out (smile)
    kLipCornerDepressor = 7,
    kLipPresser = 8,
    kLeftOuterBrowRaiser = 9,
    kLeftInnerBrowRaiser = 10,
    kLeftBrowLowerer = 11,
    kLeftEyeClosed = 12,  // 1 closed
    kLeftEyeWiden = 13,
    kRightEyeWiden = 14,
    kEyesTurnLeft = 15,       // gaze towards the face's left (> 0) or right (< 0)
    kEyesTurnDown = 16,       // gaze down (> 0) or up (< 0)
    kLowerLipXPush = 17,      // lower lip towards the face's left (> 0) or right (< 0)
    kLipStretcherRight = 18,  // the face's right mouth corner out (smile)
    kRightOuterBrowRaiser = 19,
    kRightInnerBrowRaiser = 20,
    kRightBrowLowerer = 21,
    kRightEyeClosed = 22,  // 1 closed
};
inline constexpr int kActionUnitCount = 23;

}  // namespace platform::facetracker
