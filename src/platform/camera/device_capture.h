#pragma once
// The phone's own camera screen, as the application asks it to take a picture: the named camera's
// current frame is written as a JPEG into <temporaryCache>/camera/<guid>.jpg and the answer, with
// its "file://" URI, comes in a later frame on the main thread. Without the camera permission, an
// unknown camera or a frame that never comes, the answer carries no URI and says why.
// RecordVideo does the same with a short MP4 of the camera's next frames (<guid>.mp4, no sound).

#include <functional>
#include <string>

namespace platform::camera {

struct CaptureAnswer {
    std::string message;  // what happened, for the log
    std::string result;   // "OK" or "FAILED"
    std::string uri;      // "file://..." when a picture was taken
};

class DeviceCapture {
public:
    static constexpr int kMostWaitFrames = 30;
    static constexpr int kVideoFrameRate = 15;
    static constexpr int kVideoFrames = 15;  // one second
    static void TakePicture(const std::string& deviceName, std::function<void(const CaptureAnswer&)> onDone);
    static void RecordVideo(const std::string& deviceName, std::function<void(const CaptureAnswer&)> onDone);
};

}  // namespace platform::camera
