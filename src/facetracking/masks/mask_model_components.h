#pragma once
// Components that packed mask models carry: a converter of materials made for the older built-in
// shaders, parts that stay in the world instead of following the face, a flying butterfly, and a
// light reset.

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/math/vector.h"
#include "engine/physics/rigidbody.h"

namespace FaceTracker {

class FaceMaskController;

// Registers the shaders the converted materials use: "Shader Graphs/HeadOccluder",
// "Shader Graphs/LegacyMaskConverted" and "Shader Graphs/LegacyMaskConvertedFade".
void RegisterMaskModelShaders();

class FaceMaskURPConverter : public engine::Component {
public:
    void Start() override { ConvertMaterials(); }
    void ConvertMaterials();
    std::unique_ptr<Component> Clone() const override { return CloneAs<FaceMaskURPConverter>(); }
};

class UnparentFromMask : public engine::Component {
public:
    engine::Vector3 position;
    engine::Vector3 rotation;  // Euler degrees
    engine::Vector3 scale{1, 1, 1};
    bool ready = false;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Unparent();
    void ActivateChildren();
    void DeactivateChildren();
    void DestroyObj();

    std::unique_ptr<Component> Clone() const override;

private:
    engine::Ref<FaceMaskController> mask_;
};

class ButterflyController : public engine::Component {
public:
    static constexpr float ArrivalDistance = 0.013f;
    engine::Ref<engine::Transform> moveToPoint;
    float speed = 10;
    float speedAfterFinish = 10;
    float rotationSpeed = 1;
    bool isFinished = false;
    float initialSpeed = 0;

    void OnEnable() override;
    void Start() override;
    void Update() override;
    void SetIsFinished(bool finished);

    std::unique_ptr<Component> Clone() const override { return CloneAs<ButterflyController>(); }
    void Remap(const engine::CloneMap& map) override;

private:
    engine::Ref<engine::Animator> animator_;
    engine::Ref<engine::Rigidbody> body_;
};

class GeneralLightControll : public engine::Component {
public:
    void ResetLightPosition();
    std::unique_ptr<Component> Clone() const override { return CloneAs<GeneralLightControll>(); }
};

}  // namespace FaceTracker
