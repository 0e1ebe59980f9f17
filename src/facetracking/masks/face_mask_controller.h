#pragma once
// The root component of each live face mask: follows one face slot's pose, rebuilds the face mesh
// from the tracker's face model, and places the anchor points the mask's objects hang on.

#include <array>
#include <functional>
#include <initializer_list>
#include <map>
#include <span>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/routine.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/skinned_mesh_renderer.h"
#include "engine/gfx/texture2d.h"
#include "facetracking/masks/fake_anchor_point.h"
#include "facetracking/document/mask_document.h"
#include "backend/store/sticker_data.h"

namespace engine {
class Animation;
class GltfImport;
}  // namespace engine

namespace FaceTracker {

class FaceActionUnitsController;
class ARKitFaceSubsystem;

enum class FaceMaskType { None = 0, Mask = 1, Object = 2 };

// The tracker face-model vertex of each mapped AR face-mesh vertex: (tracker, AR) pairs.
std::span<const std::pair<int, int>> VisageToArkitPairs();

class FaceMaskController : public engine::Component {
public:
    static constexpr int MaxVertices = 1024;
    static constexpr int MaxTriangles = 2048;
    static constexpr int TexCoordFloats = 2 * MaxVertices;
    static constexpr float Smoothing = 0.9f;
    static constexpr float ParkedZ = -10000;

    // Template settings.
    engine::Ref<engine::MeshRenderer> vHead, arKitHead;
    FaceMaskType MaskType = FaceMaskType::Mask;
    bool isNewMask = false;
    engine::Vector3 Translation, Rotation;
    int faceMaskIndex = 0;
    std::vector<int> anchorPointsVerts;
    std::vector<ExtraAnchorPointData> extraAPoints;
    engine::Ref<engine::Material> instanceMat, instanceMatNewUV;
    std::vector<maskLayerObjectAnimation> defaultAnimations;
    ARKitFaceSubsystem* m_ARKitFaceSubsystem = nullptr;  // the AR face path runs only when set
    int VertexNumber = 0, TriangleNumber = 0;
    std::vector<engine::Vector2> TexCoords;
    std::vector<engine::Vector3> Vertices;
    std::vector<int> Triangles;
    std::vector<float> vertices = std::vector<float>(3 * MaxVertices);
    std::vector<int> triangles = std::vector<int>(3 * MaxTriangles);
    engine::Ref<engine::SkinnedMeshRenderer> faceSMR;
    engine::Ref<engine::Mesh> ARKitFaceMesh;
    newMaskData md;
    std::vector<engine::Vector2> modelTexCoords;
    bool texCoordsStaticLoaded = false;
    std::array<float, 3> translation{}, rotation{};
    engine::Vector3 startingPosition, startingRotation;
    bool isShowed = false;
    bool isOriginal = false;
    std::vector<engine::Vector2> ARkitUUV, ARkitLegacyUV;
    int currMaskMode = 0;  // 1 tracker, 2 AR
    engine::Ref<engine::Texture> visageAlphaMask, visageOldAlphaMask, arkitAlphaMask, arkitOldAlphaMask;
    engine::Ref<engine::Texture2D> _debugTexture;
    bool BSInited = false;
    engine::Ref<engine::Mesh> VBSHolder;
    engine::Vector3 headOccluderPointOffsetVisage, headOccluderPointOffsetARkit;
    bool MaskInited = false;
    std::vector<engine::Ref<FakeAnchorPoint>> anchorPoints;
    Sticker3D::StickerData lastStickerData;
    int lastLayerID = 0;
    bool lastLoadingFineished = false;
    bool maskActivated = false;
    bool LegacyUV = false;
    std::vector<engine::Vector2> uuv, oldMeshuuv;
    bool UVInited = false;
    bool maskWithoudFaceMesh = false;
    bool LegacyPrefabMesh = false;
    engine::Ref<FaceActionUnitsController> faceActionUnitsC;
    engine::Vector3 oldPrefabInitialScale;
    bool isDestroying = false;
    engine::Event<int> OnFaceChanged;
    engine::Event<> OnMaskDestroyed, OnMaskActivated, OnMaskDeactivated;
    std::map<int, int> VisageToArkitVerts;
    engine::Ref<engine::Texture2D> EmptyTexture;
    float EyesXoffset = 0.001f, EyesYoffset = 0.002f, EyesZoffset = 0.002f;

