#pragma once
// Short-lived cues of the object editor: AnchorPointSwitchVisualizer draws a line from its anchor to
// the object being attached and bursts particles; AnchorPointVisualizer1 pings an anchor point. Each
// hides itself kLifetime seconds after its last show. stampStateController gives the stamp button an
// active or inactive outline, inactive again when the builder closes.

#include <string>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/gfx/line_renderer.h"
#include "engine/gfx/particle_system.h"
#include "engine/gui/outline.h"

namespace MaskBuilder {

class AnchorPointSwitchVisualizer : public engine::Component {
public:
    static constexpr float kLifetime = 2;
    engine::Ref<engine::LineRenderer> lr;    // found among the children on first use
    engine::Ref<engine::ParticleSystem> ps;  // likewise
    engine::Ref<engine::Transform> trackable;

    // Already placed at the anchor: the line to the tracked object, shown for kLifetime from now.
    void ShowAPVisualizer(engine::Transform* tracked);
    void LateUpdate() override;
    std::string typeName() const override { return "AnchorPointSwitchVisualizer"; }

private:
    void SetLine();
    engine::Routine HideLater();
    engine::RoutineHandle life_;
};

class AnchorPointVisualizer1 : public engine::Component {
public:
    engine::Ref<engine::ParticleSystem> ps;

    // Moves to the anchor and shows for kLifetime seconds from now.
    void ShowAPVisualizer(const engine::Transform& anchor);
    std::string typeName() const override { return "AnchorPointVisualizer1"; }

private:
    engine::Routine HideLater();
    engine::RoutineHandle life_;
};

class stampStateController : public engine::Component {
public:
    engine::Ref<engine::Outline> btnOutline;
    engine::Color active{0.277f, 0.72f, 0.14f, 1};
    engine::Color inactive{0.89f, 0.92f, 0.94f, 1};

    void Activate();
    void Deactivate();
    void OnEnable() override;
    void OnDisable() override;
    std::string typeName() const override { return "stampStateController"; }

private:
    void Closed(const std::string&) { Deactivate(); }
};

}  // namespace MaskBuilder
