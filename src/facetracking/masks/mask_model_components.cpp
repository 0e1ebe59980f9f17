/*
 * Adapts imported mask models at run time. ConvertMaterials registers copies of base shaders under
 * new names, then walks the object tree and moves materials from the older shaders to them.
 * UnparentFromMask finds its mask controller in Awake, leaves the hierarchy in Start, and from
 * then on follows the mask only through its events. ButterflyController flies to a target each
 * frame and sticks to it until the target moves away.
 */
#include "facetracking/masks/mask_model_components.h"

#include <random>

#include "engine/core/clone_map.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/gfx/material.h"
#include "engine/gfx/particle_system.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/shader.h"
#include "engine/gfx/skinned_mesh_renderer.h"
#include "facetracking/masks/face_mask_controller.h"

using engine::Vector3;

namespace FaceTracker {

// The occluder's name doubles as the sign that registration has run, so repeated calls return at
// once.
void RegisterMaskModelShaders() {
    if (engine::Shader::Find("Shader Graphs/HeadOccluder")) return;
    // Keeps the base's properties and passes and changes only name and queue; if the base is not
    // registered, the new name is not either.
    auto copyAs = [](const char* from, const char* name, int queue) {
        const engine::Shader* base = engine::Shader::Find(from);
        if (!base) return;
        engine::ShaderDefinition def{name, queue, base->properties(), base->passes()};
        engine::Shader::Register(std::move(def));
    };
    // The occluder draws depth before the mask; the converted materials are lit, opaque or fading.
    copyAs("Custom/DepthMask", "Shader Graphs/HeadOccluder", 1960);
    copyAs("Custom/DepthMask", "Depth Mask", 1960);
    copyAs("Standard", "Shader Graphs/LegacyMaskConverted", engine::RenderQueue::Geometry);
    copyAs("Unlit/Transparent", "Shader Graphs/LegacyMaskConvertedFade", engine::RenderQueue::Transparent);
    copyAs("Unlit/Transparent", "Particles/Standard Unlit", engine::RenderQueue::Transparent);
}

namespace {
bool Uses(const engine::Material* m, std::string_view shader) { return m && m->shader() && m->shader()->name() == shader; }

// Mode 0 gives the opaque shader, and any other value, such as 2, the fading one.
void Convert(engine::Material& material) {
    const char* target = material.GetFloat("_Mode") == 0 ? "Shader Graphs/LegacyMaskConverted"
                                                         : "Shader Graphs/LegacyMaskConvertedFade";
    material.SetShader(engine::Shader::Find(target));
}

template <class F>
void WalkAll(engine::Transform& t, F&& f) {
    f(t);
    // Iterates over a copy of the child list, so the callback may reparent objects without
    // breaking the loop.
    for (engine::Transform* child : std::vector<engine::Transform*>(t.children())) WalkAll(*child, f);
}
}  // namespace

// Changes shared materials in place, so one conversion serves all renderers of a material. A later
// visit finds the new shader name, matches none of the tests and leaves it alone.
void FaceMaskURPConverter::ConvertMaterials() {
    RegisterMaskModelShaders();
    WalkAll(transform(), [](engine::Transform& t) {
        engine::GameObject& go = t.gameObject();
        engine::Renderer* renderer = go.GetComponent<engine::MeshRenderer>();
        if (!renderer) renderer = go.GetComponent<engine::SkinnedMeshRenderer>();
        if (engine::Material* m = renderer ? renderer->sharedMaterial() : nullptr) {
            if (Uses(m, "Standard")) Convert(*m);
            if (Uses(m, "Depth Mask")) {
                m->SetShader(engine::Shader::Find("Shader Graphs/HeadOccluder"));
                m->SetRenderQueue(1960);
            }
        }
        if (auto* particles = go.GetComponent<engine::ParticleSystemRenderer>())
            if (engine::Material* m = particles->sharedMaterial(); Uses(m, "Particles/Standard Unlit") || Uses(m, "Standard"))
                Convert(*m);
    });
}

// The parent search has to happen here, before Start detaches the object and the mask is no longer
// above it.
void UnparentFromMask::Awake() {
    mask_ = gameObject().GetComponentInParent<FaceMaskController>();
    if (!mask_) return;
    mask_->OnMaskActivated.Add(this, &UnparentFromMask::ActivateChildren);
    mask_->OnMaskDeactivated.Add(this, &UnparentFromMask::DeactivateChildren);
    mask_->OnMaskDestroyed.Add(this, &UnparentFromMask::DestroyObj);
}

void UnparentFromMask::OnDestroy() {
    if (!mask_) return;
    mask_->OnMaskActivated.Remove(this, &UnparentFromMask::ActivateChildren);
    mask_->OnMaskDeactivated.Remove(this, &UnparentFromMask::DeactivateChildren);
    mask_->OnMaskDestroyed.Remove(this, &UnparentFromMask::DestroyObj);
}

void UnparentFromMask::Start() {
    if (mask_) Unparent();
}

// Clears the parent first, so that the pose and the local scale set afterwards count in world
// space.
void UnparentFromMask::Unparent() {
    transform().SetParent(nullptr);
    transform().SetPosition(position);
    transform().SetRotation(engine::Quaternion::Euler(rotation));
    transform().SetLocalScale(scale);
    ready = true;
}

// Once detached, the object no longer inherits the mask's active state, so the events carry it
// over; before that they are ignored.
void UnparentFromMask::ActivateChildren() {
    if (ready) gameObject().SetActive(true);
}

void UnparentFromMask::DeactivateChildren() {
    if (ready) gameObject().SetActive(false);
}

// Needs no ready test: the object goes with its mask whether or not it has been detached.
void UnparentFromMask::DestroyObj() { engine::Object::DestroyImmediate(&gameObject()); }

// Leaves out ready and mask_, so the copy finds its own mask in Awake and detaches itself in
// Start.
std::unique_ptr<engine::Component> UnparentFromMask::Clone() const {
    auto copy = std::make_unique<UnparentFromMask>();
    copy->position = position;
    copy->rotation = rotation;
    copy->scale = scale;
    return copy;
}

// All butterflies of a thread draw from one fixed-seed generator, so their heights differ but the
// sequence repeats on each run.
void ButterflyController::OnEnable() {
    static thread_local std::mt19937 random{12345};
    std::uniform_real_distribution<float> offset(-0.3f, 0.3f);
    transform().SetLocalPosition({0, offset(random), 0});
    initialSpeed = speed;
}

void ButterflyController::Start() {
    animator_ = GetComponent<engine::Animator>();
    body_ = GetComponent<engine::Rigidbody>();
    initialSpeed = speed;
    if (moveToPoint) transform().SetRotation(moveToPoint->rotation());
}

void ButterflyController::Update() {
    if (body_) {
        body_->velocity = Vector3{};
        body_->angularVelocity = Vector3{};
    }
    if (!moveToPoint) return;
    Vector3 toTarget = moveToPoint->position() - transform().position();
    float distance = toTarget.magnitude();
    if (!isFinished) {
        // Avoids dividing by zero at the target. Otherwise the direction has length 1, so speed 10
        // and a 0.02 s frame give a step of 0.2.
        Vector3 direction = distance <= 0.00001f ? Vector3{} : toTarget / distance;
        float dt = static_cast<float>(engine::Time::deltaTime());
        transform().SetLocalPosition(transform().localPosition() + direction * speed * dt);
        transform().SetRotation(engine::Quaternion::Lerp(transform().rotation(), moveToPoint->rotation(), rotationSpeed * dt));
        // Measures again after the step; the snap onto the target follows in the next Update.
        if ((moveToPoint->position() - transform().position()).magnitude() < ArrivalDistance) SetIsFinished(true);
    } else if (distance >= ArrivalDistance) {
        SetIsFinished(false);
    } else {
        transform().SetPosition(moveToPoint->position());
        transform().SetRotation(moveToPoint->rotation());
    }
}

// Both arrival and renewed flight switch to speedAfterFinish, so the starting speed applies only
// until the first call.
void ButterflyController::SetIsFinished(bool finished) {
    speed = speedAfterFinish;
    if (animator_) animator_->SetBool("Finished", finished);
    isFinished = finished;
}

// Redirects a clone's target through the map; animator_ and body_ need no remapping because Start
// looks them up.
void ButterflyController::Remap(const engine::CloneMap& map) { map.Remap(moveToPoint); }

void GeneralLightControll::ResetLightPosition() { transform().SetRotation(engine::Quaternion::Euler(0, 0, 0)); }

}  // namespace FaceTracker
