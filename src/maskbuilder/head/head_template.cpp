/*
 * Builds the head as a tree of objects in code and returns its inactive root. The face mesh comes
 * first, because the renderer, the collider and the size of the occluder all derive from it. Small
 * helpers supply that mesh, the anchor rows and the flat textures. At the end the parts are handed
 * to the DrawViewChanger on the root, which finds its paint layers by their order on the face,
 * while the anchor controller on the face gets the vertex rows and the extra points.
 */
#include "maskbuilder/head/head_template.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/asset.h"
#include "engine/gfx/material.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/mesh_filter.h"
#include "engine/gfx/primitives.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/texture2d.h"
#include "engine/paint/paintable_texture.h"
#include "engine/physics/box_collider.h"
#include "facetracking/masks/mask_assets.h"
#include "facetracking/masks/pivot_animations.h"
#include "maskbuilder/anchors/drawing_mask_anchor_points_controller.h"
#include "maskbuilder/head/draw_view_changer.h"
#include "platform/facetracker/face_model.h"

namespace MaskBuilder {
namespace {
namespace fm = platform::facemodel;
using engine::Color;
using engine::Vector3;

// Copies the model's vertices, uvs and triangles without reordering them, because the anchor rows
// and the blend shape deltas address vertices by index.
engine::Mesh& FaceMesh() {
    const fm::FaceModel& model = fm::Model();
    auto& mesh = engine::AssetStore::Create<engine::Mesh>("MaskBuilderFace");
    std::vector<Vector3> vertices;
    for (const auto& v : model.vertices) vertices.push_back({v.x, v.y, v.z});
    std::vector<engine::Vector2> uv;
    for (const auto& t : model.texCoords) uv.push_back({t.u, t.v});
    mesh.SetVertices(std::move(vertices));
    mesh.SetUV(std::move(uv));
    mesh.SetTriangles(std::vector<int>(model.triangles.begin(), model.triangles.end()));
    // Needs both the positions and the triangles, so it follows them.
    mesh.RecalculateNormals();
    // Indexed by blend shape number, so the order must match the enum and there must be a name for
    // each of the kBlendShapeCount shapes; a missing one would be read past the end.
    const char* names[] = {"JawOpen", "LipStretchLeft", "LipStretchRight"};
    for (int s = 0; s < fm::kBlendShapeCount; ++s) {
        std::vector<Vector3> deltas;
        for (const auto& d : fm::BlendShapeDeltas(static_cast<fm::BlendShape>(s))) deltas.push_back({d.x, d.y, d.z});
        mesh.AddBlendShapeFrame(names[s], 100, std::move(deltas));
    }
    return mesh;
}

// The anchor table's vertex rows (row, column), in table order; mirrors are column 18 - c, none on
// the centre column.
std::vector<AnchorPointData> VertexAnchors() {
    static constexpr int kCells[][2] = {{9, 9},   {0, 9},  {18, 9},  {12, 12}, {12, 6}, {7, 11},
                                        {7, 7},   {9, 14}, {9, 4},   {14, 13}, {14, 5}};
    const int centre = (fm::kColumns - 1) / 2;
    std::vector<AnchorPointData> rows;
    for (const auto& [row, column] : kCells) {
        AnchorPointData d;
        // Vertices lie row after row. With 19 columns, cell (12, 12) is 12 * 19 + 12 = 240 and its
        // mirror, column 6, is 234.
        d.MeshVertexIndex = row * fm::kColumns + column;
        // A centre cell such as (9, 9) would mirror onto itself, so it gets -1 instead of its own
        // index.
        d.MirroredMeshVertexIndex = column == centre ? -1 : row * fm::kColumns + (fm::kColumns - 1 - column);
        rows.push_back(d);
    }
    return rows;
}

engine::Texture2D& Plain(const char* name, Color color) {
    auto& texture = engine::AssetStore::Create<engine::Texture2D>(4, 4);
    texture.SetName(name);
    // All sixteen pixels get the same colour, so the tiny size loses nothing however far the
    // texture is stretched.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) texture.SetPixel(x, y, color);
    texture.Apply();
    return texture;
}
}  // namespace

engine::GameObject& BuildHeadTemplate() {
    // Comes before the mask material below, which asks for its shader by name.
    FaceTracker::RegisterFaceMaskShader();
    auto& root = engine::GameObject::Create("DrawingMask");
    // Switched off before any component is added. DrawViewChanger::OnEnable can bind nothing until
    // faceViewObj is set, which happens only near the end.
    root.SetActive(false);
    root.layer = kMaskBuilderLayer;
    // The face looks along +z in its own space; the builder's camera looks at it from -z.
    root.transform().SetRotation(engine::Quaternion::Euler(0, 180, 0));
    auto& view = root.AddComponent<DrawViewChanger>();

    auto& face = engine::GameObject::Create("Face", &root.transform());
    face.layer = kMaskBuilderLayer;
    engine::Mesh& mesh = FaceMesh();
    auto& maskMaterial = engine::AssetStore::Create<engine::Material>("Ostrel/FaceMask");
    maskMaterial.SetName("MaskBuilderFace");
    maskMaterial.SetMainTexture(&Plain("MaskBuilderWhite", Color(1, 1, 1, 1)));
    auto& smr = face.AddComponent<engine::SkinnedMeshRenderer>();
    smr.sharedMesh = &mesh;
    smr.SetSharedMaterial(&maskMaterial);
    smr.sortingOrder = 1;  // over the occluder
    auto& collider = face.AddComponent<engine::MeshCollider>();
    collider.sharedMesh = &mesh;
    auto& transparent = Plain("MaskBuilderTransparent", Color(0, 0, 0, 0));
    // The order of these names is the slot order, since DrawViewChanger::OnEnable binds the
    // components as it finds them: "_SLayerTex", added second, becomes slot 1. Swapping two names
    // would send drawing or stamps to the wrong layer.
    for (const char* slot : {"_FLayerTex", "_SLayerTex", "_TLayerTex"}) {
        auto& layer = face.AddComponent<engine::PaintableTexture>();
        layer.slot = slot;
        layer.width = layer.height = kPaintLayerSize;
        layer.startingTexture = &transparent;
        layer.startingColor = Color(1, 1, 1, 1);
    }

    auto& head = engine::GameObject::Create("Occluder", &root.transform());
    head.layer = kMaskBuilderLayer;
    const Vector3 semi = FaceTracker::HeadOccluderSemiAxes(mesh.vertices());
    // The scale is the full axis, which suits a sphere of diameter 1: a semi-axis of 0.08 gives a
    // scale of 0.16 and so a radius of 0.08.
    head.transform().SetLocalScale(semi * 2);
    engine::Mesh& sphere = engine::Primitives::Sphere(32, 24);
    head.AddComponent<engine::MeshFilter>().sharedMesh = &sphere;
    auto& headMaterial = engine::AssetStore::Create<engine::Material>("Standard");
    headMaterial.SetName("MaskBuilderHead");
    auto& occluder = head.AddComponent<engine::MeshRenderer>();
    occluder.SetSharedMaterial(&headMaterial);
    head.AddComponent<engine::MeshCollider>().sharedMesh = &sphere;

    // Both the name and the place directly under the root matter:
    // MaskBuilderController::GetPreview looks for "MBArrows" from the head's root transform to
    // hide it during the capture.
    auto& arrows = engine::GameObject::Create("MBArrows", &root.transform());
    arrows.layer = kMaskBuilderLayer;
    // The orbit handle: a bar under the chin that a drag turns the camera around.
    arrows.transform().SetLocalPosition({0, -0.13f, 0});
    arrows.transform().SetLocalScale({0.08f, 0.008f, 0.008f});
    arrows.AddComponent<engine::MeshFilter>().sharedMesh = &engine::Primitives::Cube();
    // Uses the occluder's material, so the bar follows the head's skin tone.
    arrows.AddComponent<engine::MeshRenderer>().SetSharedMaterial(&headMaterial);
    arrows.AddComponent<engine::BoxCollider>();
    arrows.AddComponent<engine::Animator>();

    // Anchor points, placed as the face-mask engine places its own.
    auto& anchors = face.AddComponent<drawingMaskAnchorPointsController>();
    anchors.anchorPointsVerts = VertexAnchors();
    anchors.smr = &smr;
    anchors.paintFace = &face;
    anchors.occluder = &head;
    anchors.pointOffset = {};
    anchors.eyeIds = {92, 303};
    anchors.eyesShift = {0, 0.005f, 0};
    auto& markerMaterial = engine::AssetStore::Create<engine::Material>("Standard");
    markerMaterial.SetName("MaskBuilderAnchor");
    markerMaterial.SetColor("_Color", Color(0.2f, 0.75f, 1.0f, 1));
    anchors.markerMaterial = &markerMaterial;
    // Indexed in step with the extra anchor places, so it needs at least as many names as there
    // are places.
    static const char* kExtraNames[] = {"ExtraAnchor-TopOfHead", "ExtraAnchor-LeftEar", "ExtraAnchor-RightEar",
                                        "ExtraAnchor-UnderChin"};
    const auto& places = FaceTracker::ExtraAnchorPlaces();
    for (size_t j = 0; j < places.size(); ++j) {
        auto& extra = engine::GameObject::Create(kExtraNames[j], &root.transform());
        extra.layer = kMaskBuilderLayer;
        extra.transform().SetLocalPosition(places[j].position);
        ExtraAnchorPointData row;
        row.GO = &extra;
        // Rows are added in the order of the places, so index j means the same point in both lists
        // and a mirror index can be carried over unchanged.
        row.mirroredGOindex = places[j].mirror;
        anchors.extraAPoints.push_back(row);
    }
    anchors.mainFaceAnim = &face.AddComponent<engine::Animator>();

    // These are the references that DrawViewChanger::Remap redirects when the head is cloned.
    view.faceViewObj = &face;
    view.drawingMesh = &collider;
    view.smr = &smr;
    view.occluder = &occluder;
    // Five tones, light to dark: the mask surface a little lighter than the head under it.
    view.headColors = {{0.96f, 0.84f, 0.74f, 1}, {0.90f, 0.74f, 0.60f, 1}, {0.78f, 0.59f, 0.44f, 1},
                       {0.58f, 0.41f, 0.29f, 1}, {0.38f, 0.26f, 0.18f, 1}};
    // One mask colour per head colour keeps the lists equally long, so a single index serves both.
    // A red of 0.96 becomes 0.9984; a lighter 0.98 would give 1.0192 and be cut to 1.
    for (const Color& c : view.headColors)
        view.maskColors.push_back({std::min(1.0f, c.r * 1.04f), std::min(1.0f, c.g * 1.04f), std::min(1.0f, c.b * 1.04f), 1});
    return root;
}

}  // namespace MaskBuilder
