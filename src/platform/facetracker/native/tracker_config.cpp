/*
 * Reads the JSON configuration into a TrackerConfig and checks the values it uses on the way.
 * ReadTrackerConfig parses the file and hands the root to ReadScripted or ReadDetector, whichever
 * the mode names; the other mode's section is not looked at. The small readers receive each value
 * with its place in the document, such as faces[0].keyframes[2].frame, and report a fault by
 * throwing through Fail. ReadTrackerConfig catches that and turns it into the error text, so
 * callers see a result and not an exception.
 */
#include "platform/facetracker/native/tracker_config.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "engine/data/json_parse.h"

namespace platform::native_tracker {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr const char* kCascadeFolder = "/usr/share/opencv4/haarcascades";

// A fault in the file; the message says where.
struct ConfigError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Never returns, so the code after a failed check may rely on the condition it tested.
[[noreturn]] void Fail(const std::string& where, const std::string& what) {
    throw ConfigError(where + ": " + what);
}

double Number(const json& j, const std::string& where) {
    if (!j.is_number()) Fail(where, "expected a number");
    double v = j.get<double>();
    if (!std::isfinite(v)) Fail(where, "expected a finite number");
    return v;
}

// A number written with a fraction is refused even when it is whole: 3 passes, 3.0 does not.
long long Integer(const json& j, const std::string& where) {
    if (!j.is_number_integer()) Fail(where, "expected an integer");
    return j.get<long long>();
}

// The length must be exactly N; a bad element is reported with its index, as in translation[1].
template <size_t N>
std::array<float, N> Floats(const json& j, const std::string& where) {
    if (!j.is_array() || j.size() != N) Fail(where, "expected an array of " + std::to_string(N) + " numbers");
    std::array<float, N> out{};
    for (size_t i = 0; i < N; ++i)
        out[i] = static_cast<float>(Number(j[i], where + "[" + std::to_string(i) + "]"));
    return out;
}

Keyframe ReadKeyframe(const json& j, const std::string& where) {
    if (!j.is_object()) Fail(where, "expected an object");
    Keyframe k;
    // operator[] on a const json needs the key to exist, so contains is asked before each lookup
    // here and in the readers below.
    if (!j.contains("frame")) Fail(where, "missing \"frame\"");
    k.frame = Integer(j["frame"], where + ".frame");
    if (k.frame < 0) Fail(where + ".frame", "must not be negative");
    if (j.contains("status")) {
        long long status = Integer(j["status"], where + ".status");
        // Checked while still a long long, because the cast to int below would otherwise change
        // the value silently.
        if (status < INT32_MIN || status > INT32_MAX) Fail(where + ".status", "out of range");
        k.status = static_cast<int>(status);
    }
    if (!j.contains("translation")) Fail(where, "missing \"translation\"");
    k.translation = Floats<3>(j["translation"], where + ".translation");
    if (!j.contains("rotation")) Fail(where, "missing \"rotation\"");
    k.rotation = Floats<3>(j["rotation"], where + ".rotation");
    if (j.contains("actionUnits"))
        k.actionUnits = Floats<facetracker::kActionUnitCount>(j["actionUnits"], where + ".actionUnits");
    return k;
}

void ReadScripted(const json& root, TrackerConfig& config) {
    if (!root.contains("faces")) return;  // nobody in view
    const json& faces = root["faces"];
    if (!faces.is_array()) Fail("faces", "expected an array");
    // Kept apart from config.keyframes because a face may list an empty keyframes array, and its
    // slot still counts as used.
    std::array<bool, facetracker::kMaxFaces> seen{};
    for (size_t i = 0; i < faces.size(); ++i) {
        const std::string where = "faces[" + std::to_string(i) + "]";
        const json& face = faces[i];
        if (!face.is_object()) Fail(where, "expected an object");
        if (!face.contains("slot")) Fail(where, "missing \"slot\"");
        long long slot = Integer(face["slot"], where + ".slot");
        if (slot < 0 || slot >= facetracker::kMaxFaces)
            Fail(where + ".slot", "must be 0.." + std::to_string(facetracker::kMaxFaces - 1));
        if (seen[slot]) Fail(where + ".slot", "slot " + std::to_string(slot) + " listed twice");
        seen[slot] = true;
        if (!face.contains("keyframes") || !face["keyframes"].is_array())
            Fail(where, "expected an array \"keyframes\"");
        std::vector<Keyframe>& out = config.keyframes[slot];
        const json& keys = face["keyframes"];
        for (size_t k = 0; k < keys.size(); ++k) {
            const std::string kWhere = where + ".keyframes[" + std::to_string(k) + "]";
            Keyframe key = ReadKeyframe(keys[k], kWhere);
            // Strictly increasing: 0, 10, 10 is refused. Tracker::TrackScripted finds the current
            // keyframe by binary search, which needs this order.
            if (!out.empty() && key.frame <= out.back().frame)
                Fail(kWhere + ".frame", "keyframes must come in increasing frame order");
            out.push_back(key);
        }
        if (face.contains("period")) {
            const long long period = Integer(face["period"], where + ".period");
            // Needs the keyframes read above. With the last one at frame 30 the period must be at
            // least 31, since the frame modulo 30 would never reach 30; with no keyframes a period
            // of 1 is enough.
            const long long last = out.empty() ? 0 : out.back().frame;
            if (period < 1 || period <= last)
                Fail(where + ".period", "must be an integer of at least 1 above the last keyframe's frame");
            config.period[slot] = period;
        }
    }
}

// Only a name given in the file is resolved against the configuration's folder; the default comes
// from kCascadeFolder.
std::string CascadePath(const json& settings, const char* key, const char* defaultName,
                        const fs::path& configFolder) {
    if (!settings.contains(key)) return (fs::path(kCascadeFolder) / defaultName).string();
    const json& j = settings[key];
    if (!j.is_string() || j.get<std::string>().empty())
        Fail(std::string("detector.") + key, "expected a file name");
    fs::path p = j.get<std::string>();
    // Works on the text of the path alone, without touching the disk: "../eye.xml" beside a
    // configuration in /a/b becomes /a/eye.xml.
    return (p.is_absolute() ? p : configFolder / p).lexically_normal().string();
}

void ReadDetector(const json& root, const fs::path& configFolder, TrackerConfig& config) {
    // Lets a missing "detector" section take the same path as an empty one, leaving the numbers at
    // their defaults. It is static and const like root, so s can refer to either without a copy.
    static const json kEmpty = json::object();
    const json& s = root.contains("detector") ? root["detector"] : kEmpty;
    if (!s.is_object()) Fail("detector", "expected an object");
    DetectorSettings& d = config.detector;
    d.faceCascade = CascadePath(s, "faceCascade", "haarcascade_frontalface_alt2.xml", configFolder);
    d.confirmCascade = CascadePath(s, "confirmCascade", "haarcascade_frontalface_default.xml", configFolder);
    d.eyeCascade = CascadePath(s, "eyeCascade", "haarcascade_eye.xml", configFolder);
    d.mouthCascade = CascadePath(s, "mouthCascade", "haarcascade_smile.xml", configFolder);
    // An absent key leaves the default in out. Both limits are themselves refused.
    auto number = [&s](const char* key, double& out, double lowExclusive, double highExclusive) {
        if (!s.contains(key)) return;
        const std::string where = std::string("detector.") + key;
        double v = Number(s[key], where);
        if (!(v > lowExclusive && v < highExclusive)) {
            std::ostringstream range;
            range << "must lie between " << lowExclusive << " and " << highExclusive;
            Fail(where, range.str());
        }
        out = v;
    };
    // The range is tested on the long long, so the cast to int cannot lose anything.
    auto integer = [&s](const char* key, int& out) {
        if (!s.contains(key)) return;
        const std::string where = std::string("detector.") + key;
        long long v = Integer(s[key], where);
        if (v < 1 || v > 1000) Fail(where, "must be 1..1000");
        out = static_cast<int>(v);
    };
    // The open range matters to Tracker::TrackDetected, which divides by the tangent of half this
    // angle: 0 would make that a division by zero.
    number("horizontalFovDegrees", d.horizontalFovDegrees, 0.0, 180.0);
    number("faceWidthMetres", d.faceWidthMetres, 0.0, 10.0);
    number("minFaceFraction", d.minFaceFraction, 0.0, 1.0);
    number("scaleFactor", d.scaleFactor, 1.0, 4.0);
    integer("maxMissedFrames", d.maxMissedFrames);
    integer("minNeighbours", d.minNeighbours);
}

}  // namespace

