/*
 * Turns the editor's on-screen geometry into an ffmpeg argument list. Corners measures rectangles,
 * OverlayData moves an overlay and its frame to a common origin and derives size, angle and
 * position from them, and CommandCreator writes these into a filter graph. The output path has to
 * be made first, because its extension decides whether GIF, video or picture arguments are
 * written. Lengths in screen units become pixels or fractions only through their ratio to the
 * frame, so both corner sets must use the same units.
 */
#include "capture/export/ffmpeg_command_builder.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "engine/data/paths.h"
#include "engine/gui/rect_transform.h"
#include "ui/utils/path_utils.h"

namespace FFPostprocess {
namespace {

using UniUtils::PathUtils;

std::string LowerExtension(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}

float Distance(engine::Vector3 a, engine::Vector3 b) {
    float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// A quarter turn makes Width() and Height() trade places: with k = 3, First and Fourth are world
// corners 3 and 2, which span the rectangle's own height. With k = 2 they are corners 2 and 1,
// still its width.
int CornerShift(int rotation) {
    switch (rotation) {
        case 90:
        case -270: return 3;
        case 180:
        case -180: return 2;
        case 270:
        case -90: return 1;
        default: return 0;
    }
}

// Gives 0 for an empty list or for still overlays alone, which the callers read as "nothing
// moves".
double LongestDuration(const std::vector<OverlayData>& overlays) {
    double longest = 0;
    for (const auto& o : overlays) longest = std::max(longest, o.Duration);
    return longest;
}

// In a filter graph a comma ends a filter, so a number must not contain one.
std::string ReplaceCommas(std::string text) {
    std::replace(text.begin(), text.end(), ',', '.');
    return text;
}

}  // namespace

// ---- Corners

Corners::Corners(const engine::RectTransform& rect) { rect.GetWorldCorners(corners); }

Corners::Corners(const engine::RectTransform& rect, int rotation) {
    std::array<engine::Vector3, 4> world;
    rect.GetWorldCorners(world);
    int k = CornerShift(rotation);
    for (int i = 0; i < 4; ++i) corners[i] = world[(i + k) % 4];
}

Corners::Corners(engine::Vector3 first, engine::Vector3 second, engine::Vector3 third, engine::Vector3 fourth)
    : corners{first, second, third, fourth} {}

Corners::Corners(const std::array<engine::Vector3, 4>& points) : corners(points) {}

// Width and height are measured along the sides, so turning a rectangle does not change them,
// while the Min and Max values below describe its upright bounding box and do change.
float Corners::Width() const { return Distance(First(), Fourth()); }
float Corners::Height() const { return Distance(First(), Second()); }
float Corners::MinX() const {
    return std::min({corners[0].x, corners[1].x, corners[2].x, corners[3].x});
}
float Corners::MinY() const {
    return std::min({corners[0].y, corners[1].y, corners[2].y, corners[3].y});
}
float Corners::MaxX() const {
    return std::max({corners[0].x, corners[1].x, corners[2].x, corners[3].x});
}
float Corners::MaxY() const {
    return std::max({corners[0].y, corners[1].y, corners[2].y, corners[3].y});
}
engine::Rect Corners::BoundingRect() const { return {MinX(), MinY(), MaxX() - MinX(), MaxY() - MinY()}; }

std::string Corners::ToString() const {
    std::string out;
    for (size_t i = 0; i < corners.size(); ++i) {
        const auto& p = corners[i];
        if (i) out += "; ";
        out += "(" + CommandCreator::FormatFloat(p.x) + ", " + CommandCreator::FormatFloat(p.y) + ", " +
               CommandCreator::FormatFloat(p.z) + ")";
    }
    return out;
}

// ---- OverlayData

OverlayData::OverlayData(std::string path, const Corners& corners, const Corners& recordingCorners,
                         engine::Vector2Int resVideoSize, float rotation, double duration, int videoRotation)
    : Path(std::move(path)), Duration(duration), resVideoSize(resVideoSize), rotation(rotation),
      videoRotation(videoRotation) {
    // Moves the frame's lower-left bound to (0, 0): with a frame starting at (100, 50), an overlay
    // corner at (150, 80) becomes (50, 30). The parameters hide the members of the same name,
    // hence "this->" below.
    const float dx = -recordingCorners.MinX(), dy = -recordingCorners.MinY();
    for (int i = 0; i < 4; ++i) {
        this->corners.corners[i] = {corners.corners[i].x + dx, corners.corners[i].y + dy, 0};
        this->recordingCorners.corners[i] = {recordingCorners.corners[i].x + dx, recordingCorners.corners[i].y + dy,
                                             0};
    }
}

bool OverlayData::IsGif() const {
    auto ext = LowerExtension(Path);
    return ext == ".gif" || ext == "gif";
}

bool OverlayData::IsWebm() const {
    auto ext = LowerExtension(Path);
    return ext == ".webm" || ext == "webm";
}

int OverlayData::Width() const {
    return static_cast<int>(corners.Width() * static_cast<float>(resVideoSize.x) / recordingCorners.Width());
}

int OverlayData::Height() const {
    // An overlay 100 units high in a frame 800 units high, with a result of 1920 pixels, becomes
    // 240 pixels. The fraction is cut off, and the frame's height must not be zero.
    return static_cast<int>(corners.Height() * static_cast<float>(resVideoSize.y) / recordingCorners.Height());
}

// The factor is minus pi / 180. The sign flips because the editor counts counter-clockwise turns
// as positive and ffmpeg's rotate filter clockwise ones.
float OverlayData::RadAngle() const { return rotation * -0.017453292f; }

// Screen y grows upward and video y downward, so the box's top edge is subtracted from 1. In a 400
// by 800 frame, a box at (100, 200) with height 100 gives (0.25, 1 - 300 / 800) = (0.25, 0.625).
engine::Vector2 OverlayData::RotatedLeftViewportPos() const {
    engine::Rect b = corners.BoundingRect();
    return {b.x / recordingCorners.Width(), 1.0f - (b.y + b.height) / recordingCorners.Height()};
}

// ---- CommandCreator

std::string CommandCreator::FormatFloat(float value) {
    // An unturned overlay gets here with negative zero, since RadAngle() multiplies 0 by a
    // negative factor.
    if (value == 0) value = 0;  // no "-0"
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 7);
    std::string text(buffer, ec == std::errc() ? end : buffer);
    // The general format's exponent is written "E-05".
    if (auto e = text.find('e'); e != std::string::npos) text[e] = 'E';
    return ReplaceCommas(text);
}

std::string CommandCreator::FormatSeconds(double seconds) {
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, seconds, std::chars_format::fixed, 3);
    return ReplaceCommas(std::string(buffer, ec == std::errc() ? end : buffer));
}

