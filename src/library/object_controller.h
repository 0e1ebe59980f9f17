#pragma once
// The camera screen's recently used content, in its least form: the items recorded as used, most
// recent first, one entry per kind and id. The content strip shows them once it exists.

#include <vector>

#include "engine/core/per_run.h"
#include "library/recording_content.h"

class ObjectController {
public:
    static void ForceAddModel(const RecordingContent& content) { Add(content, RecordingContentType::Object); }
    static void ForceAddMask(const RecordingContent& content) { Add(content, RecordingContentType::Mask); }
    static void ForceAddHead(const RecordingContent& content) { Add(content, RecordingContentType::AvatarHead); }
    static const std::vector<RecordingContent>& RecentlyUsed() { return recent.get(); }

private:
    static void Add(RecordingContent content, RecordingContentType type);
    static inline engine::PerRun<std::vector<RecordingContent>> recent;
};
