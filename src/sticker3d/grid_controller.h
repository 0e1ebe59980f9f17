#pragma once
// Floor-grid parameters for the 3D-sticker preview and the mask builder's camera: extent, spacing
// and the fading of the fine lines by zoom. GridOverlay draws them: its segments as thin flat
// quads of one vertex-coloured mesh, on an object of its own at the world origin, on its object's
// layer; maskBuilderGrid resets and shows the grid for the mask builder.

#include <cstddef>
#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/material.h"
#include "engine/gfx/mesh.h"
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

class GridOverlay : public engine::Component {
public:
    static constexpr size_t kMaxLineSegments = 1000000;

    std::optional<GridData> gridData;
    engine::Ref<engine::Material> lineMaterial;  // made on first draw
    bool isEnabled = false;

    static GridOverlay& InitializeGrid(engine::GameObject& object, const GridData& data);
    void SetData(const GridData& data);
    // Stops drawing at once; setting isEnabled again draws from the next frame.
    void Stop();
    // The segments of both passes (fine, then main); zero-length ones skipped. Empty when a step
    // is not above 0 or the count would pass kMaxLineSegments (logged).
    std::vector<GridLine> Segments() const;
    // The object drawing the lines (none before the first draw).
    engine::GameObject* linesObject() const { return lines_.get(); }

    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;
    std::unique_ptr<Component> Clone() const override { return CloneAs<GridOverlay>(); }
    std::string typeName() const override { return "GridOverlay"; }

private:
    void Draw();
    void ShowLines(bool shown);

    engine::Ref<engine::GameObject> lines_;
    engine::Ref<engine::Mesh> mesh_;
    bool dirty_ = true;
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
    // The drawer when it exists, without making it.
    GridOverlay* existingOverlay() const { return overlay_.get(); }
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

// Resets the grid of its object for the mask builder (no model) when enabled, and shows it; takes
// the drawer away when disabled.
class maskBuilderGrid : public engine::Component {
public:
    engine::Ref<GridController> gc;

    void OnEnable() override;
    void OnDisable() override;
    std::unique_ptr<Component> Clone() const override { return CloneAs<maskBuilderGrid>(); }
    std::string typeName() const override { return "maskBuilderGrid"; }
};

}  // namespace Sticker3D
