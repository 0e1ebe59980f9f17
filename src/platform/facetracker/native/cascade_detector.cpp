#include "platform/facetracker/native/cascade_detector.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>

namespace platform::native_tracker {
namespace {

// Eyes and mouth are looked for in the face box scaled to this size.
constexpr int kFaceSide = 120;
// Eyes lie in a band across the upper part of the face box, the mouth in the middle of the lower part.
constexpr float kEyeBandTop = 0.15f;
constexpr float kEyeBandBottom = 0.55f;
constexpr float kMouthBandTop = 0.55f;
constexpr float kMouthBandSide = 0.1f;  // left and right margins
// An eye is at most this fraction of the face box wide.
constexpr float kLargestEye = 0.4f;
// The confirming cascade looks at the candidate with half its width around it on every side, scaled
// so the candidate is kConfirmSide wide, for faces of 0.7 to 1.45 times that width whose centre lies
// within kConfirmShift of the candidate's (each axis, as fractions of kConfirmSide). At 36 pixels the
// cascade, whose window is 24, missed a clear face at some samplings of it.
constexpr int kConfirmSide = 48;
constexpr double kConfirmSmallest = 0.7;
constexpr double kConfirmLargest = 1.45;
constexpr double kConfirmShift = 0.3;
// The face cascade's window: the smallest face it finds.
constexpr int kCascadeSide = 24;
// Around a face of the frame before (a square of three times its width: a face width of movement on
// every side), faces from 0.7 of its width (the confirming cascade's smallest).
constexpr double kNearMargin = 1.0;
constexpr double kNearSmallest = kConfirmSmallest;
// Candidates examined per frame, largest first; bounds the work on a busy picture.
constexpr int kMaxCandidatesPerFace = 4;
// Mouth box height (as a fraction of the face box) read as closed and as fully open.
constexpr float kMouthClosedHeight = 0.15f;
constexpr float kMouthOpenHeight = 0.35f;

// Candidates are checked on this many threads at most, each with its own cascades (a cascade must not
// be used by two threads at once).
constexpr int kParallelChecks = 4;

// The frame is equalised by its histogram with each level's count clipped at this many times the mean
// count and the excess shared by all levels: a large flat area (a plain wall) then takes a share of
// the levels instead of most of them, and a small face beside it keeps its own contrast. A frame
// without so full a level (photographs, soft gradients) is equalised as by cv::equalizeHist.
constexpr int kHistogramClip = 40;

// Counts of each level in rows [first, last), in four partial counts so that runs of one level do not
// wait on each other's increments.
std::array<int, 256> CountLevels(const cv::Mat& grey, int first, int last) {
    std::array<std::array<int, 256>, 4> partial{};
    for (int y = first; y < last; ++y) {
        const uint8_t* row = grey.ptr<uint8_t>(y);
        int x = 0;
        for (; x + 4 <= grey.cols; x += 4) {
            ++partial[0][row[x]];
            ++partial[1][row[x + 1]];
            ++partial[2][row[x + 2]];
            ++partial[3][row[x + 3]];
        }
        for (; x < grey.cols; ++x) ++partial[0][row[x]];
    }
    std::array<int, 256> counts{};
    for (int level = 0; level < 256; ++level)
        counts[level] = partial[0][level] + partial[1][level] + partial[2][level] + partial[3][level];
    return counts;
}

// Bands of rows counted in parallel.
constexpr int kHistogramBands = 8;

void EqualiseClipped(const cv::Mat& grey, cv::Mat& out) {
    std::array<std::array<int, 256>, kHistogramBands> bands{};
    cv::parallel_for_(cv::Range(0, kHistogramBands), [&](const cv::Range& r) {
        for (int b = r.start; b < r.end; ++b)
            bands[b] = CountLevels(grey, grey.rows * b / kHistogramBands, grey.rows * (b + 1) / kHistogramBands);
    });
    std::array<int, 256> counts{};
    for (const auto& band : bands)
        for (int level = 0; level < 256; ++level) counts[level] += band[level];
    const int total = static_cast<int>(grey.total());
    const int clip = static_cast<int>(static_cast<long long>(kHistogramClip) * total / 256);
    long long excess = 0;
    for (const int count : counts) excess += std::max(0, count - clip);
    if (excess == 0) {
        cv::equalizeHist(grey, out);
        return;
    }
    std::array<double, 256> clipped{};
    for (size_t level = 0; level < counts.size(); ++level)
        clipped[level] = std::min(counts[level], clip) + static_cast<double>(excess) / 256;
    // cv::equalizeHist's mapping of the clipped histogram: the lowest level to 0, the others by the
    // levels up to them.
    cv::Mat lut(1, 256, CV_8UC1);
    const double scale = 255.0 / (total - clipped[0]);
    double sum = 0.0;
    lut.at<uint8_t>(0) = 0;
    for (int level = 1; level < 256; ++level) {
        sum += clipped[level];
        lut.at<uint8_t>(level) = cv::saturate_cast<uint8_t>(sum * scale);
    }
    cv::LUT(grey, lut, out);
}

bool Larger(const cv::Rect& a, const cv::Rect& b) {
    if (a.area() != b.area()) return a.area() > b.area();
    return a.x != b.x ? a.x < b.x : a.y < b.y;
}

// The cascades that look at one candidate: eyes, the confirming face cascade and the mouth.
struct CandidateCascades {
    cv::CascadeClassifier eye;
    cv::CascadeClassifier confirm;
    cv::CascadeClassifier mouth;