std::string CommandCreator::CreateOutputPath(const std::string& inputPath, const std::vector<OverlayData>& overlays,
                                             bool isGif) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills the caller's own struct, where localtime would use a buffer shared by the
    // whole process.
    localtime_r(&now, &local);
    return CreateOutputPath(inputPath, overlays, isGif, local);
}

std::string CommandCreator::CreateOutputPath(const std::string& inputPath, const std::vector<OverlayData>& overlays,
                                             bool isGif, const std::tm& t) {
    const double longest = LongestDuration(overlays);
    std::string extension;
    // Only a picture with nothing moving on it stays a picture, and isGif has no say then. A
    // picture with an animated overlay becomes a GIF or a video.
    if (longest <= 0 && PathUtils::PathIsImage(inputPath)) extension = ".png";
    else extension = isGif ? ".gif" : ".mp4";
    char stamp[64];
    // tm_year counts from 1900 and tm_mon from 0, hence the two additions.
    std::snprintf(stamp, sizeof stamp, "_%04d_%02d_%02d_%02d_%02d_%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                  t.tm_hour, t.tm_min, t.tm_sec);
    return (engine::Paths::persistentDataPath() / ("VelmorantOstrel" + std::string(stamp) + extension)).string();
}

std::vector<std::string> CommandCreator::GetCommandsForPostprocess(const std::string& inputPath,
                                                                   const std::string& outPath,
                                                                   engine::Vector2Int resVideoSize,
                                                                   const std::vector<OverlayData>& overlays) {
    const bool inImage = PathUtils::PathIsImage(inputPath);
    const bool inGif = PathUtils::PathIsGif(inputPath);
    const bool outGif = PathUtils::PathIsGif(outPath);
    const bool outVideo = PathUtils::PathIsVideo(outPath);
    const double longest = LongestDuration(overlays);
    // The video encoder's 4:2:0 pictures need an even height and width ("w=-2"); pictures and GIFs
    // keep the input's proportions exactly ("w=-1"), so an odd width is not stretched.
    int resHeight = resVideoSize.y;
    // An odd height loses one row: 1081 becomes 1080.
    if (outVideo) resHeight -= resHeight % 2;
    const std::string scaleToResult =
        std::string("scale=w=") + (outVideo ? "-2" : "-1") + ":h=" + std::to_string(resHeight);

    std::vector<std::string> args{"-y", "-i", inputPath};
    const bool mapsAudio = !(inImage || outGif || inGif);
    if (!overlays.empty()) {
        // ffmpeg applies options to the input that follows them, so the loop options must stand
        // before their "-i". They make a short animation repeat for as long as the result runs.
        // Input 0 is the edited media, so overlay i is input i + 1.
        for (const auto& o : overlays) {
            if (o.IsGif()) args.insert(args.end(), {"-ignore_loop", "0"});
            if (o.IsWebm()) args.insert(args.end(), {"-stream_loop", "-1", "-c:v", "libvpx"});
            args.insert(args.end(), {"-i", o.Path});
        }
        // Each overlay is scaled ([ssN]), turned ([rsN]) and laid on the picture so far ([svN]).
        // With two overlays, [sv0][rs1] gives [sv1], and [sv1][rs2] gives [out], so later overlays
        // cover earlier ones.
        std::string graph = "[0:v]" + scaleToResult + "[sv0],";
        for (size_t i = 0; i < overlays.size(); ++i) {
            const auto& o = overlays[i];
            const std::string m = std::to_string(i + 1);
            const std::string angle = FormatFloat(o.RadAngle());
            const engine::Vector2 pos = o.RotatedLeftViewportPos();
            graph += "[" + m + ":v]scale=w=-2:h=" + std::to_string(o.Height()) + "[ss" + m + "],";
            // rotw and roth enlarge the output to the turned picture's bounding box, the same box
            // whose top left corner RotatedLeftViewportPos() gives. Without them the corners would
            // be cut off and the position would not fit.
            graph += "[ss" + m + "]rotate=" + angle + ":ow=rotw(" + angle + "):oh=roth(" + angle + "):c=none[rs" +
                     m + "],";
            graph += "[sv" + std::to_string(i) + "][rs" + m + "]overlay=eval=init:x=W*" + FormatFloat(pos.x) +
                     ":y=H*" + FormatFloat(pos.y);
            // A looping overlay never ends by itself, so the run must stop with the input video. A
            // still input would end it at once, so there "-t" sets the length instead.
            if (!inImage && o.IsWebmOrGif()) graph += ":shortest=1";
            graph += i + 1 == overlays.size() ? "[out]" : "[sv" + m + "],";
        }
        args.insert(args.end(), {"-filter_complex", graph, "-map", "[out]"});
    } else if (outGif || outVideo) {
        // Without a graph the result size still holds: GIFs at most 1024, videos at an even height.
        args.insert(args.end(), {"-vf", scaleToResult});
        // An explicit audio map alone would leave the picture out.
        if (mapsAudio) args.insert(args.end(), {"-map", "0:v"});
    }
    args.insert(args.end(), {"-preset", outGif ? "faster" : "ultrafast", "-threads", "4"});
    if (!mapsAudio) {
        // The longest overlay sets the length: durations 0, 1.2 and 2.5 give "-t 2.500". Without
        // it, looping overlays on a still picture would keep the run from ending.
        if (inImage && longest > 0) args.insert(args.end(), {"-t", FormatSeconds(longest)});
    } else {
        // Optional: a video without sound has no audio stream to map.
        args.insert(args.end(), {"-map", "0:a?"});
    }
    if (outGif) args.insert(args.end(), {"-r", "12"});
    else if (outVideo) args.insert(args.end(), {"-r", "25", "-pix_fmt", "yuv420p"});
    // ffmpeg applies output options to the file named after them, so outPath must stay last.
    args.insert(args.end(), {"-c:a", "copy", "-crf", "17", outPath});
    return args;
}

}  // namespace FFPostprocess
