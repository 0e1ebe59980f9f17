/*
 * Builds the row of tiles, slides it in and out, and keeps last-use times up to date for added and
 * removed items. Show joins the caller's list with the models or masks saved on the device, sorts
 * a copy, makes the tiles and starts the slide. A tap travels from the tile through TileTapped to
 * the callback last given to Show. Hide runs the slide the other way and then returns control to
 * the panel controller. The row's slides share one handle, so a new one replaces the one before.
 */
#include "library/strip/recording_content_scroll_view.h"

#include <algorithm>

#include "backend/search/sticker3d_request_controller.h"
#include "backend/store/object3d_loading_tool.h"
#include "engine/core/asset.h"
#include "engine/core/log.h"
#include "engine/core/application.h"
#include "engine/data/file_listing.h"
#include "engine/gfx/texture2d.h"
#include "backend/records/content_id.h"
#include "library/content_records.h"
#include "backend/store/last_use.h"
#include "library/strip/horizontal_slide.h"
#include "library/strip/recording_content_panel_controller.h"

namespace {
using Kind = RecordingContentType;

// Compares ids as text, so stored ids are passed in plain decimal form; this keeps a stored item
// that the caller already lists from getting a second tile.
bool Lists(const RecordingContentList& list, std::string_view id) {
    return std::any_of(list.begin(), list.end(), [&](const RecordingContentPtr& r) { return r && r->id == id; });
}

void SetActive(const engine::Ref<engine::GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}

// A record of a stored item with a blank preview the store is asked to fill.
RecordingContentPtr StoredRecord(Kind kind, int64_t id, double lastUse,
                                 Backend::Sticker3DRequestController* client) {
    auto record = MakeRecord(kind, std::to_string(id), lastUse);
    GiveBlankPreview(*record, client);
    return record;
}
}  // namespace

void RecordingContentScrollView::Awake() { hiddenPosition = static_cast<float>(engine::Screen::width()); }

// Keeps sharedPlace on exactly while the row is out of sight. With hiddenPosition at 1080, a row
// at x 1079 turns it off and one at 1080 turns it on. Equal flags mean the state is wrong, so
// SetActive is called only on a change.
void RecordingContentScrollView::LateUpdate() {
    const bool rowShown = scrollViewPanel && scrollViewPanel->gameObject().activeInHierarchy() &&
                          scrollViewPanel->anchoredPosition().x < hiddenPosition;
    if (sharedPlace && sharedPlace->activeSelf() == rowShown) sharedPlace->SetActive(!rowShown);
}

// LateUpdate does not run on a disabled component, so a sharedPlace switched off by a visible row
// would stay off without this.
void RecordingContentScrollView::OnDisable() {
    if (sharedPlace) sharedPlace->SetActive(true);
}

// A null list stands for an empty one, and an empty one counts as objects. Stored items are
// appended to the caller's own list, where the next Show finds them and does not add them twice.
// The list is used only during this call; shown_ keeps its own copy of the pointers.
void RecordingContentScrollView::Show(RecordingContentList* list, Selection onSelect, std::function<void()> onFinish) {
    SetActive(AR_nonAR_btn, false);
    SetActive(glow_btn, false);
    onSelectA = std::move(onSelect);
    RecordingContentList fresh;
    RecordingContentList& l = list ? *list : fresh;

    const Kind first = l.empty() || !l.front() ? Kind::Object : l.front()->contentType;
    const bool objects = l.empty() || first == Kind::Object;
    // For filters all three labels go off; a kind outside these three leaves them as they were.
    if (objects || first == Kind::Mask || first == Kind::Filter) {
        SetActive(objectsLabel, objects);
        SetActive(masksLabel, !objects && first == Kind::Mask);
        SetActive(filtersLabel, false);
    }

    // The old tiles go immediately, so they do not stand beside the new ones under contentParent.
    DestroyTiles();
    engine::Log::Info("RC count:" + std::to_string(l.size()));
    if (objects) {
        SetActive(AR_nonAR_btn, true);
        SetActive(glow_btn, true);
        AddStoredObjects(l);
    } else if (first == Kind::Mask) {
        AddStoredMasks(l);
    }

    // The sort works on the copy, so the caller's order survives. Newest come first and equal
    // times keep list order; filters stay in the order given.
    shown_ = l;
    if (!l.empty() && l.front()->contentType != Kind::Filter)
        std::stable_sort(shown_.begin(), shown_.end(), [](const RecordingContentPtr& a, const RecordingContentPtr& b) {
            return a->lastUseTimestamp > b->lastUseTimestamp;
        });

    std::string ids;
    for (const auto& r : shown_) ids += " " + r->id;
    engine::Log::Info("RC shown:" + ids);

    // Limits the tiles, not shown_: with objLimit 30 and 45 records, the first 30 get tiles. A
    // negative limit gives none.
    const size_t tiles = std::min(shown_.size(), static_cast<size_t>(std::max(objLimit, 0)));
    for (size_t i = 0; i < tiles; ++i)
        if (auto* tile = MakeTile(shown_[i])) recordingContentUis.push_back(tile);

    if (scrollViewPanel) {
        // The panel is moved to hiddenPosition even if a row was visible, so each new row enters
        // from the right, with its content back at x 0.
        scrollViewPanel->gameObject().SetActive(true);
        if (contentParent) SetAnchoredX(*contentParent, 0);
        SetAnchoredX(*scrollViewPanel, hiddenPosition);
    }
    StartSlide(SlideHorizontally(scrollViewPanel, defaultPosition, panelMovingTime, nullptr, std::move(onFinish)));

    currentSelected = nullptr;
    DeactivateAll();
}

