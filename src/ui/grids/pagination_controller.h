#pragma once
// A page-button bar driven by its two buttons and by horizontal swipes.

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/gui/selectable.h"

class PaginationController : public engine::Component {
public:
    engine::Ref<engine::Button> nextPageButton;
    engine::Ref<engine::Button> prevPageButton;
    int pages = 0;
    int currentPage = 0;
    engine::Event<int> OnChangePage;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    void ShowNextPage() { ShowPage(currentPage + 1, pages); }
    void ShowPrevPage() { ShowPage(currentPage - 1, pages); }
    // Shows `page` (at least 1) of pagesCount; nothing for a page past the count.
    void ShowPage(int page, int pagesCount);

    PaginationController() = default;
    PaginationController(const PaginationController& other)
        : Component(other), nextPageButton(other.nextPageButton), prevPageButton(other.prevPageButton),
          pages(other.pages), currentPage(other.currentPage) {}
    void Remap(const engine::CloneMap& map) override;
    std::unique_ptr<engine::Component> Clone() const override { return CloneAs<PaginationController>(); }
    std::string typeName() const override { return "PaginationController"; }
};
