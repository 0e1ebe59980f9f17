/*
 * Runs each accepted download on its own thread and publishes its outcome to a handle read on the
 * main thread. Start makes a Shared block owned by both the handle and the worker; Run streams the
 * body through the curl callbacks into a temporary file, then settles the result under the block's
 * mutex. A hook in the engine's input phase calls PollAll, which joins finished threads and copies
 * each block into its handle. Stopping is cooperative: a flag is raised, and the worker sees it in
 * its progress callback or just before the rename.
 */
#include "platform/download/background_download.h"

#include "engine/net/curl_library.h"
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <thread>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/per_run.h"
#include "engine/data/content_limits.h"

namespace platform {
namespace fs = std::filesystem;

// status and finished are separate on purpose: Dispose can set the status to Failed while the
// thread is still winding down, and finished alone says that it may be joined. stop is atomic so
// that OnProgress can read it without the lock.
struct BackgroundDownload::Shared {
    std::mutex mutex;
    std::atomic<bool> stop{false};
    bool finished = false;
    DownloadStatus status = DownloadStatus::Running;
    float progress = 0;
    std::string error;

    // Settles a download that ends before a transfer begins: one refused in Start, or one whose
    // temporary file cannot be opened.
    void Finish(DownloadStatus result, std::string why) {
        std::lock_guard lock(mutex);
        status = result;
        if (result == DownloadStatus::Done) progress = 1;
        error = std::move(why);
        finished = true;
    }
};

namespace {

struct Worker {
    std::shared_ptr<BackgroundDownload::Shared> shared;
    std::thread thread;
};

struct Registry {
    std::vector<std::weak_ptr<BackgroundDownload>> handles;
    std::vector<Worker> workers;
    std::vector<DownloadFault> faults;
    std::weak_ptr<int> hookAlive;
    engine::Engine* engine = nullptr;

    // All flags go up before the first join, so the threads wind down together and the wait is
    // about that of the slowest, not the sum. Joining first also matters because destroying a
    // joinable std::thread ends the process.
    void StopAll() {
        for (Worker& w : workers) w.shared->stop = true;
        for (Worker& w : workers)
            if (w.thread.joinable()) w.thread.join();
        workers.clear();
    }
    ~Registry() { StopAll(); }
};
engine::PerRun<Registry> registry;

void PollAll() {
    Registry& r = registry.get();
    std::erase_if(r.workers, [](Worker& w) {
        bool finished;
        {
            std::lock_guard lock(w.shared->mutex);
            finished = w.shared->finished;
        }
        // Setting finished is the worker's last act, so this join waits for little more than the
        // thread's return and does not hold up the frame.
        if (finished && w.thread.joinable()) w.thread.join();
        return finished;
    });
    auto handles = r.handles;  // a poll's reader may start another download
    for (auto& weak : handles)
        if (auto handle = weak.lock()) handle->Poll();
    std::erase_if(r.handles, [](const auto& weak) { return weak.expired(); });
}

// The hook's lambda owns the token, so an expired hookAlive means the engine has dropped the hook.
// It is then added again, as it is when another engine has become current; otherwise repeated
// calls add nothing.
void EnsureHook(Registry& r) {
    engine::Engine* current = engine::Engine::Current();
    if (!current || (!r.hookAlive.expired() && r.engine == current)) return;
    auto alive = std::make_shared<int>(0);
    r.hookAlive = alive;
    r.engine = current;
    current->AddPhaseHook(engine::FramePhase::Input, [alive] { PollAll(); });
}

bool IsHttpUrl(const std::string& url) {
    std::string head = url.substr(0, 8);
    std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return std::tolower(c); });
    return head.starts_with("http://") || head.starts_with("https://");
}

// Uses up one failure of the first matching entry that has some left: with failTimes 2, two
// matching downloads fail and the third goes through.
bool TakeFault(Registry& r, const std::string& url) {
    for (DownloadFault& f : r.faults) {
        if (f.failTimes > 0 && url.find(f.urlContains) != std::string::npos) {
            --f.failTimes;
            return true;
        }
    }
    return false;
}

// Staying in the target's folder keeps the later rename within one file system. The process id and
// the counter keep names apart, as in "pack.zip.part-41-0"; the counter is atomic because worker
// threads call this.
fs::path TemporaryBeside(const fs::path& path) {
    static std::atomic<unsigned> counter{0};
    fs::path temp = path;
    temp += ".part-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
    return temp;
}

