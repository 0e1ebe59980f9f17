/*
 * Computes a floor grid from the camera's view width and the model's box, and turns it into one
 * mesh of thin quads. GridController owns the parameters and passes a copy to GridOverlay, which
 * marks itself dirty and rebuilds the mesh at its next LateUpdate. CreateGridData has to run
 * before UpdateForWidth, which adjusts existing data and does nothing without it. The mask builder
 * uses the same path without a model, with a fixed extent and spacing.
 */
#include "sticker3d/grid_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/mesh_filter.h"
#include "engine/gfx/renderer.h"
#include "backend/store/sticker_data.h"

namespace Sticker3D {

GridOverlay& GridOverlay::InitializeGrid(engine::GameObject& object, const GridData& data) {
    auto& overlay = object.AddComponent<GridOverlay>();
    overlay.gridData = data;
    overlay.isEnabled = true;
    return overlay;
}

void GridOverlay::SetData(const GridData& data) {
    gridData = data;
    // Only marks the mesh as stale, so several changes before the next LateUpdate cost one
    // rebuild.
    dirty_ = true;
}

void GridOverlay::Stop() {
    isEnabled = false;
    ShowLines(false);
}

void GridOverlay::ShowLines(bool shown) {
    if (lines_ && lines_->activeSelf() != shown) lines_->SetActive(shown);
}

void GridOverlay::LateUpdate() {
    if (!isEnabled) {
        ShowLines(false);
        return;
    }
    if (dirty_ || !lines_) Draw();
    ShowLines(true);
}

// The lines sit on a game object of their own, so they have to be hidden explicitly when this
// component is disabled.
void GridOverlay::OnDisable() { ShowLines(false); }

void GridOverlay::OnDestroy() {
    if (lines_) engine::Object::Destroy(lines_.get());
    if (mesh_) engine::Object::Destroy(mesh_.get());
    if (lineMaterial) engine::Object::Destroy(lineMaterial.get());
}

// Each segment a quad as wide as a hundredth of the main spacing, lying flat across lines along x
// or z and facing along z for lines along y.
void GridOverlay::Draw() {
    dirty_ = false;
    if (!lineMaterial) {
        auto& material = engine::AssetStore::Create<engine::Material>("Sprites/Default");
        // Blending makes the falling alpha of the fine lines visible, and without culling the flat
        // quads show from both sides.
        material.SetRenderState({engine::BlendMode::AlphaBlend, true, engine::CullMode::Off});
        material.SetRenderQueue(2000);
        lineMaterial = &material;
    }
    if (!lines_) {
        auto& go = engine::GameObject::Create("GridLines");
        go.layer = gameObject().layer;
        auto& filter = go.AddComponent<engine::MeshFilter>();
        mesh_ = &engine::AssetStore::Create<engine::Mesh>();
        filter.sharedMesh = mesh_;
        go.AddComponent<engine::MeshRenderer>().SetSharedMaterial(lineMaterial.get());
        lines_ = &go;
    }
    const std::vector<GridLine> segments = Segments();
    // Half the line width, used for fine and main lines alike: a main spacing of 0.2 gives 0.001
    // to each side, 0.002 in all.
    const float half = gridData ? std::max(gridData->largeStep, 0.0f) * 0.005f : 0;
    std::vector<engine::Vector3> vertices;
    std::vector<engine::Color> colors;
    std::vector<int> triangles;
    vertices.reserve(segments.size() * 4);
    colors.reserve(segments.size() * 4);
    triangles.reserve(segments.size() * 6);
    for (const GridLine& line : segments) {
        const engine::Vector3 d = line.to - line.from;
        const bool alongY = std::fabs(d.y) > std::fabs(d.x) && std::fabs(d.y) > std::fabs(d.z);
        const bool alongX = std::fabs(d.x) >= std::fabs(d.z);
        const engine::Vector3 across = alongY || !alongX ? engine::Vector3{half, 0, 0} : engine::Vector3{0, 0, half};
        const int base = static_cast<int>(vertices.size());
        for (const engine::Vector3& v : {line.from - across, line.from + across, line.to + across, line.to - across}) {
            vertices.push_back(v);
            colors.push_back(line.color);
        }
        // Two triangles share the quad's four vertices; the second segment has base 4 and adds 4,
        // 5, 6 and 4, 6, 7.
        for (int i : {0, 1, 2, 0, 2, 3}) triangles.push_back(base + i);
    }
    // The old indices go first, because they could point past the end of a shorter new vertex
    // list.
    mesh_->SetTriangles({});
    mesh_->SetVertices(std::move(vertices));
    mesh_->SetColors(std::move(colors));
    mesh_->SetTriangles(std::move(triangles));
}

std::vector<GridLine> GridOverlay::Segments() const {
    std::vector<GridLine> lines;
    if (!gridData) return lines;
    const GridData& g = *gridData;
    struct Pass {
        float step;
        engine::Color color;
    };
    std::vector<Pass> passes;
    // Fine lines go in before main ones, so where both coincide the main quad comes later in the
    // index list.
    if (g.showSub) passes.push_back({g.smallStep, g.subColor});
    if (g.showMain) passes.push_back({g.largeStep, g.mainColor});
    // Number of grid positions along one axis, both ends included: extent 2 with step 0.5 gives 5,
    // extent 0 gives 1 and a negative extent 0. Computed in double so that a huge count reaches
    // the limit check without integer overflow.
    auto count = [](float extent, float step) -> double {
        return extent < 0 ? 0 : std::floor(static_cast<double>(extent) / step) + 1;
    };
    double total = 0;
    for (const auto& pass : passes) {
        // Written as a negated comparison so that NaN fails too. A step of 0 or below would keep
        // the loops further down from ending; one bad pass drops the whole grid.
        if (!(pass.step > 0) || !std::isfinite(pass.step)) {
            engine::Log::Warning("Grid not drawn: a line spacing is not above 0");
            return {};
        }
        const double nx = count(g.gridSize.x, pass.step), ny = count(g.gridSize.y, pass.step),
                     nz = count(g.gridSize.z, pass.step);
        // Lines along x, along z and along y. For extent {2, 0, 2} and step 0.5 that is 5 + 5 + 25
        // = 35, but the 25 along y have zero length and are skipped below, so 10 remain.
        total += ny * nz + ny * nx + nz * nx;
    }
    if (total > static_cast<double>(kMaxLineSegments)) {
        engine::Log::Warning("Grid not drawn: " + std::to_string(static_cast<long long>(total)) +
                             " segments, more than " + std::to_string(kMaxLineSegments));
        return {};
    }
    lines.reserve(static_cast<size_t>(total));
    const engine::Vector3 s = g.start, e = g.gridSize;
    auto add = [&](engine::Vector3 a, engine::Vector3 b, engine::Color c) {
        if (a != b) lines.push_back({a, b, c});
    };
    for (const auto& pass : passes) {
        const float k = pass.step;
        for (float y = 0; y <= e.y; y += k)
            for (float z = 0; z <= e.z; z += k) add({s.x, s.y + y, s.z + z}, {s.x + e.x, s.y + y, s.z + z}, pass.color);
        for (float y = 0; y <= e.y; y += k)
            for (float x = 0; x <= e.x; x += k) add({s.x + x, s.y + y, s.z}, {s.x + x, s.y + y, s.z + e.z}, pass.color);
        for (float z = 0; z <= e.z; z += k)
            for (float x = 0; x <= e.x; x += k) add({s.x + x, s.y, s.z + z}, {s.x + x, s.y + e.y, s.z + z}, pass.color);
    }
    return lines;
}

void GridController::StartPreview(StickerData* data) {
    stickerData = data;
    CreateGridData();
}

void GridController::CreateGridData() {
    if (stickerData) {
        const engine::Bounds box = stickerData->GetBoundingBox();
        // The model's width along x becomes one main cell. With the default sizes, a width of 0.5
        // gives an extent of 10 on each axis, fine lines every 0.1 and a start at x = -5, level
        // with the bottom of the model.
        const float s = box.size().x;
        const engine::Vector3 extent{s * gridSize, s * gridHeight, s * gridSize};
        gridData = GridData(true, true, extent, s, s * subGridSize, {-extent.x / 2, box.min().y, -extent.z / 2},
                            mainColor, mainColor);
    } else {
        gridData = GridData(true, true, {2, 0, 2}, 0.05f, 0.005f, {-1, -0.15f, -1}, mainColor, mainColor);
    }
    if (overlay_) overlay_->SetData(*gridData);
}

std::optional<float> GridController::LargeStep(float w) {
    // A negative width would never leave the second loop, as its quotient stays below 1. Examples:
    // 25 gives 10, 0.3 gives 0.1, and exactly 10 stays at 1.
    if (!std::isfinite(w) || w <= 0) return std::nullopt;
    float p = 1;
    if (w > 10)
        while (w / p > 10) p *= 10;
    while (w / p < 1) p /= 10;
    return p;
}

float GridController::ViewWidth() {
    if (!camera) camera = gameObject().GetComponent<engine::Camera>();
    // A width of 0 makes LargeStep return none, so UpdateForWidth leaves the current grid alone.
    if (!camera) return 0;
    const float distance =
        stickerData ? std::fabs(stickerData->GetBoundingBox().center.z - transform().position().z) : 0;
    const engine::Ray left = camera->ScreenPointToRay({0, 0, 0});
    const engine::Ray right = camera->ScreenPointToRay({static_cast<float>(engine::Screen::width()), 0, 0});
    return (right.GetPoint(distance) - left.GetPoint(distance)).magnitude();
}

void GridController::updateGrid() { UpdateForWidth(ViewWidth()); }

void GridController::UpdateForWidth(float w) {
    if (!gridData) return;
    const auto step = LargeStep(w);
    if (!step) return;  // keeps the spacing
    GridData& g = *gridData;
    g.largeStep = *step;
    g.smallStep = *step * subGridSize;
    // Here the extent is counted in cells, so it grows and shrinks with the spacing: 20 cells of
    // 0.1 span 2.
    g.gridSize = engine::Vector3{static_cast<float>(gridSize), static_cast<float>(gridHeight),
                                 static_cast<float>(gridSize)} * *step;
    if (stickerData) {
        g.start = {-g.gridSize.x / 2, stickerData->GetBoundingBox().min().y, -g.gridSize.z / 2};
    } else {
        // Without a model the computed step is replaced by fixed values, and the start stays as
        // CreateGridData set it.
        g.gridSize = {2, 0, 2};
        g.largeStep = 0.2f;
        g.smallStep = 0.05f;
    }
    // Maps a view 1 to 10 main cells wide onto 0 to 1. With a model and w = 2.5 the step is 1 and
    // t is (0.25 - 0.1) / 0.9, about 0.167. The fixed spacing used without a model can put t
    // outside that range, hence the branch below 0 and the clamp.
    const float t = (w / (10 * g.largeStep) - 0.1f) / 0.9f;
    float f = 0;
    g.mainColor = mainColor;
    if (t < 0) {
        g.showSub = true;
        g.subColor = mainColor;
    } else {
        f = std::min(t, 1.0f);
        g.showSub = f < 0.25f;
        // The alpha reaches 0 at f = 0.25, just where showSub turns off, so the fine lines fade
        // out without a jump; f = 0.167 leaves about 0.33.
        g.subColor = {mainColor.r, mainColor.g, mainColor.b, std::max(0.0f, 1 - 4 * f)};
    }
    // A new cell size is announced once the view is wider than about 2.35 cells, so listeners keep
    // the previous size right after a step change. The small tolerance stops repeats for an
    // unchanged size.
    if (f > 0.15f && std::fabs(g.largeStep - currentCellWidth) > 0.00001f) {
        currentCellWidth = g.largeStep;
        OnGridChanged.Raise(g.largeStep, mainColor);
    }
    if (overlay_) overlay_->SetData(g);
}

GridOverlay& GridController::gridOverlay() {
    // Without data the default GridData is used; its spacing of 0 fails the check in Segments, so
    // no lines are made.
    if (!overlay_) overlay_ = &GridOverlay::InitializeGrid(gameObject(), gridData.value_or(GridData{}));
    return *overlay_;
}

// Needs a model, so it is false for the mask builder's grid even while that grid is drawn.
bool GridController::IsShowing() const { return stickerData && overlay_ && overlay_->enabled(); }

void maskBuilderGrid::OnEnable() {
    if (!gc) gc = gameObject().GetComponent<GridController>();
    if (!gc) return;
    // Creates the data that updateGrid needs; the overlay is requested last and so starts with the
    // updated values.
    gc->StartPreview(nullptr);
    gc->updateGrid();
    gc->gridOverlay().isEnabled = true;
}

void maskBuilderGrid::OnDisable() {
    // Removes the overlay instead of hiding it; its OnDestroy releases the line object, mesh and
    // material.
    if (auto* overlay = gameObject().GetComponent<GridOverlay>()) engine::Object::Destroy(overlay);
}

}  // namespace Sticker3D