// Each stored model has a folder named by its id; folders with other names, unsaved models and ids
// already listed are passed over. Without a store the list stays as it is.
void RecordingContentScrollView::AddStoredObjects(RecordingContentList& list) {
    auto* store = Backend::Object3DLoadingTool::Instance();
    if (!store) return;
    for (const auto& folder : engine::files::ListFolders(store->ObjectsPersistentPath())) {
        const auto id = ParseContentId(folder.filename().string());
        if (!id || !store->IsSaved(*id) || Lists(list, std::to_string(*id))) continue;
        const auto lastUse = ReadLastUseKey(*id);
        if (!lastUse) continue;  // models without a last-use key are not listed
        list.push_back(StoredRecord(Kind::Object, *id, *lastUse, srControll.get()));
    }
}

void RecordingContentScrollView::AddStoredMasks(RecordingContentList& list) {
    auto* store = Backend::Object3DLoadingTool::Instance();
    if (!store) return;
    for (const auto& folder : engine::files::ListFolders(store->MasksPersistentPath())) {
        const auto id = ParseContentId(folder.filename().string());
        if (!id || !store->IsMaskSaved(*id) || Lists(list, std::to_string(*id))) continue;
        double lastUse = 0;
        if (const auto known = ReadLastUseKey(*id)) {
            lastUse = *known;
        } else {
            // Unlike a model, a mask without a last-use key is listed: it gets the present time,
            // which puts it near the front, and the time is stored so that later calls read the
            // same value.
            lastUse = LastUseClock::Now();
            WriteLastUseKey(*id, lastUse);
        }
        list.push_back(StoredRecord(Kind::Mask, *id, lastUse, srControll.get()));
    }
}

// Gives null when the template or parent is not set or the copy has no RecordingContentUI, so
// callers check the result. The tap callback checks `self`, as a tile may outlive this view.
RecordingContentUI* RecordingContentScrollView::MakeTile(const RecordingContentPtr& content) {
    if (!tileTemplate || !contentParent) return nullptr;
    auto& go = engine::GameObject::Instantiate(tileTemplate->gameObject(), contentParent.get());
    auto* tile = go.GetComponent<RecordingContentUI>();
    if (!tile) return nullptr;
    if (content) go.SetName("Tile-" + content->id);  // found by the content it shows
    tile->srControll = srControll;
    engine::Ref<RecordingContentScrollView> self(this);
    tile->Init(content, [self](const RecordingContentPtr& r) { if (self) self->TileTapped(r); }, nullptr);
    return tile;
}

// All borders are cleared before the tapped tile gets its own, which leaves one tile marked.
void RecordingContentScrollView::TileTapped(const RecordingContentPtr& content) {
    currentSelected = content;
    DeactivateAll();
    ActivateForContent(content);
    if (onSelectA) onSelectA(content);
}

// The panel and tiles are switched off only after the slide, so they stay visible while moving.
// The category buttons then start back in before `onFinish` runs. A slide that replaces this one
// also drops these steps.
void RecordingContentScrollView::Hide(std::function<void()> onFinish) {
    engine::Ref<RecordingContentScrollView> self(this);
    StartSlide(SlideHorizontally(scrollViewPanel, hiddenPosition, panelMovingTime, contentParent,
                                 [self, onFinish = std::move(onFinish)] {
                                     if (!self) return;
                                     self->Disable();
                                     self->SwitchTilesOff();
                                     if (self->recordingContentPanelController) self->recordingContentPanelController->Show();
                                     if (onFinish) onFinish();
                                 }));
}

