#pragma once
// A renderer description: a list of named features that a camera referring to it runs over its
// current target after drawing its meshes and canvas overlays, in list order, when active.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/object.h"

namespace engine {

class Camera;
class Material;
class RenderTexture;

// When a feature's pass runs in a camera's render; every feature here runs after rendering.
enum class RenderPassEvent { AfterRendering = 1000 };

class RendererFeature {
public:
    explicit RendererFeature(std::string name) : name_(std::move(name)) {}
    virtual ~RendererFeature() = default;

    const std::string& name() const { return name_; }
    bool isActive() const { return active_; }
    void SetActive(bool active) { active_ = active; }
    RenderPassEvent renderPassEvent = RenderPassEvent::AfterRendering;

    // Draws over the camera's current target.
    virtual void Execute(Camera& camera, RenderTexture& target) = 0;

private:
    std::string name_;
    bool active_ = true;
};

// Draws the whole target through a material (every pass, or the one chosen) back into itself.
class FullScreenBlitFeature : public RendererFeature {
public:
    using RendererFeature::RendererFeature;
    struct Settings {
        Ref<Material> blitMaterial;
        int passIndex = -1;
    } settings;

    void Execute(Camera& camera, RenderTexture& target) override;
};

class RendererData : public Asset {
public:
    std::vector<std::unique_ptr<RendererFeature>> rendererFeatures;

    template <class T, class... Args>
    T& AddFeature(Args&&... args) {
        auto feature = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *feature;
        rendererFeatures.push_back(std::move(feature));
        return ref;
    }
    // The first feature with that name, or null.
    RendererFeature* Find(std::string_view name) const;

    // Runs the active features over the target.
    void Execute(Camera& camera, RenderTexture& target) const;
};

}  // namespace engine
