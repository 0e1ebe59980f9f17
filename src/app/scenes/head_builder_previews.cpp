/*
 * Builds an inactive template from which option previews are rendered: a copy of the head, a
 * disabled camera and five anchors for that camera to stand at. The anchors are worked out from
 * mesh bounds measured on headTemplate, so they fit the head's proportions, with fixed points
 * where a mesh isn't found. The finished template goes to a controller added to the host, together
 * with the hair loader, which reports back through a callback.
 */
#include "app/scenes/head_builder_previews.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <string>

#include "avatars/builder/preview_generator.h"
#include "avatars/compose/body_assets.h"
#include "avatars/head/avatar_face_builder_controller.h"
#include "backend/store/object3d_loading_tool.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/skinned_mesh_renderer.h"
#include "engine/gltf/gltf_importer.h"

namespace app::scenes {

namespace {
using engine::GameObject;
using engine::Vector3;
namespace av = Velmorant::Avatars;

// The centre of the first mesh whose lower-case name holds `word`, in the template's space (the
// template sits at the origin).
std::optional<Vector3> MeshCentre(GameObject& head, const char* word) {
    // The first match in the renderers' order wins, so `word` has to be specific enough to pick
    // out a single mesh.
    for (auto* smr : head.GetComponentsInChildren<engine::SkinnedMeshRenderer>(true)) {
        std::string name = smr->gameObject().name();
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        if (name.find(word) != std::string::npos && smr->sharedMesh)
            return smr->transform().TransformPoint(smr->sharedMesh->bounds().center);
    }
    return std::nullopt;
}

// Position and yaw are local to `root`. The template root is created without a parent and never
// moved here, so points measured on a head at the origin can be used unchanged.
engine::Transform& Anchor(const char* name, GameObject& root, Vector3 position, float yaw) {
    auto& anchor = GameObject::Create(name, &root.transform());
    anchor.transform().SetLocalPosition(position);
    anchor.transform().SetLocalEulerAngles({0, yaw, 0});
    return anchor.transform();
}

// A stored hairstyle's model, imported with legacy clips; its assets go with it.
void LoadStoredHair(int64_t id, std::function<void(GameObject*)> done) {
    // `done` is called once on each path: with null when the model or the loader is missing or the
    // import fails, otherwise with the imported root. The early exit calls it directly, because it
    // is moved into the load callback only afterwards.
    const auto model = Backend::Object3DLoadingTool::getHairGLTForGLB(id);
    auto* loader = Backend::Object3DLoadingTool::Instance();
    if (!model || !loader) {
        done(nullptr);
        return;
    }
    loader->LoadModelAsync(*model, [done = std::move(done), id](const engine::GltfImport& import) {
        if (!import.ok() || !import.root()) {
            engine::Log::Warning("option previews: hairstyle " + std::to_string(id) + " did not load: " + import.error());
            // A failed import can still have produced assets. No BodyAssets takes them over on
            // this path, so they are destroyed here before the caller hears of the failure.
            for (const auto& asset : import.assets())
                if (asset) engine::Object::Destroy(asset.get());
            done(nullptr);
            return;
        }
        GameObject& root = *import.root();
        root.AddComponent<av::BodyAssets>().assets = import.assets();
        done(&root);
    });
}
}  // namespace

engine::Camera& AddHeadCamera(GameObject& go, int layer, float nearClip, float farClip) {
    auto& camera = go.AddComponent<engine::Camera>();
    camera.clearFlags = engine::CameraClearFlags::SolidColor;
    camera.backgroundColor = {0.2f, 0.2f, 0.24f, 1};
    camera.fieldOfView = 34;
    camera.nearClipPlane = nearClip;
    camera.farClipPlane = farClip;
    // One bit per layer: layer 16 gives a mask of 65536, and objects on other layers are not
    // drawn.
    camera.cullingMask = 1 << layer;
    return camera;
}

void BuildHeadBuilderPreviews(GameObject& host, GameObject& headTemplate, int layer) {
    auto& root = GameObject::Create("PreviewGeneratorTemplate");
    // Switched off before anything is added, so the components below don't start on the template
    // itself. Turning the head on later sets just its own flag; it stays inactive under this root.
    root.SetActive(false);
    auto& generator = root.AddComponent<av::AvatarPreviewGenerator>();

    GameObject& head = GameObject::Instantiate(headTemplate, &root.transform(), false);
    head.SetName("PreviewHead");
    // Layers aren't inherited from the parent, so the whole tree is walked; a child left on
    // another layer would be missing from the pictures. It is a std::function because the lambda
    // calls itself.
    std::function<void(engine::Transform&)> setLayer = [&](engine::Transform& t) {
        t.gameObject().layer = layer;
        for (engine::Transform* child : t.children()) setLayer(*child);
    };
    setLayer(head.transform());
    head.SetActive(true);  // on with the template's copy
    generator.avatarfaceBuilderController = head.GetComponent<av::AvatarFaceBuilderController>();

    auto& cameraGo = GameObject::Create("PreviewCamera", &root.transform());
    auto& camera = AddHeadCamera(cameraGo, layer, 0.02f, 3);
    camera.SetEnabled(false);  // renders only when asked
    generator.previewCam = &camera;

    // From the eyes and the mouth (the face mesh's own scale is set only as it starts): cameras
    // look back along -z at the face, the ears' from the head's right side.
    const Vector3 left = MeshCentre(headTemplate, "l_low_eye").value_or(Vector3{-0.035f, 0.025f, 0.08f});
    const Vector3 right = MeshCentre(headTemplate, "r_low_eye").value_or(Vector3{0.035f, 0.025f, 0.08f});
    const Vector3 mouth = MeshCentre(headTemplate, "mouth").value_or(Vector3{0, -0.07f, 0.08f});
    const Vector3 eyes = (left + right) * 0.5f;
    // Distances scale with the face, and the 0.01 floors keep the cameras off it when two features
    // coincide. With the fallback points, span is 0.095, apart 0.07, front 0.08 and middle
    // -0.0225, so the face anchor lands at y 0.00125, z 0.346 and the eyes anchor at z 0.262.
    const float span = std::max(std::abs(eyes.y - mouth.y), 0.01f), apart = std::max(std::abs(right.x - left.x), 0.01f);
    const float front = std::max(eyes.z, mouth.z), middle = (eyes.y + mouth.y) * 0.5f;
    generator.facePreviewCameraPosition =
        &Anchor("FaceAnchor", root, {eyes.x, middle + 0.25f * span, front + 2.8f * span}, 180);
    generator.eyesPreviewCameraPosition = &Anchor("EyesAnchor", root, {eyes.x, eyes.y, front + 2.6f * apart}, 180);
    generator.mouthPreviewCameraPosition = &Anchor("MouthAnchor", root, {mouth.x, mouth.y, front + 1.3f * span}, 180);
    generator.nosePreviewCameraPosition = &Anchor("NoseAnchor", root, {eyes.x, middle, front + 1.4f * span}, 180);
    // With the fallback points this stands at x 0.377, z 0.023: out to the side and slightly
    // behind the eyes, turned by -90 to look back across the head.
    generator.earsPreviewCameraPosition =
        &Anchor("EarsAnchor", root, {right.x + 3.6f * span, middle, eyes.z - 0.6f * span}, -90);

    auto& controller = host.AddComponent<av::AvatarPreviewGeneratorController>();
    controller.generatorTemplate = &root;
    controller.hair.loadHair = LoadStoredHair;
}

}  // namespace app::scenes
