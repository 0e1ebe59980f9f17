/*
 * Plays the user's part in choosing a picture or video. PickMedia consumes the front of a queue
 * and answers its own callback, while SelectFromPicker bypasses the queue and raises an event.
 * Both copy the file in at once and post only the answer, so listeners hear of it from the main
 * thread queue. The queue and the busy flag live in per-run state.
 */
#include "platform/gallery/media_picker.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/main_thread_queue.h"
#include "engine/core/per_run.h"
#include "platform/android/android_call_log.h"
#include "platform/android/received_files.h"
#include "platform/gallery/image_properties.h"

namespace platform {
namespace {
using android::AndroidCallLog;

struct State {
    std::deque<std::filesystem::path> queue;
    bool busy = false;
};
engine::PerRun<State> state;

std::string Lower(std::string text) {
    // Taken as unsigned char because std::tolower is undefined for negative values.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}
}  // namespace

engine::StaticEvent<const std::string&, int> MediaPicker::ImageSelected{true};
engine::StaticEvent<const std::string&> MediaPicker::VideoSelected{true};

// Kinds are single bits, so PickMedia can test them against a mask. No extension here yields
// kMediaAudio.
int MediaPicker::KindOf(const std::filesystem::path& path) {
    const std::string ext = Lower(path.extension().string());
    if (ext == ".jpg" || ext == ".jpeg" || ext == ".png" || ext == ".heic" || ext == ".gif" || ext == ".webp")
        return kMediaImage;
    if (ext == ".mp4" || ext == ".webm" || ext == ".mov") return kMediaVideo;
    return 0;
}

void MediaPicker::Enqueue(std::filesystem::path path) { state->queue.push_back(std::move(path)); }
size_t MediaPicker::queued() { return state->queue.size(); }
bool MediaPicker::IsMediaPickerBusy() { return state->busy; }

void MediaPicker::PickMedia(int kinds, const std::string& title, PickCallback callback) {
    State& s = state.get();
    std::optional<std::filesystem::path> choice;
    if (!s.queue.empty()) {
        choice = s.queue.front();
        // The choice is used up even if it is turned down below, so the next pick gets the next
        // file.
        s.queue.pop_front();
    }
    std::string path;
    // A mismatch, such as an .mp4 (2) when only images (1) are asked for, leaves the path empty,
    // just as a cancelled pick does.
    if (choice && (KindOf(*choice) & kinds) == 0)
        engine::Log::Warning("media picker: " + choice->string() + " is not of a kind asked for");
    else if (choice)
        path = android::ReceivedFiles::ReceivePath(*choice).value_or("");
    AndroidCallLog::Record("MediaPicker", "PickMedia",
                           {{"kinds", std::to_string(kinds)}, {"title", title}, {"result", path.empty() ? "cancelled" : "picked"}});
    s.busy = true;
    engine::MainThreadQueue::Post([path, callback = std::move(callback)] {
        // Cleared before the callback, so a new pick started inside it stays marked busy.
        state->busy = false;
        if (callback) callback(path);
    });
}

void MediaPicker::SelectFromPicker(const std::filesystem::path& path) {
    const int kind = KindOf(path);
    // A file of unknown kind is refused without being copied.
    auto copy = kind ? android::ReceivedFiles::ReceivePath(path) : std::nullopt;
    AndroidCallLog::Record("MediaPicker", "selected", {{"result", copy ? "received" : "refused"}});
    if (!copy) return;
    // Read from the received copy, the same file the listeners are given.
    const int orientation = kind == kMediaImage ? GalleryImages::GetImageProperties(*copy).orientation : -1;
    engine::MainThreadQueue::Post([kind, orientation, path = *copy] {
        if (kind == kMediaImage)
            ImageSelected.RaiseIfExists(path, orientation);
        else
            VideoSelected.RaiseIfExists(path);
    });
}

}  // namespace platform
