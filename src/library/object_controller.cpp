/*
 * Fills the recently-used lists at start and keeps them and their Prefs copies up to date as
 * content is used. Initialize runs LoadObjects, which for each kind tries the stored list, then
 * the keyed folders, then the defaults, and afterwards sorts, hands out blank previews and raises
 * allLoaded. Later uses arrive through the selection events or the static ForceAdd calls and meet
 * in RecordUse, which changes the list, raises listUpdated and saves. ListFor and StoredKeyFor tie
 * a kind to its list and its Prefs key and have to cover the same kinds.
 */
#include "library/object_controller.h"

#include <algorithm>
#include <filesystem>

#include "backend/search/sticker3d_request_controller.h"
#include "backend/store/object3d_loading_tool.h"
#include "engine/core/asset.h"
#include "engine/core/log.h"
#include "engine/data/file_listing.h"
#include "engine/data/prefs.h"
#include "engine/gfx/texture2d.h"
#include "facetracking/catalogue/mask_data.h"
#include "backend/records/content_id.h"
#include "library/content_records.h"
#include "backend/store/last_use.h"
#include "library/stored_content_list.h"
#include "hub/complex_recording_controller.h"

namespace {
using Kind = RecordingContentType;
namespace fs = std::filesystem;

// The folder a kind's items live in; none for kinds without one.
std::optional<fs::path> FolderFor(Kind kind) {
    // Without a store instance no kind has a folder, not even the avatar kinds whose directories
    // come from static calls. CheckOldData and LoadDefault then add nothing.
    auto* store = Backend::Object3DLoadingTool::Instance();
    if (!store) return std::nullopt;
    switch (kind) {
        case Kind::Mask: return store->MasksPersistentPath();
        case Kind::Object: return store->ObjectsPersistentPath();
        case Kind::AvatarBody: return Backend::Object3DLoadingTool::GetAvatarBodiesDirectory();
        case Kind::AvatarHead: return Backend::Object3DLoadingTool::GetAvatarHeadsDirectory();
        case Kind::AvatarAnimation: return Backend::Object3DLoadingTool::GetAvatarAnimationsDirectory();
        default: return std::nullopt;
    }
}

bool Contains(const RecordingContentList& list, std::string_view id) {
    return std::any_of(list.begin(), list.end(), [&](const RecordingContentPtr& r) { return r && r->id == id; });
}

void SortByLastUse(RecordingContentList& list) {
    // A stable sort keeps records with equal times in load order, which matters for defaults
    // without a last-use key, since they all carry time 0. The comparison dereferences both
    // records, so the list must hold no null entries.
    std::stable_sort(list.begin(), list.end(), [](const RecordingContentPtr& a, const RecordingContentPtr& b) {
        return a->lastUseTimestamp > b->lastUseTimestamp;
    });
}
}  // namespace

void ObjectController::Awake() {
    if (!instance) instance = this;
}

// Never unsubscribed: the events drop listeners whose object is gone.
void ObjectController::Start() {
    using CRC = ComplexRecordingController;
    // Only mask and model choices are subscribed here. A head's use comes in through ForceAddHead
    // or a direct call of HeadPickedHandler.
    if (auto* e = CRC::MaskSelectedForSpawn.get()) e->Add(this, &ObjectController::MaskPickedHandler);
    if (auto* e = CRC::ModelSelectedForSpawn.get()) e->Add(this, &ObjectController::ModelPickedHandler);
}

void ObjectController::Initialize() {
    LoadObjects();
    SortObjects();
}

void ObjectController::LoadObjects() {
    for (Kind kind : {Kind::Object, Kind::Mask, Kind::Filter, Kind::AvatarBody, Kind::AvatarHead,
                      Kind::AvatarAnimation})
        LoadObjectsByType(kind);
    // Sorted before the log lines and allLoaded, so the first model, mask or head is the most
    // recent one and listeners find the lists in order. Filters, bodies and animations keep their
    // load order.
    SortObjects();
    LoadTexturesByType(Kind::Object, LastUsedModels);
    LoadTexturesByType(Kind::Mask, LastUsedMasks);
    for (Kind kind : {Kind::Object, Kind::Mask, Kind::Filter, Kind::AvatarHead}) {
        // Dereferenced without a check because each kind in this loop has a list in ListFor; a
        // kind added to the loop needs one too.
        const auto& list = *ListFor(kind);
        engine::Log::Info(std::string("Recently used ") + StoredKeyFor(kind) + ": " + std::to_string(list.size()) +
                          (list.empty() ? std::string() : ", first " + list.front()->id));
    }
    isLoaded = true;
    allLoaded.Raise();
}

