#pragma once
// Downloads of a URL into a file outside the application's frames, as a phone's background
// download service runs them: each on its own thread with its own libcurl easy handle (http and
// https only), whatever the frames or a pause do. The body goes to a temporary file beside the
// target, renamed into place when complete and removed on failure or stop. What the application
// sees (status, progress, error) is taken over from the thread once per frame.
//
//   auto download = platform::BackgroundDownload::Start(url, folder / "pack.zip");
//   co_await engine::WaitUntil{[download] { return download->status() != platform::DownloadStatus::Running; }};
//
// The device profile's "downloadFaults" ([{"urlContains": "Avatars.zip", "failTimes": 2}]) makes
// the next failTimes downloads whose URL contains the text fail as a broken connection would.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/json_fields.h"

namespace platform {

struct DownloadFault {
    std::string urlContains;
    int32_t failTimes = 0;
    ENGINE_FIELDS(DownloadFault, urlContains, failTimes)
};

enum class DownloadStatus { Running, Done, Failed };

class BackgroundDownload {
public:
    using Ptr = std::shared_ptr<BackgroundDownload>;
    struct Shared;  // what the thread and the main thread share

    // Starts at once. A URL that is not http or https, or a target without a folder that can be
    // made, fails in the next poll with the reason.
    static Ptr Start(std::string url, std::filesystem::path path);
    // Stops every running download (each temporary file removed) and waits for their threads.
    static void StopAll();
    // For this run; entries with an empty text or no failures are ignored.
    static void ConfigureFaults(std::vector<DownloadFault> faults);

    DownloadStatus status() const { return status_; }
    float progress() const { return progress_; }  // 0..1; 0 while the size is unknown
    const std::string& error() const { return error_; }
    const std::string& url() const { return url_; }
    const std::filesystem::path& path() const { return path_; }

    // Stops the download when running (temporary file removed, status Failed "stopped") and lets
    // the handle go from the per-frame poll. Harmless twice.
    void Dispose();

    // Takes over the thread's state; the per-frame hook calls it.
    void Poll();

    BackgroundDownload(std::string url, std::filesystem::path path, std::shared_ptr<Shared> shared);
    ~BackgroundDownload();

private:
    std::string url_;
    std::filesystem::path path_;
    std::shared_ptr<Shared> shared_;
    DownloadStatus status_ = DownloadStatus::Running;
    float progress_ = 0;
    std::string error_;
};

}  // namespace platform
