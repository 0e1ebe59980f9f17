#pragma once
// The camera screen's recently-used store: one list per content kind, loaded when the camera scene
// starts (stored list, else the folder scan with last-use keys, else the defaults), a use recorded
// for every mask and model chosen anywhere and for every upload, and the lists of masks, models and
// heads stored in Prefs.

#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "backend/records/recording_content.h"

namespace Backend {
class Sticker3DRequestController;
}

class ObjectController : public engine::Component {
public:
    // The first store created; later ones leave it unchanged.
    static inline engine::Ref<ObjectController> instance;

    RecordingContentList LastUsedMasks;
    RecordingContentList LastUsedModels;
    RecordingContentList LastUsedFilters;
    RecordingContentList LastUsedAvatarBodies;
    RecordingContentList LastUsedAvatarHeads;
    RecordingContentList LastUsedAvatarAnimations;

    engine::Event<> allLoaded;
    bool isLoaded = false;  // set just before allLoaded is raised
    // (kind, isNew): isNew when the record was added, false when only its time changed.
    engine::Event<RecordingContentType, bool> listUpdated;

    engine::Ref<Backend::Sticker3DRequestController> srControll;

    // At most this many sub-folders become defaults (bodies: kDefaultBodies).
    static constexpr size_t kDefaultCount = 15;
    static constexpr size_t kDefaultBodies = 19;

    void Awake() override;
    void Start() override;

    void Initialize();
    void LoadObjects();
    void LoadObjectsByType(RecordingContentType kind);
    bool CheckOldData(RecordingContentType kind, RecordingContentList& list);
    void LoadDefault(RecordingContentType kind, RecordingContentList& list);
    void LoadFilters(RecordingContentList& list);
    void SortObjects();
    void LoadTexturesByType(RecordingContentType kind, RecordingContentList& list);
    void SaveLastUsed(RecordingContentType kind);

    // A use of a mask, model or head: through the store of the scene; nothing without one.
    static void ForceAddMask(const RecordingContent& content);
    static void ForceAddModel(const RecordingContent& content);
    static void ForceAddHead(const RecordingContent& content);
    void MaskPickedHandler(const RecordingContent& content);
    void ModelPickedHandler(const RecordingContent& content);
    void HeadPickedHandler(const RecordingContent& content);

    // The list of a kind; none for kinds without one (None, hair).
    RecordingContentList* ListFor(RecordingContentType kind);
    // "LastUsedMasks", "LastUsedObject", ...; "" for kinds without a stored list.
    static const char* StoredKeyFor(RecordingContentType kind);
    static bool CheckMaskIsDefault(int64_t id);
    static double StringToDouble(std::string_view text);

    std::string typeName() const override { return "ObjectController"; }

private:
    void RecordUse(RecordingContentType kind, const RecordingContent& content);
    bool LoadStored(RecordingContentType kind, RecordingContentList& list);
    static void RecordThroughInstance(RecordingContentType kind, const RecordingContent& content);
};