    // How many eyes the upper part of the face shows; the roll when there is one in each half.
    size_t FindEyes(const cv::Mat& face, Detection& d) {
        const int top = static_cast<int>(kFaceSide * kEyeBandTop);
        const int bottom = static_cast<int>(kFaceSide * kEyeBandBottom);
        const int largest = static_cast<int>(kFaceSide * kLargestEye);
        std::vector<cv::Rect> eyes;
        eye.detectMultiScale(face(cv::Rect(0, top, kFaceSide, bottom - top)), eyes, 1.15, 3, 0, cv::Size(),
                             cv::Size(largest, largest));
        // The largest eye in each half of the face.
        const cv::Rect* left = nullptr;  // in the picture's left half
        const cv::Rect* right = nullptr;
        for (const cv::Rect& e : eyes) {
            const bool inLeft = e.x + e.width / 2 < kFaceSide / 2;
            const cv::Rect*& best = inLeft ? left : right;
            if (!best || Larger(e, *best)) best = &e;
        }
        if (!left || !right) return eyes.size();
        const float dx = (right->x + right->width * 0.5f) - (left->x + left->width * 0.5f);
        const float dyUp = (left->y + left->height * 0.5f) - (right->y + right->height * 0.5f);
        d.eyesFound = true;
        d.roll = std::atan2(dyUp, dx);
        return eyes.size();
    }

    // Whether the confirming cascade finds a face of about the candidate's size and place.
    bool Confirmed(const cv::Mat& grey, const cv::Rect& f) {
        const int margin = f.width / 2;
        const cv::Rect around = cv::Rect(f.x - margin, f.y - margin, f.width + 2 * margin, f.height + 2 * margin) &
                                cv::Rect(0, 0, grey.cols, grey.rows);
        const double scale = static_cast<double>(kConfirmSide) / f.width;
        cv::Mat patch;
        cv::resize(grey(around), patch, cv::Size(), scale, scale, scale < 1.0 ? cv::INTER_AREA : cv::INTER_LINEAR);
        cv::equalizeHist(patch, patch);
        const int smallest = static_cast<int>(kConfirmSide * kConfirmSmallest);
        const int largest = static_cast<int>(kConfirmSide * kConfirmLargest);
        std::vector<cv::Rect> found;
        confirm.detectMultiScale(patch, found, 1.1, 2, 0, cv::Size(smallest, smallest), cv::Size(largest, largest));
        const double cx = (f.x + f.width * 0.5 - around.x) * scale;
        const double cy = (f.y + f.height * 0.5 - around.y) * scale;
        const double shift = kConfirmShift * kConfirmSide;
        return std::any_of(found.begin(), found.end(), [&](const cv::Rect& r) {
            return std::abs(r.x + r.width * 0.5 - cx) < shift && std::abs(r.y + r.height * 0.5 - cy) < shift;
        });
    }

