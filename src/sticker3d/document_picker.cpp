/*
 * Starts the Android picker and routes its one answer to the callbacks of the current pick. The
 * callbacks and the object handed to the platform live in one per-run record that PickDocument
 * fills, Cancel empties and the answer handlers take from. Handlers are moved out of the record
 * before they are called, because a handler may itself start the next pick.
 */
#include "sticker3d/document_picker.h"

#include <stdexcept>

#include "engine/core/per_run.h"
#include "engine/data/json.h"
#include "platform/android/activity.h"
#include "platform/android/document_picker.h"
#include "platform/android/android_string_callback.h"

namespace NativeDocumentPicker {
namespace {

struct Pending {
    DocumentPicker::FilesCallback onFilesSelected;
    DocumentPicker::ErrorCallback onError;
    std::unique_ptr<AndroidStringCallback> callback;
    // The callback before it: a new pick may start from inside its answer.
    std::unique_ptr<AndroidStringCallback> retired;
};
const engine::PerRun<Pending> pending;

}  // namespace

std::vector<std::string> DocumentPicker::MimeTypes(DocumentPickerType type) {
    switch (type) {
        case DocumentPickerType::Gltf:
            return {"image/png",         "image/jpeg",          "text/plain",           "model/x3d+binary",
                    "application/octet-stream", "application/x-binary", "application/macbinary"};
        case DocumentPickerType::Image: return {"image/png", "image/jpeg"};
        case DocumentPickerType::None: return {""};
    }
    // Reached for a value cast from outside the enumerators, since each named one returns above.
    throw std::out_of_range("type");
}

void DocumentPicker::PickDocument(DocumentPickerType type, FilesCallback onFilesSelected, ErrorCallback onError,
                                  bool /*allowMultiple: the picker always lets the user choose several*/) {
    // Comes first because it can throw: a bad type then leaves the earlier pick and its callbacks
    // as they were.
    std::vector<std::string> mimes = MimeTypes(type);
    Pending& p = pending.get();
    if (p.callback) platform::android::DocumentPicker::Cancel(*p.callback);
    p.onFilesSelected = std::move(onFilesSelected);
    p.onError = std::move(onError);
    // Keeps the previous callback object alive while its own lambda may still be running. If pick
    // B's answer starts pick C, B moves here and is destroyed at the pick after C; assigning over
    // it directly would destroy the running lambda.
    p.retired = std::move(p.callback);
    // Answers once: the callback object is replaced by the next pick.
    p.callback = std::make_unique<AndroidStringCallback>(
        [](const std::string& text) { SuccessCallbackHandler(text); },
        [](const std::string& text) {
            // Taken into a local before the call, so callbacks stored by a pick started inside the
            // handler are not cleared afterwards.
            auto onError = std::move(pending.get().onError);
            pending.get().onFilesSelected = nullptr;
            if (onError) onError(text);
        });
    platform::android::DocumentPicker::openDocumentPicker(*p.callback, platform::android::Activity::Current(),
                                                          mimes);
}

void DocumentPicker::Cancel() {
    Pending& p = pending.get();
    // The callback object itself stays until the next pick; an answer that still arrives finds
    // empty handlers and does nothing.
    if (p.callback) platform::android::DocumentPicker::Cancel(*p.callback);
    p.onFilesSelected = nullptr;
    p.onError = nullptr;
}

void DocumentPicker::SuccessCallbackHandler(const std::string& json) {
    Pending& p = pending.get();
    auto onFiles = std::move(p.onFilesSelected);
    auto onError = std::move(p.onError);
    // A moved-from std::function has an unspecified state, so both are emptied explicitly; a
    // second answer then finds no handler.
    p.onFilesSelected = nullptr;
    p.onError = nullptr;
    auto result = engine::json::FromJson<AndroidResultFiles>(json);
    if (result && !result->files.empty()) {
        if (onFiles) onFiles(result->files);
    } else if (onError) {
        onError(json);
    }
}

}  // namespace NativeDocumentPicker
