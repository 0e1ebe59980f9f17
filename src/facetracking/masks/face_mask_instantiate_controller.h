#pragma once
// The face-mask engine: turns a chosen mask into live masks on up to four faces.

#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/gui/text.h"
#include "facetracking/catalogue/mask_data.h"
#include "facetracking/masks/mask_events.h"
#include "facetracking/tracker/tracker_basic.h"
#include "backend/records/recording_content.h"

namespace Backend {
class Sticker3DRequestController;
}

namespace FaceTracker {

class FaceMaskController;
class MaskPackageLoad;

class FaceMaskInstantiateController : public engine::Component {
public:
    static inline engine::StaticEvent<const MaskData&> OnMaskSelected;
    static constexpr double PromptFade = 1, PromptHold = 4;

    engine::Ref<engine::Texture> debugTexture;
    engine::Ref<engine::Text> callToActionText;
    engine::Ref<Backend::Sticker3DRequestController> srControll;
    engine::Ref<TrackerBasic> TrackerMasks;
    // The user-mask template; catalogue masks name theirs.
    engine::Ref<engine::GameObject> newMaskPrefab;
    // Where catalogue templates are found by name.
    engine::Ref<engine::GameObject> templates;

    bool MaskIniting = false;
    std::array<engine::Ref<engine::GameObject>, 4> currentMasks;
    engine::RoutineHandle callToActionCor;
    std::string currentMaskID;
    engine::Vector3 loadedMaskOriginalSPos, loadedMaskOriginalSRot;
    RecordingContent lastContent;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void ContentSelectedHandler(const RecordingContent& content);
    void ProcessMask(const RecordingContent& content);
    // Outside triggers (photo taken, recording stopped, the hub): masks off, id cleared.
    void DestroyCurrentMasks();
    // A photo was taken or a recording stopped: the masks come off the faces.
    void StopRecordingHandler() { DestroyCurrentMasks(); }
    void ReimitMasks();
    bool MasksActive() const { return currentMasks[0].alive(); }
    bool isMaskIniting() const { return MaskIniting; }
    void SetCallToAction(const std::string& text);
    void SetCallToAction(const MaskData& record);
    // The mask builder's preview: the mask of the working folder on face slot 0 and, once set up,
    // its copies. The caller switches processing on and owns the selection lock.
    void InstantinateNewMasksPreview();

    // Adjustments of known catalogue masks: to the template before it is copied, and to the
    // slot-0 instance after it is made.
    static void ApplyCatalogueFixUps(engine::GameObject& maskTemplate, const std::string& id);
    static void ApplyInstanceFixUps(engine::GameObject& instance, const std::string& id);

private:
    void LoadCatalogueMask(const MaskData& record);
    // A template built from a mask package (a bundled one, or a stored mask's "_a.mask"
    // description), loaded once per run and kept.
    void LoadPackagedMask(const MaskData& record, const std::filesystem::path& folder,
                          const std::string& descriptionFile, engine::Texture2D* faceTexture);
    engine::Routine WaitForPackage(MaskData record, std::string key, std::shared_ptr<MaskPackageLoad> load,
                                   engine::Ref<engine::Texture2D> faceTexture, uint64_t ticket);
    // Keeps the template of a finished import (once per key); none when the import failed.
    engine::GameObject* KeepTemplate(const std::string& key, const std::shared_ptr<MaskPackageLoad>& load);
    void PlaceCatalogueTemplate(const MaskData& record, const engine::GameObject& maskTemplate,
                                engine::Texture2D* faceTexture);
    void DownloadThen(int64_t id, std::function<void()> onStored);
    void InstantiateNewMasks(const engine::GameObject& maskTemplate, const std::string& id,
                             std::optional<newMaskData> document);
    FaceMaskController& MakeInstance(const engine::GameObject& source, int slot);
    // Starts the set-up of a mask document on the slot-0 instance; its end makes the copies.
    void SetUpDocument(FaceMaskController& original, const newMaskData& document, std::optional<std::string> id);
    void SpawnMaskCopies();
    void FinishLoading();
    // The load in progress: each of its later steps carries the ticket it began with and goes on
    // only while that ticket is current. Clearing the masks abandons it, releasing the lock and
    // the panel at once.
    uint64_t BeginLoad();
    bool IsCurrent(uint64_t ticket) const { return loading_ && ticket == loadTicket_; }
    void AbandonLoad();
    // A load that cannot finish: the id cleared, processing off, the panel hidden, the lock released.
    void FailLoading(const std::string& why);
    // Removes the live instances without touching the id or raising anything.
    void RemoveInstances();
    void OnFaceMasksUpdated() { DestroyCurrentMasks(); }
    engine::Routine Prompt(std::string text);
    bool enabledOnce_ = false;
    bool hubHooked_ = false;
    uint64_t loadTicket_ = 0;
    bool loading_ = false;
    std::map<std::string, engine::Ref<engine::GameObject>> packageTemplates_;
    std::map<std::string, std::shared_ptr<MaskPackageLoad>> imports_;  // packages still importing
};

}  // namespace FaceTracker
