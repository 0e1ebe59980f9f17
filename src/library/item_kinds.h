#pragma once
// The kinds of service items as the library reads them: `type` and `component_type` compared in
// lower case, what the camera screen calls each kind, whether an item is in the local content store,
// and the camera screen's selection event for a kind.

#include <optional>
#include <string>
#include <string_view>

#include "backend/records/content_records.h"
#include "backend/records/recording_content.h"

namespace Library {

std::string LowerKind(std::string_view text);

// "head", "body", "morph", "hair", "makeup", "full_avatar", "avatar_animation", else none.
Backend::AvatarData::AvatarComponent ComponentOf(std::string_view componentType);

// Object for "media_3d", Mask for "mask", the avatar kinds for "avatar" with a head, body, hair or
// animation component; nothing for other items.
std::optional<RecordingContentType> ContentTypeOf(const Backend::BaseContent& item);

// Whether the item is in the local content store: its model, its mask, or its avatar component's
// files; never for morphs, makeup, full avatars and other kinds.
bool IsStored(const Backend::BaseContent& item);

// Raises the camera screen's selection event of the content's kind, when it has listeners; false
// for a kind without one.
bool RaiseSelected(const RecordingContent& content);

// An animated image whose small renditions the service has not made yet: its status is neither
// "active" nor "thumbnails_ready".
bool IsStillProcessing(const Backend::Image& image);

}  // namespace Library