struct Transfer {
    BackgroundDownload::Shared* shared;
    FILE* file;
    int64_t written = 0;
    int64_t limit = 0;
    bool overLimit = false;
};

// Returning less than was offered makes libcurl abort. With a limit of 1000 and 900 written, a
// block of 200 is refused whole, and overLimit lets Run tell this from a failed write. The count
// also covers bodies whose size was not announced.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    if (t->written + static_cast<int64_t>(bytes) > t->limit) {
        t->overLimit = true;
        return 0;
    }
    if (std::fwrite(data, 1, bytes, t->file) != bytes) return 0;
    t->written += static_cast<int64_t>(bytes);
    return bytes;
}

int OnProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    // A non-zero answer aborts the transfer; this is how a stop reaches a running download.
    if (t->shared->stop) return 1;
    if (total > 0) {
        std::lock_guard lock(t->shared->mutex);
        t->shared->progress = std::clamp(static_cast<float>(now) / static_cast<float>(total), 0.0f, 1.0f);
    }
    return 0;
}

void Run(std::string url, fs::path path, std::shared_ptr<BackgroundDownload::Shared> shared) {
    std::error_code ec;
    const fs::path temp = TemporaryBeside(path);
    // The "x" mode fails if the file already exists, so another file is never overwritten.
    FILE* file = std::fopen(temp.c_str(), "wbx");
    if (!file) {
        shared->Finish(DownloadStatus::Failed, "cannot write '" + temp.string() + "'");
        return;
    }
    Transfer t{shared.get(), file, 0, engine::contentLimits().maxArchiveAnswerBytes};
    char curlError[CURL_ERROR_SIZE] = {};
    std::string unavailable;
    CURL* h = engine::curl::Load(&unavailable) ? engine::curl::curl_easy_init() : nullptr;
    // Stays in place when no handle could be made, so that case is reported as a failure too.
    CURLcode code = CURLE_FAILED_INIT;
    long status = 0;
    if (h) {
        engine::curl::curl_easy_setopt(h, CURLOPT_URL, url.c_str());
        // Keeps libcurl from using signals for its timeouts, which does not suit a process with
        // several threads.
        engine::curl::curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
        engine::curl::curl_easy_setopt(h, CURLOPT_ERRORBUFFER, curlError);
        engine::curl::curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
        engine::curl::curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        engine::curl::curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
        engine::curl::curl_easy_setopt(h, CURLOPT_MAXREDIRS, 5L);
        engine::curl::curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, 30L);
        // A transfer that moves nothing for a minute is broken.
        engine::curl::curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
        engine::curl::curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, 60L);
        engine::curl::curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.limit));
        engine::curl::curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &OnBody);
        engine::curl::curl_easy_setopt(h, CURLOPT_WRITEDATA, &t);
        engine::curl::curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &OnProgress);
        engine::curl::curl_easy_setopt(h, CURLOPT_XFERINFODATA, &t);
        // Progress reports are off by default; without this OnProgress would not run and a stop
        // would go unnoticed during the transfer.
        engine::curl::curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
        code = engine::curl::curl_easy_perform(h);
        engine::curl::curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
        engine::curl::curl_easy_cleanup(h);
    }
    // fsync covers only what stdio has already handed to the system, hence the flush first. Both
    // come before the rename, so the target's name does not appear ahead of its data.
    const bool flushed = std::fflush(file) == 0 && ::fsync(::fileno(file)) == 0;
    const bool closed = std::fclose(file) == 0;

    std::string error;
    // The earliest cause wins. An HTTP error such as 404 counts as a success for curl here, with
    // the error page as the body, so the status is checked separately.
    if (!unavailable.empty()) {
        error = unavailable;
    } else if (code != CURLE_OK) {
        error = t.overLimit || code == CURLE_FILESIZE_EXCEEDED
                    ? "the download is larger than the limit of " + std::to_string(t.limit) + " bytes"
                    : (curlError[0] ? curlError : engine::curl::curl_easy_strerror(code));
    } else if (status >= 400) {
        error = "HTTP " + std::to_string(status);
    } else if (!flushed || !closed) {
        error = "cannot write '" + temp.string() + "'";
    }
    // Under the lock, so a download stopped by Dispose is never renamed into place afterwards.
    std::lock_guard lock(shared->mutex);
    // Replaces curl's message about the aborted callback, so a stopped download gives the same
    // reason that Dispose writes.
    if (shared->stop) error = "stopped";
    if (error.empty() && ::rename(temp.c_str(), path.c_str()) != 0)
        error = "cannot move the download to '" + path.string() + "'";
    if (!error.empty()) fs::remove(temp, ec);
    shared->status = error.empty() ? DownloadStatus::Done : DownloadStatus::Failed;
    if (error.empty()) shared->progress = 1;
    shared->error = std::move(error);
    shared->finished = true;
}

}  // namespace

