#pragma once
// Directional lights for the lit shader, and the scene's ambient light.

#include <memory>

#include "engine/core/component.h"
#include "engine/math/color.h"

namespace engine {

enum class LightType { Directional };

// Lights along its object's forward axis. The renderer uses up to four lights per camera, in
// scene order.
class Light : public Component {
public:
    LightType type = LightType::Directional;
    Color color = Color::white;
    float intensity = 1;
    // Kelvin; kept for the application (the renderer lights with color x intensity).
    float colorTemperature = 6570;
    bool useColorTemperature = false;

    std::unique_ptr<Component> Clone() const override { return CloneAs<Light>(); }
    std::string typeName() const override { return "Light"; }
};

// Per engine run.
class RenderSettings {
public:
    // Added to every lit surface; (0.2, 0.2, 0.2) until set.
    static Color ambientLight();
    static void SetAmbientLight(const Color& color);
};

}  // namespace engine