    void FindMouth(const cv::Mat& face, Detection& d) {
        const int top = static_cast<int>(kFaceSide * kMouthBandTop);
        const int side = static_cast<int>(kFaceSide * kMouthBandSide);
        std::vector<cv::Rect> mouths;
        mouth.detectMultiScale(face(cv::Rect(side, top, kFaceSide - 2 * side, kFaceSide - top)), mouths, 1.1, 15, 0,
                               cv::Size(30, 12));
        if (mouths.empty()) return;
        const cv::Rect& m = *std::min_element(mouths.begin(), mouths.end(), Larger);
        const float height = static_cast<float>(m.height) / kFaceSide;
        d.mouthOpen =
            std::clamp((height - kMouthClosedHeight) / (kMouthOpenHeight - kMouthClosedHeight), 0.0f, 1.0f);
    }

    // The candidate (inside the frame) as a face, or nothing when it shows no eye or (unless `known`)
    // the confirming cascade does not find it.
    std::optional<Detection> Check(const cv::Mat& grey, const cv::Rect& f, bool known) {
        Detection d;
        d.box = {static_cast<float>(f.x), static_cast<float>(f.y), static_cast<float>(f.width),
                 static_cast<float>(f.height)};
        cv::Mat face;
        cv::resize(grey(f), face, cv::Size(kFaceSide, kFaceSide), 0, 0,
                   f.width > kFaceSide ? cv::INTER_AREA : cv::INTER_LINEAR);
        cv::equalizeHist(face, face);
        if (FindEyes(face, d) == 0 || (!known && !Confirmed(grey, f))) return std::nullopt;
        FindMouth(face, d);
        return d;
    }
};

// Whether the candidate is where a face confirmed in the frame before was, at about its size: the
// confirming cascade's own tolerances, taken from that face's box.
bool SeenBefore(const cv::Rect& f, const std::vector<FaceBox>& seen) {
    return std::any_of(seen.begin(), seen.end(), [&](const FaceBox& b) {
        const double ratio = f.width / static_cast<double>(b.width);
        const double shift = kConfirmShift * b.width;
        return ratio > kConfirmSmallest && ratio < kConfirmLargest &&
               std::abs(f.x + f.width * 0.5 - b.centreX()) < shift && std::abs(f.y + f.height * 0.5 - b.centreY()) < shift;
    });
}

bool LoadCascade(cv::CascadeClassifier& cascade, const std::string& path, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = "cascade file '" + path + "' not found";
        return false;
    }
    bool ok = false;
    try {
        ok = cascade.load(path);
    } catch (const cv::Exception&) {
        ok = false;
    }
    if (!ok || cascade.empty()) {
        error = "cascade file '" + path + "' could not be read";
        return false;
    }
    return true;
}

}  // namespace

struct CascadeDetector::Impl {
    DetectorSettings settings;
    cv::CascadeClassifier face;
    std::array<CandidateCascades, kParallelChecks> checks;
};

CascadeDetector::CascadeDetector() : impl_(std::make_unique<Impl>()) {}
CascadeDetector::~CascadeDetector() = default;

bool CascadeDetector::Load(const DetectorSettings& settings, std::string& error) {
    impl_->settings = settings;
    if (!LoadCascade(impl_->face, settings.faceCascade, error)) return false;
    for (CandidateCascades& c : impl_->checks) {
        if (!LoadCascade(c.confirm, settings.confirmCascade, error) || !LoadCascade(c.eye, settings.eyeCascade, error) ||
            !LoadCascade(c.mouth, settings.mouthCascade, error))
            return false;
    }
    return true;
}