// The list is kept as a bare pointer until the slide ends, so it must live that long; null is fine
// and opens the objects row.
void RecordingContentScrollView::HideAndOpenAnother(RecordingContentList* list, Selection onSelect) {
    engine::Ref<RecordingContentScrollView> self(this);
    StartSlide(SlideHorizontally(scrollViewPanel, hiddenPosition, panelMovingTime, contentParent,
                                 [self, list, onSelect = std::move(onSelect)] {
                                     if (self) self->Show(list, onSelect, nullptr);
                                 }));
}

// Stops the slide first, since its next frame would move the panel away from hiddenPosition again.
void RecordingContentScrollView::HideInFrame() {
    StopRoutine(slide_);
    if (scrollViewPanel) SetAnchoredX(*scrollViewPanel, hiddenPosition);
    SwitchTilesOff();
}

void RecordingContentScrollView::Disable() {
    if (scrollViewPanel) scrollViewPanel->gameObject().SetActive(false);
}

void RecordingContentScrollView::DeactivateAll() {
    for (auto& tile : recordingContentUis)
        if (tile) tile->DeactivateBorder();
}

// Matches the record object itself, not its id: another record with the same id marks nothing.
void RecordingContentScrollView::ActivateForContent(const RecordingContentPtr& content) {
    for (auto& tile : recordingContentUis)
        if (tile && tile->GetContent() == content) {
            tile->ActivateBorder();
            return;
        }
}

// An id that already has a tile gets no second one: the time is renewed, the callback gets the
// record passed in, and the tile stays where it is. An id that is not a content id still gets its
// time on the record, but no key is written.
void RecordingContentScrollView::addNewSticker(const RecordingContentPtr& content) {
    if (!content) return;
    const auto id = ParseContentId(content->id);
    for (auto& tile : recordingContentUis) {
        if (!tile || !tile->GetContent() || tile->GetContent()->id != content->id) continue;
        content->lastUseTimestamp = LastUseClock::Now();
        if (id) WriteLastUseKey(*id, content->lastUseTimestamp);
        if (onSelectA) onSelectA(content);
        return;
    }
    engine::Log::Info("rContent.id = " + content->id);
    auto* tile = MakeTile(content);
    // Indexes start at 0, so the tile becomes the fourth child of its parent, although it goes to
    // the front of recordingContentUis.
    if (tile) tile->transform().SetSiblingIndex(3);
    engine::Log::Info(onSelectA ? "Selection callback set" : "Action is null");
    if (onSelectA) onSelectA(content);
    content->lastUseTimestamp = LastUseClock::Now();
    if (id) WriteLastUseKey(*id, content->lastUseTimestamp);
    if (tile) recordingContentUis.insert(recordingContentUis.begin(), tile);
}

// Deletes the last-use key even when no tile shows the id. A model without its key is no longer
// listed by AddStoredObjects, so it stays out of the next row too.
void RecordingContentScrollView::RemoveSticker(int64_t id) {
    const std::string text = std::to_string(id);
    for (auto it = recordingContentUis.begin(); it != recordingContentUis.end(); ++it) {
        if (!*it || !(*it)->GetContent() || (*it)->GetContent()->id != text) continue;
        engine::Object::Destroy(&(*it)->gameObject());
        recordingContentUis.erase(it);
        // The erase makes `it` invalid, so the loop must end here; one tile is removed per call.
        break;
    }
    if (HasLastUseKey(id)) DeleteLastUseKey(id);
}

void RecordingContentScrollView::DestroyTiles() {
    for (auto& tile : recordingContentUis)
        if (tile) engine::Object::DestroyImmediate(&tile->gameObject());
    recordingContentUis.clear();
}

void RecordingContentScrollView::SwitchTilesOff() {
    for (auto& tile : recordingContentUis)
        if (tile) tile->Disable();
}

// Row slides start here so that two never move the panel in the same frame; the one stopped does
// not reach its finish callback.
void RecordingContentScrollView::StartSlide(engine::Routine slide) {
    StopRoutine(slide_);
    slide_ = StartRoutine(std::move(slide));
}