BackgroundDownload::BackgroundDownload(std::string url, fs::path path, std::shared_ptr<Shared> shared)
    : url_(std::move(url)), path_(std::move(path)), shared_(std::move(shared)) {}

// Letting the last handle go does not stop the transfer: the worker has its own reference to
// Shared and still moves the file into place.
BackgroundDownload::~BackgroundDownload() = default;

BackgroundDownload::Ptr BackgroundDownload::Start(std::string url, fs::path path) {
    static std::once_flag once;
    std::call_once(once, [] {
        // Global initialisation has to be done before a worker uses curl. A failed load is passed
        // over here because Run loads again and reports the reason.
        if (engine::curl::Load(nullptr)) engine::curl::curl_global_init(CURL_GLOBAL_DEFAULT);
    });
    Registry& r = registry.get();
    EnsureHook(r);
    auto shared = std::make_shared<Shared>();
    auto handle = std::make_shared<BackgroundDownload>(url, path, shared);
    // Registered before the checks, so a refused download also returns as Running and turns Failed
    // at the next poll.
    r.handles.push_back(handle);
    auto folderReady = [&path] {
        std::error_code ec;
        if (path.empty() || !path.has_filename()) return false;
        if (!path.parent_path().empty()) fs::create_directories(path.parent_path(), ec);
        return !ec;
    };
    // The order matters: a bad URL creates no folder, and a simulated fault is used up only by a
    // download that would otherwise have started.
    if (!IsHttpUrl(url)) {
        shared->Finish(DownloadStatus::Failed, "not an http or https URL");
    } else if (!folderReady()) {
        shared->Finish(DownloadStatus::Failed, "cannot make the folder of '" + path.string() + "'");
    } else if (TakeFault(r, url)) {
        shared->Finish(DownloadStatus::Failed, "Connection failed (simulated)");
    } else {
        r.workers.push_back({shared, std::thread(Run, std::move(url), std::move(path), shared)});
    }
    return handle;
}

void BackgroundDownload::StopAll() {
    // The threads are joined first, so the polls below carry each download's final state to its
    // handle without waiting for a frame.
    registry->StopAll();
    for (auto& weak : registry->handles)
        if (auto handle = weak.lock()) handle->Poll();
}

void BackgroundDownload::ConfigureFaults(std::vector<DownloadFault> faults) {
    // An empty text would be found in every URL.
    std::erase_if(faults, [](const DownloadFault& f) { return f.urlContains.empty() || f.failTimes <= 0; });
    registry->faults = std::move(faults);
}

void BackgroundDownload::Dispose() {
    {
        // Run holds this lock from its stop check through the rename, so either the file is
        // already in place and the result stands, or the rename will not happen. The thread is not
        // waited for; PollAll joins it later.
        std::lock_guard lock(shared_->mutex);
        shared_->stop = true;
        if (!shared_->finished) {
            shared_->status = DownloadStatus::Failed;
            shared_->error = "stopped";
        }
    }
    // The handle leaves the per-frame poll below, so the final state has to be taken over now.
    Poll();
    std::erase_if(registry->handles, [this](const auto& weak) {
        auto handle = weak.lock();
        return !handle || handle.get() == this;
    });
}

// Copying under the lock lets the accessors read without one, and their values hold still between
// polls.
void BackgroundDownload::Poll() {
    std::lock_guard lock(shared_->mutex);
    status_ = shared_->status;
    progress_ = shared_->progress;
    error_ = shared_->error;
}

}  // namespace platform
