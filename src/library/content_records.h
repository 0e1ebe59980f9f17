#pragma once
// Records the store and the strip make: blank previews the local content store fills, and the
// filter catalogue's records.

#include <cstdint>
#include <string>

#include "backend/records/recording_content.h"

namespace Backend {
class Sticker3DRequestController;
}

RecordingContentPtr MakeRecord(RecordingContentType kind, std::string id, double lastUse = 0);
// A blank 2 x 2 preview texture; for anything but filters with a decimal id the local content store
// is asked to fill it (through `client` when the preview is not stored).
void GiveBlankPreview(RecordingContent& record, Backend::Sticker3DRequestController* client);
// One record per catalogue filter, in catalogue order, with its preview sprite and caption.
void AppendFilterRecords(RecordingContentList& list);
