/*
 * Makes a mask follow one tracked face and rebuilds its mesh from the native tracker's data.
 * Tracker events arrive with a slot number, and those for this mask's slot either update it or
 * park it out of the way. An update reads the head pose, moves the mask smoothly towards it, then
 * refills vertices, triangles and texture coordinates and places the anchor points on the result.
 * One of the two init methods has to run first, since updates are ignored until the mask counts as
 * initialised. The shown flag ties both directions together, so that activation and deactivation
 * events are raised on a change of state.
 */
#include "facetracking/masks/face_mask_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/asset.h"
#include "engine/core/clone_map.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/gfx/material.h"
#include "engine/gfx/mesh_filter.h"
#include "facetracking/effects/face_action_units_controller.h"
#include "arworld/ar_face_path.h"
#include "facetracking/masks/pivot_animations.h"
#include "facetracking/tracker/tracker_basic.h"
#include "facetracking/tracker/visage_native.h"
#include "backend/sticker_loading_tool.h"
#include "hub/debug_events.h"

using engine::Vector2;
using engine::Vector3;

namespace FaceTracker {
namespace {
// Tracker face-model vertex to AR face-mesh vertex.
constexpr std::array<std::pair<int, int>, 24> kVisageToArkit = {{
    {303, 1041}, {187, 219}, {255, 1018}, {178, 1098}, {62, 1072}, {29, 370}, {7, 801},   {234, 7},
    {87, 566},   {135, 117}, {139, 22},   {130, 28},   {266, 34},  {32, 447}, {10, 875},  {40, 377},
    {17, 808},   {121, 334}, {160, 767},  {278, 466},  {74, 1011}, {92, 16},  {88, 3},    {137, 22},
}};
constexpr float kPi = 3.14f;  // the conversion uses 3.14, not pi
}  // namespace

// The view points into a constant with static lifetime, so callers may keep it.
std::span<const std::pair<int, int>> VisageToArkitPairs() { return kVisageToArkit; }

void FaceMaskController::Awake() {
    headOccluderPointOffsetVisage = ExtraAnchorShift(vHead ? &vHead->transform() : nullptr);
    headOccluderPointOffsetARkit = arKitHead ? Vector3{0, -0.01f, 0.003f} : Vector3{};
    if (DebugEvents::ChangeTextureE.exists())
        DebugEvents::ChangeTextureE->Add(this, &FaceMaskController::DebugChangeTexture);
}

// The same three handlers are removed in OnDisable, so a disabled mask neither follows a face nor
// reacts to its loss.
void FaceMaskController::OnEnable() {
    TrackerBasic::OnFaceUpdated->Add(this, &FaceMaskController::FaceUpdatedHandler);
    TrackerBasic::OnFaceStopTracking->Add(this, &FaceMaskController::FaceStopTrackingHandler);
    ARKitFaceesController::OnFaceRemoved->Add(this, &FaceMaskController::FaceLost);
}

void FaceMaskController::OnDisable() {
    TrackerBasic::OnFaceUpdated->Remove(this, &FaceMaskController::FaceUpdatedHandler);
    TrackerBasic::OnFaceStopTracking->Remove(this, &FaceMaskController::FaceStopTrackingHandler);
    ARKitFaceesController::OnFaceRemoved->Remove(this, &FaceMaskController::FaceLost);
}

void FaceMaskController::OnDestroy() { OnMaskDestroyed.Raise(); }

// The index selects both the events this mask answers to and the face read from the native
// library: with index 1, events for slot 0 are ignored.
void FaceMaskController::SetFaceMaskIndex(int index) {
    faceMaskIndex = index;
    OnFaceChanged.Raise(index);
}

// Clearing first makes repeated calls harmless. The map runs one way, from tracker vertex to AR
// vertex; 139 and 137 both lead to 22, so it has no unique inverse.
void FaceMaskController::BuildVertexMap() {
    VisageToArkitVerts.clear();
    for (auto [visage, arkit] : kVisageToArkit) VisageToArkitVerts[visage] = arkit;
}

void FaceMaskController::InitAsOriginal(Vector3 position, Vector3 rotationDegrees, engine::Texture* alphaMask,
                                        engine::Texture* legacyAlphaMask, engine::Texture* arAlphaMask,
                                        engine::Texture* arLegacyAlphaMask, bool catalogueTemplate) {
    startingPosition = position;
    startingRotation = rotationDegrees;
    visageAlphaMask = alphaMask;
    visageOldAlphaMask = legacyAlphaMask;
    arkitAlphaMask = arAlphaMask;
    arkitOldAlphaMask = arLegacyAlphaMask;
    faceSMR = GetComponent<engine::SkinnedMeshRenderer>();
    // HideControllableObject returns at once for a mask that is already hidden. Setting the flag
    // here makes the call below really park the mask and raise its event.
    isShowed = true;
    BuildVertexMap();
    isOriginal = true;
    // When this is false, face updates are ignored until the mask is initialised elsewhere, for
    // example by InitializeMeshForTracker for an object without a face mesh.
    MaskInited = catalogueTemplate;
    HideControllableObject();
}

void FaceMaskController::InitCopy(Vector3 position, Vector3 rotationDegrees, ARKitFaceSubsystem* subsystem,
                                  const newMaskData& originalDocument) {
    startingPosition = position;
    startingRotation = rotationDegrees;
    m_ARKitFaceSubsystem = subsystem;
    faceSMR = GetComponent<engine::SkinnedMeshRenderer>();
    isShowed = true;
    // The first layer animations wait for this flag in UpdateControllableObject; a copy may start
    // them on its first face.
    lastLoadingFineished = true;
    anchorPoints.clear();
    for (FakeAnchorPoint* point : gameObject().GetComponentsInChildren<FakeAnchorPoint>(true)) anchorPoints.emplace_back(point);
    ConvertMaskDataCopy(originalDocument);
    BuildVertexMap();
    // A copy leaves its alpha mask alone, because ChangeMaterialAlphaMask acts on originals only.
    isOriginal = false;
    MaskInited = true;
    HideControllableObject();
}

void FaceMaskController::SetMeshesAndUVs(engine::Mesh* arFaceMesh, engine::Mesh* arLegacyMesh,
                                         std::vector<Vector2> currentUV, ARKitFaceSubsystem* subsystem,
                                         engine::Texture* debugTexture, std::vector<Vector2> olderModelUV,
                                         engine::Mesh* blendShapeHolder) {
    VBSHolder = blendShapeHolder;
    uuv = std::move(currentUV);
    oldMeshuuv = std::move(olderModelUV);
    m_ARKitFaceSubsystem = subsystem;
    ARKitFaceMesh = arFaceMesh;
    ARkitUUV = arFaceMesh ? arFaceMesh->uv() : std::vector<Vector2>{};
    ARkitLegacyUV = arLegacyMesh ? arLegacyMesh->uv() : std::vector<Vector2>{};
    if (debugTexture) {
        // The mask keeps a texture of its own, because DebugChangeTexture and DesroyMaskObjects
        // destroy the one held here and the caller's must survive that.
        auto& copy = engine::AssetStore::Create<engine::Texture2D>(debugTexture->width(), debugTexture->height());
        copy.SetPixels32(debugTexture->GetPixels32());
        copy.Apply();
        _debugTexture = &copy;
    }
}

void FaceMaskController::DesroyMaskObjects() {
    isDestroying = true;
    StickerLoadingTool::recursiveDestroyTextures(transform());
    if (EmptyTexture) engine::Object::DestroyImmediate(EmptyTexture.get());
    if (_debugTexture) engine::Object::DestroyImmediate(_debugTexture.get());
}

void FaceMaskController::HideControllableObject() {
    // Losing a face can be reported through two events. The second finds the mask hidden and does
    // nothing, so listeners hear of one deactivation per showing.
    if (!isShowed) return;
    // Resetting this lets the layers play their first animations again when a face returns.
    maskActivated = false;
    Translation = Vector3{0, 0, ParkedZ};
    Rotation = Vector3{};
    // The mask jumps to its parking place without smoothing, whereas its next update starts from
    // there and closes the distance gradually.
    transform().SetPosition(startingPosition + Translation);
    transform().SetRotation(engine::Quaternion::Euler(startingRotation + Rotation));
    for (auto& layer : md.layers) layer.isActive = false;
    OnMaskDeactivated.Raise();
    isShowed = false;
}

void FaceMaskController::FaceUpdatedHandler(int slot) {
    // Other faces' slots are filtered out here, as are updates that come before initialisation has
    // finished.
    if (slot != faceMaskIndex || !MaskInited) return;
    UpdateControllableObject();
    engine::Log::Info("Face updated: " + std::to_string(slot));
}

void FaceMaskController::FaceStopTrackingHandler(int slot) {
    if (slot == faceMaskIndex) HideControllableObject();
}

void FaceMaskController::FaceLost(int slot) {
    if (slot == faceMaskIndex) HideControllableObject();
}

// Gives the first material of the face renderer, or null when there is no renderer or its list is
// empty. The caller does not own the result.
engine::Material* FaceMaskController::FaceMaterial() const {
    if (!faceSMR) return nullptr;
    auto materials = faceSMR->sharedMaterials;
    return materials.empty() ? nullptr : materials.front().get();
}

void FaceMaskController::SwapMRtoSMR() {
    auto* plain = GetComponent<engine::MeshRenderer>();
    auto* filter = GetComponent<engine::MeshFilter>();
    // Materials and mesh are taken out first, since the components that hold them are destroyed
    // below.
    std::vector<engine::Ref<engine::Material>> materials = plain ? plain->sharedMaterials : std::vector<engine::Ref<engine::Material>>{};
    engine::Ref<engine::Mesh> mesh = filter ? filter->sharedMesh : engine::Ref<engine::Mesh>{};
    if (plain) engine::Object::DestroyImmediate(plain);
    auto& smr = gameObject().AddComponent<engine::SkinnedMeshRenderer>();
    smr.sharedMesh = mesh;
    smr.sharedMaterials = materials;
    faceSMR = &smr;
    // From now on the mesh takes its texture coordinates from the tracker's model instead of the
    // lists given to SetMeshesAndUVs.
    LegacyUV = true;
    if (filter) engine::Object::DestroyImmediate(filter);
}

void FaceMaskController::ChangeMaterialAlphaMask() {
    engine::Material* material = FaceMaterial();
    if (!isOriginal || !faceSMR || !material) return;
    if (auto* old = material->GetTexture("_MaxAlpha"); old && dynamic_cast<engine::Texture2D*>(old))
        engine::Object::DestroyImmediate(old);
    // Version 2 takes the current alpha mask, and any other number the older one.
    engine::Texture* source = md.UVversion == 2 ? visageAlphaMask.get() : visageOldAlphaMask.get();
    if (!source) return;
    // The material gets a copy because the next call destroys whatever texture it finds in this
    // slot, and the shared source has to outlive that.
    auto& copy = engine::AssetStore::Create<engine::Texture2D>(source->width(), source->height());
    copy.SetPixels32(source->GetPixels32());
    copy.Apply();
    material->SetTexture("_MaxAlpha", &copy);
}

void FaceMaskController::InitializeMeshForTracker() {
    faceSMR = GetComponent<engine::SkinnedMeshRenderer>();
    if (!faceSMR) {
        // Neither a skinned renderer nor a mesh filter means there is no face mesh to drive. The
        // mask is then marked so that later updates move it but skip the mesh work.
        if (!GetComponent<engine::MeshFilter>()) {
            MaskInited = true;
            maskWithoudFaceMesh = true;
            oldPrefabInitialScale = transform().localScale();
            return;
        }
        SwapMRtoSMR();
    }
    if (MaskType != FaceMaskType::Mask) return;
    // A new mesh receives the tracker's geometry, so the per-frame writes do not reach the mesh
    // the renderer had before.
    auto& mesh = engine::AssetStore::Create<engine::Mesh>();
    mesh.SetName("FaceMesh");
    faceSMR->sharedMesh = &mesh;
    ChangeMaterialAlphaMask();
    currMaskMode = 1;
    Vector3 s = transform().localScale();
    // Only x may keep a negative sign: a scale of (-1, -1, 1) becomes (-1, 1, 1).
    transform().SetLocalScale({s.x, std::abs(s.y), std::abs(s.z)});
    if (auto* material = FaceMaterial()) material->SetInt("_MirrorX", 1);
}

bool FaceMaskController::GetTextureCoordinates() {
    // The library writes two floats per vertex; the buffer is sized for the largest model read.
    auto& native = VisageNative::Library();
    int vertexCount = native.GetFaceModelVertexCount();
    // The native call below takes no buffer length, so the model size is checked before it.
    if (vertexCount <= 0 || vertexCount > MaxVertices) return false;
    std::vector<float> buffer(TexCoordFloats);
    int count = 0;
    native.GetTexCoordsStatic(buffer.data(), &count);
    // The count is in floats, two per vertex, so 100 vertices must report 200. On a mismatch the
    // result is false and the next update tries again.
    if (count <= 0 || count > TexCoordFloats || count != 2 * vertexCount) return false;
    modelTexCoords.resize(static_cast<size_t>(count / 2));
    for (int i = 0; i < count / 2; ++i) modelTexCoords[static_cast<size_t>(i)] = Vector2{buffer[2 * i], buffer[2 * i + 1]};
    return true;
}

void FaceMaskController::AddBlendShapes() {
    engine::Mesh* mesh = faceSMR ? faceSMR->sharedMesh.get() : nullptr;
    // Blend-shape deltas are stored per vertex, so both meshes need the same vertex count. A
    // refusal leaves BSInited false, and a later update makes another attempt.
    if (!mesh || !VBSHolder || mesh->vertexCount() != VBSHolder->vertexCount()) return;
    for (int i = 0; i < VBSHolder->blendShapeCount(); ++i) {
        std::vector<Vector3> deltas, normals;
        std::vector<engine::Vector4> tangents;
        // Just the last frame of each shape is taken, and it becomes the single frame at weight
        // 100.
        VBSHolder->GetBlendShapeFrameVertices(i, VBSHolder->GetBlendShapeFrameCount(i) - 1, deltas, normals, tangents);
        // Negating x and z is a half turn about the y axis: (1, 2, 3) becomes (-1, 2, -3).
        for (auto& d : deltas) d = Vector3{-d.x, d.y, -d.z};
        mesh->AddBlendShapeFrame(std::to_string(i), 100, std::move(deltas), std::move(normals), std::move(tangents));
    }
    if (DebugEvents::DebugSliderChanged.exists())
        DebugEvents::DebugSliderChanged->Add(this, &FaceMaskController::SetBSValues);
    if (DebugEvents::DebugSliderChanged2.exists())
        DebugEvents::DebugSliderChanged2->Add(this, &FaceMaskController::SetBSValues2);
    if (DebugEvents::DebugEyesSliderChanged.exists())
        DebugEvents::DebugEyesSliderChanged->Add(this, &FaceMaskController::SetEyesValues);
    BSInited = true;
}

void FaceMaskController::UpdateControllableObject() {
    // A mask that still has a plain renderer is converted before the steps below look for a
    // skinned one.
    if (!GetComponent<engine::SkinnedMeshRenderer>() && GetComponent<engine::MeshRenderer>()) SwapMRtoSMR();
    auto& native = VisageNative::Library();
    native.GetHeadTranslation(translation.data(), faceMaskIndex);
    native.GetHeadRotation(rotation.data(), faceMaskIndex);
    Translation = Vector3{-translation[0], translation[1], translation[2]};
    // Radians become degrees, with y and z reversed and y shifted by half a turn. An x of 1.57
    // gives 90; a y of 0 gives -180, and a y of -3.14 gives 0.
    Rotation = Vector3{rotation[0] * 180 / kPi, (rotation[1] + kPi) * (-180) / kPi, rotation[2] * (-180) / kPi};

    Vector3 p = transform().position();
    // Each update covers the same share of the remaining distance. With a factor of 0.5, a gap of
    // 8 would shrink to 4 and then 2, so the speed of approach depends on how often updates come.
    transform().SetPosition(p + (startingPosition + Translation - p) * Smoothing);
    transform().SetRotation(
        engine::Quaternion::Lerp(transform().rotation(), engine::Quaternion::Euler(startingRotation + Rotation), Smoothing));

    if (!maskWithoudFaceMesh) {
        if (currMaskMode != 1) InitializeMeshForTracker();
        if (!texCoordsStaticLoaded) texCoordsStaticLoaded = GetTextureCoordinates();
        // Runs once per showing, and not before the layers exist and loading has finished; hiding
        // the mask arms it again.
        if (!md.layers.empty() && !maskActivated && lastLoadingFineished) {
            StartLayersFirstAnimations();
            maskActivated = true;
        }
        TriangleNumber = native.GetFaceModelTriangleCount();
        VertexNumber = native.GetFaceModelVertexCount();
        // The initialisation above may just have found that there is no renderer. The mesh is then
        // null and the geometry step is skipped.
        engine::Mesh* mesh = faceSMR ? faceSMR->sharedMesh.get() : nullptr;
        // Counts outside the read buffers are refused rather than read past them.
        bool countsFit = VertexNumber > 0 && VertexNumber <= MaxVertices && TriangleNumber > 0 &&
                         TriangleNumber <= MaxTriangles;
        if (MaskType == FaceMaskType::Mask && mesh && countsFit) {
            native.GetFaceModelVertices(vertices.data(), faceMaskIndex);
            native.GetFaceModelTriangles(triangles.data(), faceMaskIndex);
            if (static_cast<int>(Vertices.size()) != VertexNumber) Vertices.assign(static_cast<size_t>(VertexNumber), {});
            // The tracker delivers a flat run of x, y, z, so vertex 2 comes from floats 6, 7 and
            // 8.
            for (int i = 0; i < VertexNumber; ++i)
                Vertices[static_cast<size_t>(i)] = Vector3{vertices[3 * i], vertices[3 * i + 1], vertices[3 * i + 2]};
            if (static_cast<int>(Triangles.size()) != 3 * TriangleNumber) Triangles.assign(static_cast<size_t>(3 * TriangleNumber), 0);
            std::copy_n(triangles.begin(), 3 * TriangleNumber, Triangles.begin());
            // Triangles and per-vertex data left from a different vertex count would not fit the
            // new vertices, so they are dropped before the new ones go in.
            if (mesh->vertexCount() != VertexNumber) mesh->Clear();
            mesh->SetVertices(Vertices);
            mesh->SetTriangles(Triangles);

            if (!BSInited) {
                AddBlendShapes();
                // The holder is looked up once and then kept; the lookup is repeated as long as
                // none is found.
                if (!faceActionUnitsC) faceActionUnitsC = GetComponent<FaceActionUnitsController>();
                // Without an action-unit holder the jaw and lips read as closed.
                float jaw = faceActionUnitsC ? std::clamp(faceActionUnitsC->GetActionUnitValue(ActionUnitType::JawDrop), 0.0f, 1.0f) : 0;
                float lip = faceActionUnitsC ? std::clamp(faceActionUnitsC->GetActionUnitValue(ActionUnitType::LipStretcherLeft), 0.0f, 1.0f) : 0;
                // A starting pose, set when the shapes are initialised and not on each frame. A
                // jaw value of 0.5 gives shape 0 a weight of 40, and a lip value of 1 gives shape
                // 3 a weight of 70. SetWeights limits the results, so -90 arrives as 0 and 280 as
                // 100.
                SetWeights({{0, 30 + 20 * jaw}, {1, 80}, {2, -90}, {3, 100 - 30 * lip}, {5, 10}, {6, 10 * jaw},
                            {8, 30 * jaw}, {9, 280}, {11, 45}});
            }
            if (LegacyUV) {
                // Copied only when the tracker gave one coordinate pair per vertex.
                if (static_cast<int>(modelTexCoords.size()) == VertexNumber) {
                    TexCoords = modelTexCoords;
                    mesh->SetUV(TexCoords);
                    mesh->SetUV2(TexCoords);
                }
            } else if (mesh->vertexCount() == static_cast<int>(uuv.size())) {
                mesh->SetUV(uuv);
                mesh->SetUV2(uuv);
            } else {
                mesh->SetUV(oldMeshuuv);
                mesh->SetUV2(oldMeshuuv);
                // Sends the next update through the blend-shape step again.
                BSInited = false;
            }
            UVInited = true;
            // Normals and bounds derive from the vertices and triangles, so they are recomputed
            // after those are written.
            mesh->RecalculateNormals();
            mesh->RecalculateBounds();
            // Comes last because the points are placed from the vertices just read and the mask
            // position set in this update.
            PlaceAnchorPoints();
        }
    }
    // Raised only on the change from hidden to shown, while the flag still reads false.
    if (!isShowed) OnMaskActivated.Raise();
    isShowed = true;
}

void FaceMaskController::PlaceAnchorPoints() {
    const int meshVertices = faceSMR && faceSMR->sharedMesh ? faceSMR->sharedMesh->vertexCount() : 0;
    const Vector3 faceEuler = faceSMR ? faceSMR->transform().eulerAngles() : transform().eulerAngles();
    for (auto& ref : anchorPoints) {
        FakeAnchorPoint* point = ref.get();
        if (!point) continue;
        engine::Transform& t = point->transform();
        // Numbers from ExtraPointBase upwards are not mesh vertices but positions in the
        // extra-point list: the base plus 2 means its third entry.
        if (point->vertexN >= FakeAnchorPoint::ExtraPointBase) {
            size_t k = static_cast<size_t>(point->vertexN - FakeAnchorPoint::ExtraPointBase);
            if (k >= extraAPoints.size() || !extraAPoints[k].GO) continue;
            t.SetPosition(extraAPoints[k].GO->transform().position());
            // The world position is set first and the correction is then taken off in the parent's
            // space, so the shift follows the head's orientation.
            t.SetLocalPosition(t.localPosition() - headOccluderPointOffsetVisage);
        } else {
            // The number has to fit both the mesh and the vertices last read. Before the first
            // geometry arrives the list may be empty, and the point then stays where it is.
            if (point->vertexN < 0 || point->vertexN >= meshVertices ||
                point->vertexN >= static_cast<int>(Vertices.size()))
                continue;
            // Tracker vertices are in the mask's local space, so they go through its transform to
            // become world positions.
            t.SetPosition(transform().TransformPoint(Vertices[static_cast<size_t>(point->vertexN)]));
            if (point->vertexN == 92 || point->vertexN == 303) t.Translate(Vector3{0, 0.005f, 0});
        }
        t.SetEulerAngles(faceEuler);
        // The negative x scale mirrors whatever is attached to the point.
        t.SetLocalScale({-1, 1, 1});
    }
}

void FaceMaskController::StartLayersFirstAnimations() {
    for (size_t i = 0; i < md.layers.size(); ++i) {
        const LayerData& layer = md.layers[i];
        // Layers without an animation component are passed over, but the index handed on still
        // counts them.
        if (layer.defaultAnimation && layer.defaultAnimation->GetComponent<engine::Animation>())
            PreviewAnimation(layer.firstAnim, static_cast<int>(i));
    }
}

void FaceMaskController::DebugChangeTexture(engine::Texture* texture) {
    if (!texture) return;
    // The previous copy belongs to this mask and is released before it is replaced. The caller's
    // texture is only read.
    if (_debugTexture) engine::Object::DestroyImmediate(_debugTexture.get());
    auto& copy = engine::AssetStore::Create<engine::Texture2D>(texture->width(), texture->height());
    copy.SetPixels32(texture->GetPixels32());
    copy.Apply();
    _debugTexture = &copy;
    if (auto* material = FaceMaterial()) material->SetTexture("_FLayerTex", &copy);
}

void FaceMaskController::SetWeights(std::initializer_list<std::pair<int, float>> weights) {
    if (!faceSMR) return;
    // Weights are limited to 0..100, so callers may pass raw results: 130 is applied as 100.
    for (auto [shape, weight] : weights) faceSMR->SetBlendShapeWeight(shape, std::clamp(weight, 0.0f, 100.0f));
}

void FaceMaskController::SetBSValues(float a, float b, float c) { SetWeights({{0, a}, {1, b}, {2, c}}); }
void FaceMaskController::SetBSValues2(float a, float b) { SetWeights({{3, a}, {4, b}}); }
// The four values go to shapes 9 to 12 in order; the other two slider handlers cover shapes 0 to
// 4.
void FaceMaskController::SetEyesValues(float a, float b, float c, float d) {
    SetWeights({{9, a}, {10, b}, {11, c}, {12, d}});
}

// Inputs are in thousandths: 5 becomes an offset of 0.005.
void FaceMaskController::DebugEyesPosition(float x, float y, float z) {
    EyesXoffset = x / 1000;
    EyesYoffset = y / 1000;
    EyesZoffset = z / 1000;
}

std::unique_ptr<engine::Component> FaceMaskController::Clone() const {
    // Template settings survive instantiation; the rest starts at its defaults.
    auto copy = std::make_unique<FaceMaskController>();
    copy->vHead = vHead;
    copy->arKitHead = arKitHead;
    copy->MaskType = MaskType;
    copy->isNewMask = isNewMask;
    copy->faceMaskIndex = faceMaskIndex;
    copy->anchorPointsVerts = anchorPointsVerts;
    copy->extraAPoints = extraAPoints;
    copy->instanceMat = instanceMat;
    copy->instanceMatNewUV = instanceMatNewUV;
    copy->defaultAnimations = defaultAnimations;
    // Object references in the layers and anchor points still lead to the template's objects at
    // this stage; Remap redirects them. Run-time state such as the renderer and the shown flag is
    // left out, and InitCopy sets it.
    copy->md = md;
    copy->anchorPoints = anchorPoints;
    copy->LegacyUV = LegacyUV;
    return copy;
}

// Points the cloned references at the objects' counterparts in the copy. A new reference to a
// child object that Clone copies needs an entry here too, or the copy would go on driving the
// template's child.
void FaceMaskController::Remap(const engine::CloneMap& map) {
    map.Remap(vHead);
    map.Remap(arKitHead);
    for (auto& p : extraAPoints) {
        map.Remap(p.GO);
        map.Remap(p.ARkitGO);
    }
    for (auto& a : anchorPoints) map.Remap(a);
    for (auto& layer : md.layers) {
        map.Remap(layer.objectPreview);
        // Normal and mirrored variants are listed side by side, so a field added to one group
        // usually needs its partner here.
        for (auto* ref : {&layer.layerObject, &layer.defaultAnimation, &layer.layerObject_lp,
                          &layer.layerObject_obj, &layer.objAnimation, &layer.layerObject_mirrored,
                          &layer.defaultAnimation_mirrored, &layer.layerObject_lp_mirrored,
                          &layer.layerObject_obj_mirrored, &layer.objAnimation_mirrored})
            map.Remap(*ref);
    }
}

}  // namespace FaceTracker
