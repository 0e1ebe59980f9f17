/*
 * Makes the records that content lists hold and gives them a picture. For filters the picture is
 * settled while the record is built, while other kinds get a blank texture that the store is asked
 * to fill.
 */
#include "library/content_records.h"

#include "backend/search/sticker3d_request_controller.h"
#include "backend/store/object3d_loading_tool.h"
#include "capture/filters/filter_preview.h"
#include "engine/core/asset.h"
#include "engine/gfx/texture2d.h"
#include "facetracking/catalogue/mask_data.h"
#include "backend/records/content_id.h"

RecordingContentPtr MakeRecord(RecordingContentType kind, std::string id, double lastUse) {
    auto record = std::make_shared<RecordingContent>();
    record->id = std::move(id);
    record->contentType = kind;
    record->lastUseTimestamp = lastUse;
    return record;
}

void GiveBlankPreview(RecordingContent& record, Backend::Sticker3DRequestController* client) {
    auto& texture = engine::AssetStore::Create<engine::Texture2D>(2, 2);
    // The record points at the texture before it has content; the store gets the same object, so
    // the record needs no later update.
    record.previewTexture = &texture;
    if (record.contentType == RecordingContentType::Filter) return;
    auto* store = Backend::Object3DLoadingTool::Instance();
    // An id that is not all digits, such as "12a", or a missing store leaves the preview blank.
    if (const auto id = ParseContentId(record.id); id && store)
        store->GetTexturePreviewById(*id, texture, record.contentType, client, nullptr);
}

void AppendFilterRecords(RecordingContentList& list) {
    for (auto& filter : CameraFiltersData::Instance().GetFilters()) {
        auto record = MakeRecord(RecordingContentType::Filter, filter.UniqueName);
        record->previewImage = filter.Preview();
        // Without a stored picture the tile shows the filter's look on a sample scene.
        if (!record->previewImage) record->previewTexture = CameraFilters::DrawnPreview(filter.UniqueName);
        record->additionalText = filter.PreviewName;
        list.push_back(std::move(record));
    }
}
