/*
 * Drives the sticker search from the query to the placed decal. Enabling the panel or editing the
 * field runs SearchStickers, whose reply refills the tiles from the first; reaching the end of the
 * list asks for another page, which AddStickers puts after the tiles in use. Both share
 * ignoreScrollViewPostionChange, set when a request starts and cleared by its reply. A pressed
 * tile leads to OnStickerSelected, which raises OnTextureSelected with the small picture and
 * starts the full-size load; either outcome hides the panel, and DoneHandler finishes the job.
 */
#include "maskbuilder/stickers/stickers_panel_controller.h"

#include "backend/search/search_request_controller.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "maskbuilder/drawing/drawing_controller.h"
#include "maskbuilder/flow/new_mask_builder_controller.h"
#include "maskbuilder/stickers/sticker_tile.h"
#include "maskbuilder/ui/timed_tips.h"
#include "maskbuilder/undo/undo_redo_controller.h"
#include "ui/input/custom_input_field.h"

namespace MasksBuilder {

std::string StickersPanelController::FieldText() const { return searchInputField ? searchInputField->text() : std::string(); }

void StickersPanelController::Start() {
    // This hook lasts until OnDestroy, while those added in OnEnable go in OnDisable.
    if (searchInputField) searchInputField->onEndEdit.AddUnique(this, &StickersPanelController::OnEditEnded);
}

void StickersPanelController::OnEnable() {
    const std::string text = FieldText();
    // SearchStickers puts in the default for an empty text by itself; the event below has to do
    // the same so that it reports the query really sent.
    SearchStickers(text);
    FacebookInitializer::Search.RaiseIfExists(place, FacebookInitializer::SearchType::sticker,
                                              text.empty() ? defaultSearchStr : text);
    if (searchInputField) searchInputField->onValueChanged.AddUnique(this, &StickersPanelController::SearchStickers);
    if (scrollView) scrollView->onValueChanged.AddUnique(this, &StickersPanelController::ScrollViewPositionListener);
    if (closePanelButton) closePanelButton->onClick.AddUnique(this, &StickersPanelController::HidePanel);
    // Opening the panel lifts the block set by HidePanelInstant, so DoneHandler may place a decal
    // again.
    placingBlocked = false;
}

void StickersPanelController::OnDisable() {
    if (searchInputField) searchInputField->onValueChanged.Remove(this, &StickersPanelController::SearchStickers);
    if (scrollView) scrollView->onValueChanged.Remove(this, &StickersPanelController::ScrollViewPositionListener);
    if (closePanelButton) closePanelButton->onClick.Remove(this, &StickersPanelController::HidePanel);
}

void StickersPanelController::OnDestroy() {
    if (searchInputField) searchInputField->onEndEdit.Remove(this, &StickersPanelController::OnEditEnded);
    // The panel owns the full-size picture and keeps it after Done; it goes when another replaces
    // it or here.
    if (auto* texture = FullResTexture.get()) engine::Object::Destroy(texture);
    FullResTexture = {};
}

void StickersPanelController::OnEditEnded(std::string text) {
    FacebookInitializer::Search.RaiseIfExists(place, FacebookInitializer::SearchType::sticker, text);
}

void StickersPanelController::ShowPanel() {
    if (drawingC) {
        // A decal still being placed is dropped, not placed, before a new sticker is chosen.
        drawingC->DeactivateAllPainters();
        drawingC->CancelDecalPlacing();
    }
    if (panels) {
        panels->SetAnchorMin({panels->anchorMin().x, kShownBottom});
        panels->SetAnchorMax({panels->anchorMax().x, kShownTop});
    }
    gameObject().SetActive(true);
    if (doneButton) {
        // Clearing first removes whatever action the button had, including DoneHandler from an
        // earlier ShowPanel, so one press runs it once.
        doneButton->onClick.Clear();
        doneButton->onClick.Add(this, &StickersPanelController::DoneHandler);
        doneButton->gameObject().SetActive(true);
    }
}

void StickersPanelController::HidePanel() { gameObject().SetActive(false); }

void StickersPanelController::HidePanelInstant() {
    if (panels) {
        panels->SetAnchorMin({panels->anchorMin().x, -0.9f});
        panels->SetAnchorMax({panels->anchorMax().x, 0.08f});
    }
    HidePanel();
    // HidePanel alone leaves a chosen decal ready to place. With this set, a DoneHandler call
    // before the next OnEnable cancels the decal instead.
    placingBlocked = true;
    if (auto* tip = dButtonT.get()) tip->gameObject().SetActive(false);  // the hint is the stickers' own
    if (doneButton) {
        doneButton->onClick.Clear();
        doneButton->gameObject().SetActive(false);
    }
}

void StickersPanelController::DoneHandler() {
    if (undoRedoC) undoRedoC->HideButtons();
    if (doneButton) {
        doneButton->onClick.Clear();
        doneButton->gameObject().SetActive(false);
    }
    if (drawingC) {
        // Placing has to come before the cancel, which ends the placement.
        if (!placingBlocked) drawingC->PlaceDecal();
        // Done ends the placement too, so the gesture handlers go with it.
        drawingC->CancelDecalPlacing();
        drawingC->DeactivateAllPainters();
    }
    HidePanel();
    // Saved last, once the decal is down and the painters are off.
    if (newMBC) newMBC->Save();
}

void StickersPanelController::SearchStickers(std::string query) {
    if (query.empty()) query = defaultSearchStr;
    ignoreScrollViewPostionChange = true;
    // Height 1 is the top of the list and 0 its end, as ScrollViewPositionListener reads it. The
    // flag is already set, so this jump cannot ask for a page of the old list.
    if (scrollView) scrollView->SetNormalizedPosition({0, 1});
    if (!searchRequestController) return;
    engine::Ref<StickersPanelController> self(this);
    searchRequestController->SearchStaticStickers(query, [self](const std::vector<Backend::Sticker>* stickers) {
        if (!self) return;
        // Paging opens again only after the tiles are filled. A null reply opens it too, with the
        // old tiles left in place.
        self->ShowStickers(stickers);
        self->ignoreScrollViewPostionChange = false;
    });
}

void StickersPanelController::MakeTiles(size_t count) {
    // Dead references go first so that the size counts living tiles: with 20 held, 3 of them
    // destroyed and 25 wanted, 17 remain and 8 are made. Spare tiles are kept for later lists.
    std::erase_if(stickersUI_, [](const engine::Ref<StickerUI>& tile) { return !tile; });
    while (stickersUI_.size() < count && stickerUIPrefab) {
        auto& copy = engine::GameObject::Instantiate(*stickerUIPrefab, stickersParent.get());
        copy.SetName("Tile-" + std::to_string(stickersUI_.size()));
        auto* tile = copy.GetComponent<StickerUI>();
        // Leaving the loop matters here: without a tile to add, the size would never reach count
        // and copies would be made forever.
        if (!tile) {
            engine::Object::DestroyImmediate(&copy);
            return;
        }
        // A tile without this controller loads nothing, so it is set before FillTile can use the
        // tile.
        tile->searchRequestController = searchRequestController;
        stickersUI_.emplace_back(tile);
    }
}

void StickersPanelController::FillTile(size_t index, const Backend::Sticker& sticker) {
    // MakeTiles can stop short when the prefab is unset or has no StickerUI; stickers beyond the
    // tiles made are then skipped.
    StickerUI* tile = index < stickersUI_.size() ? stickersUI_[index].get() : nullptr;
    if (!tile) return;
    engine::Ref<StickersPanelController> self(this);
    tile->ShowSticker(
        sticker.image.versions.fixed_width_small.url,
        [self](engine::Texture* picture, const std::string& fullUrl) {
            if (self) self->OnStickerSelected(picture, fullUrl);
        },
        sticker.id, sticker.image.versions.fixed_large.url);
}

void StickersPanelController::HideTilesFrom(size_t index) {
    for (size_t i = index; i < stickersUI_.size(); ++i)
        if (StickerUI* tile = stickersUI_[i].get()) {
            // Clearing before hiding frees the picture and voids a running load, so a spare tile
            // holds no texture.
            tile->ClearSticker();
            tile->gameObject().SetActive(false);
        }
}

void StickersPanelController::ShowStickers(const std::vector<Backend::Sticker>* stickers) {
    if (!stickers) return;  // "nothing": the tiles stay as they were
    currentActiveStickersCount = static_cast<int>(stickers->size());
    MakeTiles(stickers->size());
    for (size_t i = 0; i < stickers->size(); ++i) FillTile(i, (*stickers)[i]);
    // With 30 tiles and 12 results, tiles 0 to 11 are filled and 12 to 29 are hidden; an empty
    // result hides them all.
    HideTilesFrom(stickers->size());
}

void StickersPanelController::AddStickers(const std::vector<Backend::Sticker>* stickers) {
    if (!stickers) return;
    // With 20 in use and a page of 10, tiles 20 to 29 are filled and the count becomes 30. Spare
    // tiles from a longer earlier list are used before new ones are made.
    const size_t from = static_cast<size_t>(currentActiveStickersCount);
    MakeTiles(from + stickers->size());
    for (size_t i = 0; i < stickers->size(); ++i) FillTile(from + i, (*stickers)[i]);
    HideTilesFrom(from + stickers->size());
    currentActiveStickersCount += static_cast<int>(stickers->size());
}

void StickersPanelController::ScrollViewPositionListener(engine::Vector2 position) {
    // Scrolling can report the end many times over; the flag lets one page request out and ignores
    // the rest until its reply.
    if (position.y > 0 || ignoreScrollViewPostionChange || !searchRequestController) return;
    ignoreScrollViewPostionChange = true;
    engine::Ref<StickersPanelController> self(this);
    searchRequestController->LoadNextPage([self](const std::vector<Backend::Sticker>* stickers) {
        if (!self) return;
        self->ignoreScrollViewPostionChange = false;
        if (stickers) self->AddStickers(stickers);
    });
}

void StickersPanelController::OnStickerSelected(engine::Texture* picture, const std::string& fullUrl) {
    // Taken before the early return, so even a choice without a full-size address voids the loads
    // of earlier ones.
    const uint64_t selection = ++selection_;
    // The small picture stays the tile's own, and goes when that tile is cleared or reused.
    OnTextureSelected.RaiseIfExists(picture);
    if (fullUrl.empty() || !searchRequestController) {
        ErrorGettingData("no full-size picture", std::string());
        return;
    }
    engine::Ref<StickersPanelController> self(this);
    // Only the sticker chosen last, and only while the panel shows, takes its full-size picture.
    auto wanted = [self, selection] { return self && self->selection_ == selection && self->gameObject().activeInHierarchy(); };
    searchRequestController->LoadTextureFromUrl(
        fullUrl,
        [self, wanted](engine::Texture2D* texture) {
            if (!wanted()) {
                engine::Object::DestroyImmediate(texture);
                return;
            }
            if (texture->width() > StickerUI::kMostPictureSide || texture->height() > StickerUI::kMostPictureSide) {
                engine::Object::DestroyImmediate(texture);
                self->ErrorGettingData("the full-size picture is over " + std::to_string(StickerUI::kMostPictureSide) + " on a side",
                                       std::string());
                return;
            }
            self->FullResTextureLoaded(texture);
        },
        [self, wanted](const std::string& error, const std::string& text) {
            if (wanted()) self->ErrorGettingData(error, text);
        });
}

void StickersPanelController::FullResTextureLoaded(engine::Texture2D* texture) {
    if (!texture) return;
    // The panel takes over the new picture and gives up the one before it, so it holds at most
    // one.
    if (auto* old = FullResTexture.get()) engine::Object::Destroy(old);
    FullResTexture = texture;
    OnTextureSelected.RaiseIfExists(texture);
    HidePanel();
    ShowDoneHint();
}

void StickersPanelController::ErrorGettingData(const std::string& error, const std::string&) {
    engine::Log::Warning("Mask builder: the full-size sticker did not load: " + error);
    // Ends like a successful load, so the user can still press Done with the small picture already
    // announced.
    HidePanel();
    ShowDoneHint();
}

void StickersPanelController::ShowDoneHint() {
    if (auto* tip = dButtonT.get()) tip->gameObject().SetActive(true);
}

}  // namespace MasksBuilder
