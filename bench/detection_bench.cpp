// Face detection on a 1280 x 720 frame with four faces 53 to 66 px wide. BM_DetectFaces is the face
// tracker's detector mode through the library's entry points (the frame copied upright, candidates,
// their confirmation, eyes and mouth; the whole frame searched down to the smallest faces every fourth
// frame, around the tracked faces in between); its baseline, BM_DetectFacesBareCascade, is OpenCV's bare
// detectMultiScale as the detector calls it: its default face cascade and parameters (scale 1.1, three
// neighbours, faces from 36 px, 5% of 720) on the histogram-equalised frame its cascade sees.
// The argument is OpenCV's thread count (0: its default); it applies to the library too, which runs on
// the same OpenCV.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>
#include <string>
#include <vector>

#include "platform/facetracker/face_tracker_abi.h"
#include "platform/facetracker/face_tracker_library.h"
#include "support/face_pictures.h"
#include "support/temp_folder.h"

namespace {
namespace fs = std::filesystem;

// Sets OpenCV's threads for one benchmark run and restores its default afterwards.
struct OpenCvThreads {
    explicit OpenCvThreads(int64_t count) { cv::setNumThreads(count > 0 ? static_cast<int>(count) : -1); }
    ~OpenCvThreads() { cv::setNumThreads(-1); }
};

const testing_support::FacePicture& FourFaces() {
    static const testing_support::FacePicture picture = [] {
        for (testing_support::FacePicture& p : testing_support::FacePictureSet())
            if (p.name == "four faces") return std::move(p);
        return testing_support::FacePicture{};
    }();
    return picture;
}

void BM_DetectFaces(benchmark::State& state) {
    const OpenCvThreads threads(state.range(0));
    const testing_support::FacePicture& picture = FourFaces();
    std::unique_ptr<platform::FaceTrackerLibrary> library = platform::FaceTrackerLibrary::Load("VisageVision");
    if (!library->loaded()) {
        state.SkipWithError(library->error().c_str());
        return;
    }
    const fs::path config = testing_support::MakeTempFolder("detection-bench") / "detector.cfg";
    std::ofstream(config) << R"({"mode": "detector"})";
    library->InitTracker(config.c_str(), 4);
    std::vector<uint8_t> grey = picture.GreyBottomFirst();
    auto frame = [&] {
        library->ProcessFrame(grey.data(), picture.width(), picture.height(), platform::facetracker::kFrameFormatR8, 0);
        library->Track();
    };
    frame();
    std::array<int, 4> status{};
    library->GetTrackerStatus(status.data());
    const auto tracked = std::count(status.begin(), status.end(), platform::facetracker::kStatusTracked);
    if (tracked != static_cast<long>(picture.faces.size())) {
        state.SkipWithError(("tracked " + std::to_string(tracked) + " of " + std::to_string(picture.faces.size()) +
                             " faces")
                                .c_str());
    } else {
        for (auto _ : state) frame();
        state.counters["faces"] = static_cast<double>(tracked);
    }
    library->ReleaseTracker();
    fs::remove(config);
}
BENCHMARK(BM_DetectFaces)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_DetectFacesBareCascade(benchmark::State& state) {
    const OpenCvThreads threads(state.range(0));
    const testing_support::FacePicture& picture = FourFaces();
    cv::CascadeClassifier cascade;
    if (!cascade.load("/usr/share/opencv4/haarcascades/haarcascade_frontalface_alt2.xml")) {
        state.SkipWithError("frontal-face cascade not found");
        return;
    }
    std::vector<uint8_t> bottomFirst = picture.GreyBottomFirst();
    cv::Mat upright, equalised;
    cv::flip(cv::Mat(picture.height(), picture.width(), CV_8UC1, bottomFirst.data()), upright, 0);
    cv::equalizeHist(upright, equalised);
    std::vector<cv::Rect> faces;
    for (auto _ : state) {
        cascade.detectMultiScale(equalised, faces, 1.1, 3, 0, cv::Size(36, 36));
        benchmark::DoNotOptimize(faces.data());
    }
    state.counters["faces"] = static_cast<double>(faces.size());
}
BENCHMARK(BM_DetectFacesBareCascade)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
