#pragma once
// The base of every cell of the paged grids: a pooled grid cell with its rect transform cached.

#include <memory>
#include <string>

#include "engine/gui/pooled_grid.h"
#include "engine/gui/rect_transform.h"

class PoolableElement : public engine::PooledGridCell {
public:
    engine::RectTransform* rectTransform() {
        if (!rectTransform_) rectTransform_ = engine::AsRectTransform(transform());
        return rectTransform_.get();
    }

    std::unique_ptr<engine::Component> Clone() const override { return CloneAs<PoolableElement>(); }
    std::string typeName() const override { return "PoolableElement"; }

private:
    engine::Ref<engine::RectTransform> rectTransform_;
};

// The pooled grid the paging adapter feeds; it adds nothing of its own.
class NewPooledScrollView : public engine::PooledGrid {
public:
    std::unique_ptr<engine::Component> Clone() const override { return CloneAs<NewPooledScrollView>(); }
    std::string typeName() const override { return "NewPooledScrollView"; }
};
