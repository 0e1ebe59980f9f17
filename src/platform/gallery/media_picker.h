#pragma once
// The gallery plug-in's media picker. The user's choices wait in a queue (tests, the scenario verb
// `pick FILE`); PickMedia answers in a later frame with the next one, copied in as a received file
// (see ReceivedFiles), or with an empty path when the queue is empty (the user cancelled) or the
// choice is not of a kind asked for or is refused. The picker's own selection events
// (`ImageSelected` with the orientation code, `VideoSelected`) are raised by SelectFromPicker.
// Every call is recorded in the Android call log. Main thread only.

#include <deque>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/core/event.h"

namespace platform {

enum MediaKind : int { kMediaImage = 1, kMediaVideo = 2, kMediaAudio = 4 };

class MediaPicker {
public:
    using PickCallback = std::function<void(const std::string& path)>;

    // The kind of a file by its lower-cased extension: 0 when none.
    static int KindOf(const std::filesystem::path& path);

    static void Enqueue(std::filesystem::path path);
    static size_t queued();
    static void PickMedia(int kinds, const std::string& title, PickCallback callback);
    static bool IsMediaPickerBusy();

    // The picker plug-in hands over a medium: copied in, then ImageSelected(path, orientation code
    // of GalleryImages) or VideoSelected(path) in a later frame; nothing for a refused file.
    static void SelectFromPicker(const std::filesystem::path& path);
    static engine::StaticEvent<const std::string&, int> ImageSelected;
    static engine::StaticEvent<const std::string&> VideoSelected;
};

}  // namespace platform
