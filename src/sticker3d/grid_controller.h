#pragma once
// Floor-grid parameters for the 3D-sticker preview and the mask builder's camera: extent, spacing
// and the fading of the fine lines by zoom. GridOverlay turns them into line segments and draws them
// over its camera's picture after each render.

#include <cstddef>
#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/material.h"
#include "engine/math/color.h"
#include "engine/math/vector.h"

namespace Sticker3D {

struct StickerData;

struct GridData {
    engine::Vector3 gridSize;  // extent along x, y, z in metres
    float largeStep = 0;
    float smallStep = 0;
    engine::Vector3 start;  // the corner with the smallest coordinates
    engine::Color mainColor;
    engine::Color subColor;
    bool showMain = true;
    bool showSub = true;

    GridData() = default;
    GridData(bool showMain, bool showSub, engine::Vector3 gridSize, float largeStep, float smallStep,
             engine::Vector3 start, engine::Color mainColor, engine::Color subColor)
        : gridSize(gridSize), largeStep(largeStep), smallStep(smallStep), start(start), mainColor(mainColor),
          subColor(subColor), showMain(showMain), showSub(showSub) {}
};

struct GridLine {
    engine::Vector3 from, to;
    engine::Color color;
};

class GridOverlay : public engine::Component, public engine::CameraRenderCallbacks {
public:
    static constexpr size_t kMaxLineSegments = 1000000;

    std::optional<GridData> gridData;
    bool isEnabled = false;

    static GridOverlay& InitializeGrid(engine::GameObject& object, const GridData& data);
    void SetData(const GridData& data) { gridData = data; }
    void Stop() { isEnabled = false; }
    // The segments of both passes (fine, then main); zero-length ones skipped. Empty when a step
    // is not above 0 or the count would pass kMaxLineSegments (logged).
    std::vector<GridLine> Segments() const;
    // While enabled, the segments over the picture of the camera on this object, depth-tested.
    void OnPostRender() override;
    void OnDestroy() override;

    std::unique_ptr<Component> Clone() const override {
        auto copy = CloneAs<GridOverlay>();
        static_cast<GridOverlay&>(*copy).material_ = nullptr;
        return copy;
    }
    std::string typeName() const override { return "GridOverlay"; }

private:
    engine::Ref<engine::Material> material_;  // owned, made on the first draw
};

class GridController : public engine::Component {
public:
    engine::Event<float, engine::Color> OnGridChanged;
    int gridSize = 20;
    int gridHeight = 20;
    float subGridSize = 0.2f;
    engine::Color mainColor{0, 1, 0, 1};
    StickerData* stickerData = nullptr;  // none for the mask builder
    std::optional<GridData> gridData;
    float currentCellWidth = 0;
    engine::Ref<engine::Camera> camera;

    void StartPreview(StickerData* data);
    void StopPreview() {}
    void CreateGridData();
    void updateGrid();
    // Added to this object on first read, with the current data.
    GridOverlay& gridOverlay();
    bool IsShowing() const;
    float GetCellSize() const { return currentCellWidth; }

    // The power of ten p with the width w / p between 1 and 10; none for w not finite or <= 0.
    static std::optional<float> LargeStep(float w);
    // Width of the camera's view at the model's depth (0 without a model).
    float ViewWidth();
    // The grid update for a given view width, public for tests.
    void UpdateForWidth(float w);

    std::unique_ptr<Component> Clone() const override { return CloneAs<GridController>(); }
    std::string typeName() const override { return "GridController"; }

private:
    engine::Ref<GridOverlay> overlay_;
};

}  // namespace Sticker3D