ConfigResult ReadTrackerConfig(const std::string& path) {
    ConfigResult result;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        result.error = "cannot read configuration '" + path + "'";
        return result;
    }
    std::stringstream text;
    text << in.rdbuf();
    json root;
    if (std::string why; !engine::json::ParseChecked(text.str(), root, &why)) {
        result.error = "configuration '" + path + "' is not JSON: " + why;
        return result;
    }
    if (!root.is_object()) {
        result.error = "configuration '" + path + "' is not a JSON object";
        return result;
    }
    try {
        // Filled locally and moved into the result only once the reader has finished, so a fault
        // halfway leaves no partly read configuration behind.
        TrackerConfig config;
        if (!root.contains("mode") || !root["mode"].is_string())
            Fail("mode", "expected \"scripted\" or \"detector\"");
        const std::string mode = root["mode"].get<std::string>();
        if (mode == "scripted") {
            config.mode = TrackerConfig::Mode::Scripted;
            ReadScripted(root, config);
        } else if (mode == "detector") {
            config.mode = TrackerConfig::Mode::Detector;
            ReadDetector(root, fs::path(path).parent_path(), config);
        } else {
            Fail("mode", "unknown mode \"" + mode + "\" (expected \"scripted\" or \"detector\")");
        }
        result.config = std::move(config);
    } catch (const std::exception& e) {
        // Catching std::exception covers ConfigError as well as what the JSON and filesystem
        // libraries throw.
        result.error = "configuration '" + path + "': " + e.what();
    }
    return result;
}

}  // namespace platform::native_tracker
