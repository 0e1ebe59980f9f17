/*
 * Loads the native tracker on first use and wraps its raw C-style calls in helpers that return
 * plain arrays and vectors. A test passes pixels to TrackFrame, then reads the outcome through
 * Status, Translation, Rotation and ActionUnits. All of them go through the single Library()
 * instance, so tracker state set by one call is what the next one reads. Each reader gives the
 * library a buffer one entry too long and expects the extra entry to come back untouched.
 */
#pragma once
// Shared by the face-tracker tests: the real library loaded once, a scratch folder, and readers that
// fill sentinel-padded buffers so writes past the sizes the library promises show up.

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/facetracker/face_tracker_abi.h"
#include "platform/facetracker/face_tracker_library.h"

namespace face_tracker_test {

namespace fs = std::filesystem;
namespace abi = platform::facetracker;

inline constexpr float kSentinel = -12345.0f;
inline constexpr int kIntSentinel = -777;

inline platform::FaceTrackerLibrary& Library() {
    // A function-local static: the first caller pays for the load, and the instance lives until
    // the process exits.
    static std::unique_ptr<platform::FaceTrackerLibrary> lib =
        platform::FaceTrackerLibrary::Load("VisageVision");
    return *lib;
}

class ScratchFolder {
public:
    ScratchFolder() {
        // The process id separates test programs running in parallel, and the counter separates
        // folders within one program.
        static std::atomic<int> counter{0};
        path_ = fs::temp_directory_path() /
                ("ostrel-facetracker-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // Process ids are reused, so a folder left by an earlier run could have this very name.
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~ScratchFolder() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const fs::path& path() const { return path_; }
    // Writes a file under the folder and returns its path.
    std::string Write(const std::string& name, const std::string& text) const {
        fs::path p = path_ / name;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }

private:
    fs::path path_;
};

inline std::array<int, 4> Status() {
    std::array<int, 5> s;
    s.fill(kIntSentinel);
    Library().GetTrackerStatus(s.data());
    EXPECT_EQ(s[4], kIntSentinel) << "status written past 4 entries";
    return {s[0], s[1], s[2], s[3]};
}

inline std::array<float, 3> Translation(int slot) {
    std::array<float, 4> t;
    t.fill(kSentinel);
    Library().GetHeadTranslation(t.data(), slot);
    EXPECT_EQ(t[3], kSentinel);
    return {t[0], t[1], t[2]};
}

inline std::array<float, 3> Rotation(int slot) {
    std::array<float, 4> r;
    r.fill(kSentinel);
    Library().GetHeadRotation(r.data(), slot);
    EXPECT_EQ(r[3], kSentinel);
    return {r[0], r[1], r[2]};
}

inline std::vector<float> ActionUnits(int slot) {
    std::vector<float> v(abi::kActionUnitCount + 1, kSentinel);
    Library().GetActionUnitValues(v.data(), slot);
    EXPECT_EQ(v.back(), kSentinel);
    // Drops the guard entry, leaving exactly kActionUnitCount values.
    v.pop_back();
    return v;
}

// Hands a bottom-row-first grey picture to the library and tracks it.
inline void TrackFrame(std::vector<uint8_t>& pixels, int width, int height, int rotation = 0,
                       int format = abi::kFrameFormatR8) {
    // The frame has to be handed over before Track, which takes no picture of its own.
    Library().ProcessFrame(pixels.data(), width, height, format, rotation);
    Library().Track();
}

}  // namespace face_tracker_test