std::vector<Detection> CascadeDetector::Detect(const GreyFrame& frame, int maxFaces, int smallest, int minSide,
                                               const std::vector<FaceBox>& near, const std::vector<FaceBox>& seen) {
    std::vector<Detection> out;
    if (frame.empty() || maxFaces <= 0) return out;
    const DetectorSettings& s = impl_->settings;
    try {
        const cv::Mat grey(frame.height, frame.width, CV_8UC1, const_cast<uint8_t*>(frame.pixels.data()));
        const cv::Rect whole(0, 0, grey.cols, grey.rows);
        cv::Mat equalised;
        EqualiseClipped(grey, equalised);
        smallest = std::max(kCascadeSide, smallest);
        minSide = std::max(smallest, minSide);
        // Around each tracked face first: that search starts below the face's size, so its box is the
        // face's own. The whole-frame search from minSide can still find a face a little smaller than
        // minSide with its larger windows alone, a box too wide; such a face is taken from around it.
        std::vector<cv::Rect> faces;
        const auto sameFace = [](const cv::Rect& f, const cv::Rect& g) {
            return std::abs((f.x + f.width / 2) - (g.x + g.width / 2)) < std::max(f.width, g.width) / 2 &&
                   std::abs((f.y + f.height / 2) - (g.y + g.height / 2)) < std::max(f.width, g.width) / 2;
        };
        // A candidate unless one of the first `count` is the same face.
        const auto addNew = [&](const cv::Rect& f, size_t count) {
            if (std::none_of(faces.begin(), faces.begin() + static_cast<std::ptrdiff_t>(count),
                             [&](const cv::Rect& g) { return sameFace(f, g); }))
                faces.push_back(f);
        };
        for (const FaceBox& b : near) {
            const int width = static_cast<int>(std::lround(b.width));
            const int from = std::max(smallest, static_cast<int>(width * kNearSmallest));
            // Faces the whole-frame search looks for already.
            if (from >= minSide) continue;
            const int margin = static_cast<int>(std::lround(width * kNearMargin));
            const cv::Rect around = cv::Rect(static_cast<int>(b.x) - margin, static_cast<int>(b.y) - margin,
                                             width + 2 * margin, width + 2 * margin) &
                                    whole;
            if (around.width < from || around.height < from) continue;
            std::vector<cv::Rect> found;
            // No upper bound: the larger windows over the face count towards its box as they do in the
            // whole-frame search.
            impl_->face.detectMultiScale(equalised(around), found, s.scaleFactor, s.minNeighbours, 0,
                                         cv::Size(from, from));
            // Two searches that found the same face: one candidate.
            for (const cv::Rect& f : found) addNew(f + cv::Point(around.x, around.y), faces.size());
        }
        if (minSide <= std::min(frame.width, frame.height)) {
            std::vector<cv::Rect> found;
            impl_->face.detectMultiScale(equalised, found, s.scaleFactor, s.minNeighbours, 0,
                                         cv::Size(minSide, minSide));
            const size_t aroundTracked = faces.size();
            for (const cv::Rect& f : found) addNew(f, aroundTracked);
        }
        std::sort(faces.begin(), faces.end(), Larger);
        if (static_cast<int>(faces.size()) > maxFaces * kMaxCandidatesPerFace)
            faces.resize(maxFaces * kMaxCandidatesPerFace);
        // Check k uses cascade set k % kParallelChecks.
        std::vector<std::optional<Detection>> checked(faces.size());
        std::atomic<bool> failed{false};
        cv::parallel_for_(
            cv::Range(0, kParallelChecks),
            [&](const cv::Range& sets) {
                for (int set = sets.start; set < sets.end; ++set) {
                    for (size_t i = set; i < faces.size(); i += kParallelChecks) {
                        try {
                            const cv::Rect f = faces[i] & whole;
                            checked[i] = impl_->checks[set].Check(grey, f, SeenBefore(f, seen));
                        } catch (const cv::Exception&) {
                            failed = true;
                        }
                    }
                }
            },
            kParallelChecks);
        if (failed) return {};
        for (const std::optional<Detection>& d : checked) {
            if (d && static_cast<int>(out.size()) < maxFaces) out.push_back(*d);
        }
    } catch (const cv::Exception&) {
        out.clear();  // treated as a frame without faces
    }
    return out;
}

}  // namespace platform::native_tracker
