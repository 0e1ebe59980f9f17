#pragma once
// com.velmorant.camera.DocumentPicker on the simulated phone: the system's document chooser,
// answered from a queue the test or scenario fills (the user's choice). One request is pending at a
// time (a new one replaces it); it is answered on the main thread in a later frame once an answer
// is queued, and waits while none is.
//
// Each chosen file is copied (regular files only, at most ReceivedFiles' cap, temporary name then
// rename) to <temporaryCache>/picked/<guid>/<its own name>, so the copy keeps the name the user
// sees; a refused file is left out (logged). The answer is {"files":["<copy>",...]}.

#include <cstdint>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/android/activity.h"
#include "platform/android/string_callback.h"

namespace platform::android {

class DocumentPicker {
public:
    static constexpr const char* kClass = "com.velmorant.camera.DocumentPicker";

    // The callback must outlive the answer or be cancelled with Cancel.
    static void openDocumentPicker(StringCallback& callback, Activity& activity, const std::vector<std::string>& mimes);
    static void Cancel(const StringCallback& callback);

    // The next answer: these files chosen (none: the empty answer), an error text, or a raw text.
    static void EnqueueFiles(std::vector<std::filesystem::path> files);
    static void EnqueueError(std::string text);
    static void EnqueueRaw(std::string text);

    static bool pending();
    static std::filesystem::path folder();  // <temporaryCache>/picked
    // Per-file cap of the copies (ReceivedFiles' default).
    static int64_t maxBytes();
};

}  // namespace platform::android
