#include "library/object_controller.h"

#include <algorithm>

void ObjectController::Add(RecordingContent content, RecordingContentType type) {
    content.contentType = type;
    auto& list = recent.get();
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const RecordingContent& c) { return c.contentType == type && c.id == content.id; }),
               list.end());
    list.insert(list.begin(), std::move(content));
}