// A source is tried only when the one before it gave no records. Filters have no folder in
// FolderFor, so CheckOldData fails for them and they reach LoadFilters.
void ObjectController::LoadObjectsByType(Kind kind) {
    RecordingContentList* list = ListFor(kind);
    if (!list) return;
    if (LoadStored(kind, *list)) return;
    if (CheckOldData(kind, *list)) return;
    if (kind == Kind::Filter)
        LoadFilters(*list);
    else
        LoadDefault(kind, *list);
}

bool ObjectController::LoadStored(Kind kind, RecordingContentList& list) {
    const char* key = StoredKeyFor(kind);
    if (!*key || !engine::Prefs::HasKey(key)) return false;
    std::string error;
    auto items = ReadStoredContentList(engine::Prefs::GetString(key), &error);
    if (!items) {
        // Read as absent; the key is written again at the next recorded use.
        engine::Log::Warning(std::string("Recently used: stored list ") + key + " is unreadable (" + error + ")");
        return false;
    }
    for (const auto& item : *items) list.push_back(MakeRecord(kind, std::to_string(item.id), item.lastUseTime));
    // A stored list that can be read but holds no items counts as absent, so the folder scan and
    // the defaults still get their turn.
    return !list.empty();
}

// Rebuilds a list from the content folders. A sub-folder counts when its name parses as an id and
// that id has a last-use key: folder "42" with a key becomes a record with id "42" and the key's
// time. Folders without a key are passed over, and if none has one the result is false and
// LoadDefault takes over.
bool ObjectController::CheckOldData(Kind kind, RecordingContentList& list) {
    const auto folder = FolderFor(kind);
    if (!folder || !engine::files::IsFolder(*folder)) return false;
    bool found = false;
    for (const auto& sub : engine::files::ListFolders(*folder)) {
        const auto id = ParseContentId(sub.filename().string());
        if (!id) continue;
        const auto lastUse = ReadLastUseKey(*id);
        if (!lastUse) continue;
        found = true;
        auto record = MakeRecord(kind, std::to_string(*id), *lastUse);
        record->isDefault = kind == Kind::Mask && CheckMaskIsDefault(*id);
        list.push_back(std::move(record));
    }
    return found;
}

void ObjectController::LoadDefault(Kind kind, RecordingContentList& list) {
    const auto folder = FolderFor(kind);
    if (!folder || !engine::files::IsFolder(*folder)) return;
    const size_t count = kind == Kind::AvatarBody ? kDefaultBodies : kDefaultCount;
    const auto subs = engine::files::ListFolders(*folder);
    // The limit applies to folders looked at, not to records added. If 3 of the first 15 names do
    // not parse as ids, 12 records at most result and the sixteenth folder is not tried.
    for (size_t i = 0; i < subs.size() && i < count; ++i) {
        const auto id = ParseContentId(subs[i].filename().string());
        if (!id || Contains(list, std::to_string(*id))) continue;
        // An id without a last-use key gets time 0, which sorts it behind records with a positive
        // time.
        auto record = MakeRecord(kind, std::to_string(*id), ReadLastUseKey(*id).value_or(0));
        GiveBlankPreview(*record, srControll.get());
        list.push_back(std::move(record));
    }
}

void ObjectController::LoadFilters(RecordingContentList& list) { AppendFilterRecords(list); }

void ObjectController::SortObjects() {
    SortByLastUse(LastUsedModels);
    SortByLastUse(LastUsedMasks);
    SortByLastUse(LastUsedAvatarHeads);
}

void ObjectController::LoadTexturesByType(Kind kind, RecordingContentList& list) {
    if (kind == Kind::None) return;
    // Records that already have a preview are left alone, so RecordUse can run this over the whole
    // list after adding a single record.
    for (auto& record : list)
        if (record && !record->previewTexture) GiveBlankPreview(*record, srControll.get());
}

