#pragma once
// A simulated room for the plane tests: rectangular planes, and the session with a plane manager
// whose template carries a mesh, a collider and the plane look.

#include <string>

#include "arworld/ar_plane_material_controller.h"
#include "arworld/planes_state_manager.h"
#include "engine/core/asset.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/material.h"
#include "engine/gfx/render_texture.h"
#include "engine/gfx/mesh_filter.h"
#include "engine/physics/mesh_collider.h"
#include "platform/ar/ar_plane_manager.h"
#include "platform/ar/ar_session.h"
#include "platform/ar/ar_world.h"

namespace ar_testing {

// A w x h rectangle centred on the plane's origin.
inline platform::ar::PlaneEntry Plane(std::string id, engine::Vector3 at, float w, float h, engine::Vector3 euler = {},
                                     platform::ar::PlaneAlignment alignment = platform::ar::PlaneAlignment::HorizontalUp) {
    platform::ar::PlaneEntry p;
    p.id = std::move(id);
    p.alignment = alignment;
    p.pose = {at, engine::Quaternion::Euler(euler)};
    p.boundary = {{-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}};
    return p;
}

// The world from the start, a session, "XR Origin" with its plane manager, and the plane states.
inline ARTracking::PlanesStateManager& BuildPlaneWorld(platform::ar::ARWorld world) {
    using engine::GameObject;
    world.trackingStartsAfter = 0;
    platform::ar::ARWorldSource::Set(std::move(world));
    GameObject::Create("ARSession").AddComponent<platform::ar::ARSession>();
    auto& origin = GameObject::Create("XR Origin");
    auto& planes = origin.AddComponent<platform::ar::ARPlaneManager>();
    auto& prefab = GameObject::Create("PlaneTemplate");
    auto& filter = prefab.AddComponent<engine::MeshFilter>();
    prefab.AddComponent<engine::MeshRenderer>();
    auto& look = prefab.AddComponent<ARTracking::ARPlaneMaterialController>();
    look.planeMF = &filter;
    look.collider = &prefab.AddComponent<engine::MeshCollider>();
    auto& material = engine::AssetStore::Create<engine::Material>("Unlit/Color");
    look.horizontalPlane = look.horizontalEditing = look.verticalPlane = look.verticalEditing = &material;
    prefab.SetActive(false);
    planes.planePrefab = &prefab;
    auto& state = GameObject::Create("PlanesStateManager").AddComponent<ARTracking::PlanesStateManager>();
    state.arplaneManager = &planes;
    return state;
}

// "AR Camera" 1.4 m up looking 30 degrees down, drawing into a 180 x 320 picture.
inline engine::Camera& MakeARCamera() {
    auto& cameraObject = engine::GameObject::Create("AR Camera");
    cameraObject.transform().SetPosition({0, 1.4f, 0});
    cameraObject.transform().SetEulerAngles({30, 0, 0});
    auto& camera = cameraObject.AddComponent<engine::Camera>();
    auto& target = engine::AssetStore::Create<engine::RenderTexture>(180, 320, 24);
    target.Create();
    camera.targetTexture = &target;
    return camera;
}

}  // namespace ar_testing
