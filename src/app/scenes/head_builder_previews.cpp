#include "app/scenes/head_builder_previews.h"

#include <algorithm>
#include <cctype>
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

// The face mesh's box in the template's space (the template sits at the origin).
engine::Bounds FaceBounds(GameObject& head) {
    for (auto* smr : head.GetComponentsInChildren<engine::SkinnedMeshRenderer>(true)) {
        std::string name = smr->gameObject().name();
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        if (name.find("baseface") == std::string::npos || !smr->sharedMesh) continue;
        const engine::Bounds& local = smr->sharedMesh->bounds();
        return {smr->transform().TransformPoint(local.center), local.extents * 2};
    }
    return {{0, 0, 0}, {0.16f, 0.22f, 0.2f}};
}

engine::Transform& Anchor(const char* name, GameObject& root, Vector3 position, float yaw) {
    auto& anchor = GameObject::Create(name, &root.transform());
    anchor.transform().SetLocalPosition(position);
    anchor.transform().SetLocalEulerAngles({0, yaw, 0});
    return anchor.transform();
}

// A stored hairstyle's model, imported with legacy clips; its assets go with it.
void LoadStoredHair(int64_t id, std::function<void(GameObject*)> done) {
    const auto model = Backend::Object3DLoadingTool::getHairGLTForGLB(id);
    auto* loader = Backend::Object3DLoadingTool::Instance();
    if (!model || !loader) {
        done(nullptr);
        return;
    }
    loader->LoadModelAsync(*model, [done = std::move(done), id](const engine::GltfImport& import) {
        if (!import.ok() || !import.root()) {
            engine::Log::Warning("option previews: hairstyle " + std::to_string(id) + " did not load: " + import.error());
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

void BuildHeadBuilderPreviews(GameObject& host, GameObject& headTemplate, int layer) {
    auto& root = GameObject::Create("PreviewGeneratorTemplate");
    root.SetActive(false);
    auto& generator = root.AddComponent<av::AvatarPreviewGenerator>();

    GameObject& head = GameObject::Instantiate(headTemplate, &root.transform(), false);
    head.SetName("PreviewHead");
    std::function<void(engine::Transform&)> setLayer = [&](engine::Transform& t) {
        t.gameObject().layer = layer;
        for (engine::Transform* child : t.children()) setLayer(*child);
    };
    setLayer(head.transform());
    head.SetActive(true);  // on with the template's copy
    generator.avatarfaceBuilderController = head.GetComponent<av::AvatarFaceBuilderController>();

    auto& cameraGo = GameObject::Create("PreviewCamera", &root.transform());
    auto& camera = cameraGo.AddComponent<engine::Camera>();
    camera.SetEnabled(false);  // renders only when asked
    camera.clearFlags = engine::CameraClearFlags::SolidColor;
    camera.backgroundColor = {0.2f, 0.2f, 0.24f, 1};
    camera.fieldOfView = 34;
    camera.nearClipPlane = 0.02f;
    camera.farClipPlane = 3;
    camera.cullingMask = 1 << layer;
    generator.previewCam = &camera;

    // Cameras look back along -z at the face; the ears' from the head's left side.
    const engine::Bounds box = FaceBounds(headTemplate);
    const Vector3 c = box.center, e = box.extents;
    const float front = c.z + e.z;
    generator.facePreviewCameraPosition = &Anchor("FaceAnchor", root, {c.x, c.y, front + 3.2f * e.y}, 180);
    generator.eyesPreviewCameraPosition = &Anchor("EyesAnchor", root, {c.x, c.y + 0.2f * e.y, front + 1.3f * e.y}, 180);
    generator.mouthPreviewCameraPosition =
        &Anchor("MouthAnchor", root, {c.x, c.y - 0.45f * e.y, front + 1.1f * e.y}, 180);
    generator.nosePreviewCameraPosition = &Anchor("NoseAnchor", root, {c.x, c.y, front + 1.1f * e.y}, 180);
    generator.earsPreviewCameraPosition = &Anchor("EarsAnchor", root, {c.x + e.x + 1.6f * e.y, c.y, c.z}, -90);

    auto& controller = host.AddComponent<av::AvatarPreviewGeneratorController>();
    controller.generatorTemplate = &root;
    controller.hair.loadHair = LoadStoredHair;
}

}  // namespace app::scenes