// A listed item only gets a new time and keeps its place, while a new one goes to the front. With
// A, B, C in the list, using C again leaves the order A, B, C until the next sort, which goes by
// the times.
void ObjectController::RecordUse(Kind kind, const RecordingContent& content) {
    RecordingContentList* list = ListFor(kind);
    if (!list) return;
    // The strip's Objects row lists the stored models that have a last-use key.
    if (kind == Kind::Object)
        if (const auto id = ParseContentId(content.id)) WriteLastUseKey(*id, LastUseClock::Now());
    auto found = std::find_if(list->begin(), list->end(),
                              [&](const RecordingContentPtr& r) { return r && r->id == content.id; });
    if (found == list->end()) {
        // The list gets its own copy, so setting the kind and time below does not touch the
        // caller's record. The kind comes from the list chosen, whatever the caller's record said.
        auto record = std::make_shared<RecordingContent>(content);
        record->contentType = kind;
        record->lastUseTimestamp = LastUseClock::Now();
        list->insert(list->begin(), std::move(record));
        LoadTexturesByType(kind, *list);
        listUpdated.Raise(kind, true);
    } else {
        (*found)->lastUseTimestamp = LastUseClock::Now();
        listUpdated.Raise(kind, false);
    }
    // Saving follows listUpdated, so a listener that reads Prefs during that event still finds the
    // earlier stored list.
    SaveLastUsed(kind);
}

void ObjectController::SaveLastUsed(Kind kind) {
    // Filters have a key in StoredKeyFor but are not written here. An empty list is not written
    // either, so it cannot wipe what an earlier run stored.
    if (kind != Kind::Mask && kind != Kind::Object && kind != Kind::AvatarBody && kind != Kind::AvatarHead &&
        kind != Kind::AvatarAnimation)
        return;
    const RecordingContentList* list = ListFor(kind);
    if (!list || list->empty()) return;
    size_t written = 0;
    std::string text = WriteStoredContentList(*list, &written);
    // Nothing storable: the stored list stays as it was.
    if (written == 0) return;
    engine::Prefs::SetString(StoredKeyFor(kind), text);
}

// Lets callers record a use without holding a reference to the store. Without a store the use is
// logged and dropped, not kept for later.
void ObjectController::RecordThroughInstance(Kind kind, const RecordingContent& content) {
    if (!instance) {
        engine::Log::Warning("Recently used: no store in the scene; the use of " + content.id + " is not recorded");
        return;
    }
    instance->RecordUse(kind, content);
}

void ObjectController::ForceAddMask(const RecordingContent& content) { RecordThroughInstance(Kind::Mask, content); }
void ObjectController::ForceAddModel(const RecordingContent& content) { RecordThroughInstance(Kind::Object, content); }
void ObjectController::ForceAddHead(const RecordingContent& content) {
    RecordThroughInstance(Kind::AvatarHead, content);
}
void ObjectController::MaskPickedHandler(const RecordingContent& content) { RecordUse(Kind::Mask, content); }
void ObjectController::ModelPickedHandler(const RecordingContent& content) { RecordUse(Kind::Object, content); }
void ObjectController::HeadPickedHandler(const RecordingContent& content) { RecordUse(Kind::AvatarHead, content); }

// The result points at a member list, so changes made through it change the store itself, and it
// must not outlive this component. Callers have to handle null for the kinds in the default
// branch.
RecordingContentList* ObjectController::ListFor(Kind kind) {
    switch (kind) {
        case Kind::Mask: return &LastUsedMasks;
        case Kind::Object: return &LastUsedModels;
        case Kind::Filter: return &LastUsedFilters;
        case Kind::AvatarBody: return &LastUsedAvatarBodies;
        case Kind::AvatarHead: return &LastUsedAvatarHeads;
        case Kind::AvatarAnimation: return &LastUsedAvatarAnimations;
        default: return nullptr;
    }
}

// These texts name data already saved by earlier runs. Renaming one makes LoadStored find nothing
// and fall back to the folders. The model list's key is "LastUsedObject", unlike its member name
// LastUsedModels.
const char* ObjectController::StoredKeyFor(Kind kind) {
    switch (kind) {
        case Kind::Mask: return "LastUsedMasks";
        case Kind::Object: return "LastUsedObject";
        case Kind::Filter: return "LastUsedFilters";
        case Kind::AvatarBody: return "LastUsedAvatarBodies";
        case Kind::AvatarHead: return "LastUsedAvatarHeads";
        case Kind::AvatarAnimation: return "LastUsedAvatarAnimations";
        default: return "";
    }
}

bool ObjectController::CheckMaskIsDefault(int64_t id) { return FaceMasksData::Instance().HasMaskWithID(id); }

double ObjectController::StringToDouble(std::string_view text) { return LastUseFromText(text); }
