#pragma once
// The tracker's configuration file (JSON). "mode" chooses how faces are found:
//
//   {"mode": "scripted",
//    "faces": [{"slot": 0, "keyframes": [{"frame": 0, "status": 1, "translation": [x, y, z],
//                                         "rotation": [x, y, z], "actionUnits": [23 numbers]}, ...]}]}
//
//     Faces for tests. "frame" is the index of the processed frame (0 for the first frame handed in
//     after initialisation); a keyframe holds until the next one (no interpolation). Before a slot's
//     first keyframe, and for slots not listed, the slot is not tracked. "status" defaults to 1,
//     "actionUnits" to zeros; keyframes must come in increasing frame order. A face may give
//     "period": an integer number of frames above its last keyframe's frame; its keyframes then
//     repeat, the frame taken modulo the period.
//
//   {"mode": "detector", "detector": {...}}
//
//     Cascade detection on the frame. Every "detector" key is optional:
//     "faceCascade", "confirmCascade", "eyeCascade", "mouthCascade": cascade files (default: the
//       frontal-face "alt2" cascade that finds candidates, the frontal-face "default" cascade that
//       must find each candidate again, the eye and the smile cascades, all in
//       /usr/share/opencv4/haarcascades); relative paths are taken from the configuration file's folder.
//       A candidate is a face only when the confirming cascade finds it in its neighbourhood and an eye
//       is found in its upper part;
//     "horizontalFovDegrees": the camera's field of view across the frame's shorter side, which is
//       horizontal on a phone held upright (default 2 * atan(1/3), about 36.87 degrees, a focal
//       length of 1.5 times the shorter side); a frame turned on its side keeps the focal length;
//     "faceWidthMetres": real width of a face (default 0.16);
//     "minFaceFraction": smallest face looked for, as a fraction of the picture's shorter side
//       (default 0.05; never below the face cascade's 24 pixels). The whole picture is searched down
//       to it every fourth frame and before a face is dropped; the frames between look for faces
//       twice that size anywhere and for the faces already tracked around their last places;
//     "maxMissedFrames": a tracked face keeps its slot and last pose through fewer than this many
//       frames in a row without a detection and is dropped at this many (default 3, at least 1);
//     "scaleFactor" (default 1.1, above 1) and "minNeighbours" (default 3, at least 1): the face
//       cascade's search step and the detections it needs to accept a face.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/facetracker/face_tracker_abi.h"

namespace platform::native_tracker {

struct Keyframe {
    long long frame = 0;
    int status = facetracker::kStatusTracked;
    std::array<float, 3> translation{};
    std::array<float, 3> rotation{};
    std::array<float, facetracker::kActionUnitCount> actionUnits{};
};

struct DetectorSettings {
    std::string faceCascade;  // absolute paths once read
    std::string confirmCascade;
    std::string eyeCascade;
    std::string mouthCascade;
    double horizontalFovDegrees = 36.869897645844;
    double faceWidthMetres = 0.16;
    double minFaceFraction = 0.05;
    int maxMissedFrames = 3;
    double scaleFactor = 1.1;
    int minNeighbours = 3;
};

struct TrackerConfig {
    enum class Mode { Scripted, Detector };
    Mode mode = Mode::Scripted;
    // Scripted: keyframes per slot (empty: never tracked).
    std::array<std::vector<Keyframe>, facetracker::kMaxFaces> keyframes;
    // Scripted: per slot, the keyframes repeat every `period` frames (0: they do not repeat).
    std::array<long long, facetracker::kMaxFaces> period{};
    DetectorSettings detector;
};

struct ConfigResult {
    std::optional<TrackerConfig> config;
    std::string error;  // why there is no config
};

// Reads and checks the file; any problem gives no config and a message naming the file and the fault.
ConfigResult ReadTrackerConfig(const std::string& path);

}  // namespace platform::native_tracker