    int FaceMaskIndex() const { return faceMaskIndex; }
    void SetFaceMaskIndex(int index);

    void InitAsOriginal(engine::Vector3 position, engine::Vector3 rotationDegrees, engine::Texture* alphaMask,
                        engine::Texture* legacyAlphaMask, engine::Texture* arAlphaMask,
                        engine::Texture* arLegacyAlphaMask, bool catalogueTemplate);
    void InitCopy(engine::Vector3 position, engine::Vector3 rotationDegrees, ARKitFaceSubsystem* subsystem,
                  const newMaskData& originalDocument);
    void SetMeshesAndUVs(engine::Mesh* arFaceMesh, engine::Mesh* arLegacyMesh, std::vector<engine::Vector2> currentUV,
                         ARKitFaceSubsystem* subsystem, engine::Texture* debugTexture,
                         std::vector<engine::Vector2> olderModelUV, engine::Mesh* blendShapeHolder);
    void DesroyMaskObjects();
    newMaskData& GetMaskData() { return md; }
    std::pair<engine::Vector3, engine::Vector3> GetStartingPosAndRot() const { return {startingPosition, startingRotation}; }
    void SetAsLegacyPrefabMesh() { LegacyPrefabMesh = true; }

    // ---- set-up from a mask document (mask_document_setup.cpp) ----
    // Called once at the end of the set-up: ok, or why it stopped (nothing more is loaded then).
    using SetupEndCallback = std::function<void(bool ok, const std::string& error)>;
    // Lays the document over this instance, layer by layer; the caller runs it on a component
    // (StartRoutine). The id is the mask's decimal id, none for the mask being edited. Raises
    // MaskEvents::CallToAction with the collected prompt after a successful end.
    engine::Routine SetupNewMask(newMaskData document, std::optional<std::string> maskId, SetupEndCallback onEnd);
    // Binds a copied instance's anchor points to its own copies of the layer objects.
    void ConvertMaskDataCopy(const newMaskData& original);
    void Activate(int layer) { OnFGStateChanged(true, layer); }
    void Deactivate(int layer) { OnFGStateChanged(false, layer); }
    void OnFGStateChanged(bool activated, int layer);
    void PreviewAnimation(const LayerObjectAnimation& animation, int layer);
    void PlayDefaultAnimation(engine::Animation* pivot, engine::Animation* model, const std::string& name, bool loop);
    void PlayCustomAnimation(engine::Animation* pivot, engine::Animation* model, const std::string& name, bool loop);

    void FaceUpdatedHandler(int slot);
    void FaceStopTrackingHandler(int slot);
    void FaceLost(int slot);
    void HideControllableObject();
    void UpdateControllableObject();
    void DebugChangeTexture(engine::Texture* texture);
    void SetBSValues(float a, float b, float c);
    void SetBSValues2(float a, float b);
    void SetEyesValues(float a, float b, float c, float d);
    void DebugEyesPosition(float x, float y, float z);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    std::unique_ptr<Component> Clone() const override;
    void Remap(const engine::CloneMap& map) override;
    // Moves each anchor point to its vertex (or extra point) of the current face, turned with it.
    void PlaceAnchorPoints();

private:
    void onFinish(const engine::GltfImport& import);
    bool PlaceLoadedModel(const engine::GltfImport& import, std::string* error);
    void AddGestureWatcher(int layer, int facialExpression, std::string& prompt);
    std::string lastLoadingError;  // set by onFinish when the layer's model could not be placed

    bool GetTextureCoordinates();
    void InitializeMeshForTracker();
    void SwapMRtoSMR();
    void ChangeMaterialAlphaMask();
    void AddBlendShapes();
    void BuildVertexMap();
    void StartLayersFirstAnimations();
    engine::Material* FaceMaterial() const;
    void SetWeights(std::initializer_list<std::pair<int, float>> weights);
};

}  // namespace FaceTracker
