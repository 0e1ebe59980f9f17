#pragma once
// The export's single ffmpeg run: the argument list that encodes an edited photo, video or GIF
// together with its overlays, and the result file's path. No side effects.

#include <array>
#include <ctime>
#include <string>
#include <vector>

#include "engine/math/rect.h"
#include "engine/math/vector.h"

namespace engine {
class RectTransform;
}

namespace FFPostprocess {

// Four corner points of a rectangle.
struct Corners {
    std::array<engine::Vector3, 4> corners{};

    Corners() = default;
    // The rectangle's world corners: bottom-left, top-left, top-right, bottom-right.
    explicit Corners(const engine::RectTransform& rect);
    // The same corners turned: point i is world corner (i + k) mod 4, with k = 3 for 90 and -270,
    // 2 for 180 and -180, 1 for 270 and -90; other rotations keep the order.
    Corners(const engine::RectTransform& rect, int rotation);
    Corners(engine::Vector3 first, engine::Vector3 second, engine::Vector3 third, engine::Vector3 fourth);
    explicit Corners(const std::array<engine::Vector3, 4>& points);

    engine::Vector3 First() const { return corners[0]; }
    engine::Vector3 Second() const { return corners[1]; }
    engine::Vector3 Third() const { return corners[2]; }
    engine::Vector3 Fourth() const { return corners[3]; }
    float Width() const;   // |First - Fourth|
    float Height() const;  // |First - Second|
    float MinX() const;
    float MinY() const;
    float MaxX() const;
    float MaxY() const;
    engine::Rect BoundingRect() const;
    std::string ToString() const;
};

// One overlay of the export: a rendered PNG or an animated GIF (or WEBM).
struct OverlayData {
    std::string Path;
    double Duration = 0;               // seconds the overlay plays; 0 for still overlays
    Corners corners;                   // the overlay's corners, from the frame's lower-left bound
    Corners recordingCorners;          // the frame's corners, likewise
    engine::Vector2Int resVideoSize;   // result size in pixels
    float rotation = 0;                // degrees, 0..360, counter-clockwise on screen
    int videoRotation = 0;             // rotation of the input video in degrees

    OverlayData() = default;
    // Both corner sets are moved by (-recordingCorners.MinX, -recordingCorners.MinY), z set to 0.
    OverlayData(std::string path, const Corners& corners, const Corners& recordingCorners,
                engine::Vector2Int resVideoSize, float rotation, double duration, int videoRotation);

    bool IsGif() const;
    bool IsWebm() const;
    bool IsWebmOrGif() const { return IsGif() || IsWebm(); }
    int Width() const;   // unturned size in result pixels
    int Height() const;
    float RadAngle() const;  // clockwise radians for the encoder
    // Left and top edges of the turned overlay's bounding box as fractions of the frame (top
    // measured downward from the frame's top).
    engine::Vector2 RotatedLeftViewportPos() const;
};

class CommandCreator {
public:
    // persistent data folder / "VelmorantOstrel_yyyy_MM_dd_HH_mm_ss" + ".png", ".gif" or ".mp4".
    static std::string CreateOutputPath(const std::string& inputPath, const std::vector<OverlayData>& overlays,
                                        bool isGif);
    // As above at a given local time.
    static std::string CreateOutputPath(const std::string& inputPath, const std::vector<OverlayData>& overlays,
                                        bool isGif, const std::tm& localTime);

    // The ffmpeg arguments (without the program name), in order.
    static std::vector<std::string> GetCommandsForPostprocess(const std::string& inputPath, const std::string& outPath,
                                                              engine::Vector2Int resVideoSize,
                                                              const std::vector<OverlayData>& overlays = {});

    // Locale-independent number texts used in the arguments.
    static std::string FormatFloat(float value);       // up to seven significant digits
    static std::string FormatSeconds(double seconds);  // exactly three decimals
};

}  // namespace FFPostprocess
