/*
 * Pairs one waiting callback with a queue of prepared answers, whichever comes first. Requests and
 * enqueued answers both end in Deliver, which posts a main-thread task once a callback and an
 * answer are present. That task takes the oldest answer, copies the files if it names any, and
 * calls back. The request number ties a posted task to the request it was posted for, so a
 * replaced or cancelled one isn't answered by it.
 */
#include "platform/android/document_picker.h"

#include <nlohmann/json.hpp>
#include <system_error>
#include <variant>

#include "engine/core/guid.h"
#include "engine/core/log.h"
#include "engine/core/main_thread_queue.h"
#include "engine/core/per_run.h"
#include "engine/data/files.h"
#include "engine/data/paths.h"
#include "platform/android/android_call_log.h"
#include "platform/android/received_files.h"

namespace platform::android {
namespace fs = std::filesystem;
namespace {

struct Files {
    std::vector<fs::path> paths;
};
struct Error {
    std::string text;
};
struct Raw {
    std::string text;
};
using Answer = std::variant<Files, Error, Raw>;

struct State {
    StringCallback* callback = nullptr;
    uint64_t request = 0;  // grows with every request
    // True while a task sits in the main-thread queue; it keeps several enqueued answers from
    // posting several tasks for one request.
    bool posted = false;
    std::deque<Answer> answers;
};
const engine::PerRun<State> state;

// The copies of the chosen files, each in a folder of its own under folder().
std::string Copies(const std::vector<fs::path>& paths) {
    nlohmann::json files = nlohmann::json::array();
    for (const auto& path : paths) {
        const fs::path name = path.filename();
        std::string why;
        std::error_code ec;
        // A new guid folder per file lets two chosen files with the same name keep it without
        // colliding.
        const fs::path target = DocumentPicker::folder() / engine::NewGuid() / name;
        fs::create_directories(target.parent_path(), ec);
        // The order matters: an empty name or a folder that could not be made skips the copy,
        // leaving `why` empty, and the warning then falls back to the error code's message or "no
        // file name".
        if (name.empty() || ec ||
            !engine::files::CopyRegularFile(path, target, static_cast<uint64_t>(DocumentPicker::maxBytes()), &why)) {
            engine::Log::Warning("Document picker: left out " + path.string() + ": " +
                                 (why.empty() ? ec ? ec.message() : "no file name" : why));
            fs::remove(target.parent_path(), ec);
            continue;
        }
        files.push_back(target.string());
    }
    return nlohmann::json{{"files", files}}.dump();
}

void Deliver() {
    State& s = state.get();
    if (s.posted || !s.callback || s.answers.empty()) return;
    s.posted = true;
    const uint64_t request = s.request;
    engine::MainThreadQueue::Post([request] {
        State& s = state.get();
        s.posted = false;
        // The request may have been replaced or cancelled since the post. Its answer stays queued,
        // and Deliver posts again if a newer callback is waiting, so that one is answered by a
        // later task.
        if (s.request != request || !s.callback || s.answers.empty()) return Deliver();
        Answer answer = std::move(s.answers.front());
        s.answers.pop_front();
        StringCallback* callback = s.callback;
        // Cleared before the callback runs, so the callback may open the picker again without its
        // new request being wiped afterwards.
        s.callback = nullptr;
        if (auto* files = std::get_if<Files>(&answer)) {
            std::string text = Copies(files->paths);
            // Counts the copies made, not the files chosen: three chosen with one refused records
            // "2".
            AndroidCallLog::Record(DocumentPicker::kClass, "openDocumentPicker.answer",
                                   {{"files", std::to_string(nlohmann::json::parse(text)["files"].size())}});
            callback->onSuccess(text);
        } else if (auto* error = std::get_if<Error>(&answer)) {
            AndroidCallLog::Record(DocumentPicker::kClass, "openDocumentPicker.answer", {{"error", error->text}});
            callback->onError(error->text);
        } else {
            AndroidCallLog::Record(DocumentPicker::kClass, "openDocumentPicker.answer", {{"raw", "text"}});
            callback->onSuccess(std::get<Raw>(answer).text);
        }
    });
}

}  // namespace

void DocumentPicker::openDocumentPicker(StringCallback& callback, Activity&, const std::vector<std::string>& mimes) {
    std::string list;
    for (const auto& mime : mimes) list += (list.empty() ? "" : ",") + mime;
    AndroidCallLog::Record(kClass, "openDocumentPicker", {{"mimes", list}});
    State& s = state.get();
    s.callback = &callback;
    // Outdates a task already posted for the request this one replaces.
    ++s.request;
    Deliver();
}

void DocumentPicker::Cancel(const StringCallback& callback) {
    State& s = state.get();
    // A callback that is no longer the pending one is ignored, so a late Cancel can't drop
    // somebody else's request.
    if (s.callback == &callback) {
        s.callback = nullptr;
        ++s.request;
    }
}

void DocumentPicker::EnqueueFiles(std::vector<fs::path> files) {
    state.get().answers.push_back(Files{std::move(files)});
    Deliver();
}

void DocumentPicker::EnqueueError(std::string text) {
    state.get().answers.push_back(Error{std::move(text)});
    Deliver();
}

void DocumentPicker::EnqueueRaw(std::string text) {
    state.get().answers.push_back(Raw{std::move(text)});
    Deliver();
}

bool DocumentPicker::pending() { return state.get().callback != nullptr; }

fs::path DocumentPicker::folder() { return engine::Paths::temporaryCachePath() / "picked"; }

int64_t DocumentPicker::maxBytes() { return ReceivedFiles::kDefaultMaxBytes; }

}  // namespace platform::android
