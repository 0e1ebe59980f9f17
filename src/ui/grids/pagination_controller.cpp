/*
 * Keeps the current page and the page count, and raises OnChangePage when the page shown changes.
 * Button clicks and the swipes from GlobalEvents all end in ShowPage, which decides whether a step
 * is carried out. The buttons are hooked up once in Start, the swipes only while the component is
 * enabled.
 */
#include "ui/grids/pagination_controller.h"

#include "engine/core/clone_map.h"
#include "engine/core/game_object.h"
#include "ui/input/global_events.h"

void PaginationController::Remap(const engine::CloneMap& map) {
    map.Remap(nextPageButton);
    map.Remap(prevPageButton);
}

void PaginationController::Start() {
    if (auto* b = nextPageButton.get()) b->onClick.Add(this, &PaginationController::ShowNextPage);
    if (auto* b = prevPageButton.get()) b->onClick.Add(this, &PaginationController::ShowPrevPage);
}

void PaginationController::OnEnable() {
    if (GlobalEvents* events = GlobalEvents::Instance()) {
        events->SwipeRight.Add(this, &PaginationController::ShowPrevPage);
        events->SwipeLeft.Add(this, &PaginationController::ShowNextPage);
    }
}

void PaginationController::OnDisable() {
    if (GlobalEvents* events = GlobalEvents::Instance()) {
        events->SwipeRight.Remove(this, &PaginationController::ShowPrevPage);
        events->SwipeLeft.Remove(this, &PaginationController::ShowNextPage);
    }
}

void PaginationController::ShowPage(int page, int pagesCount) {
    if (page > pagesCount) return;
    pages = pagesCount;
    const int shown = page < 1 ? 1 : page;
    // Stepping back from page 1 asks for page 0, which becomes 1 and stops here, so listeners hear
    // nothing.
    if (shown == currentPage) return;
    currentPage = shown;
    if (auto* b = nextPageButton.get()) b->gameObject().SetActive(currentPage < pages);
    if (auto* b = prevPageButton.get()) b->gameObject().SetActive(currentPage > 1);
    OnChangePage.Raise(shown);  // the page shown, never one below 1
}
