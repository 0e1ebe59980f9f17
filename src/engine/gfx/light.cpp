/*
 * Both RenderSettings functions share one ambient colour, held in a PerRun object and starting as
 * dark grey.
 */
#include "engine/gfx/light.h"

#include "engine/core/per_run.h"

namespace engine {
namespace {
struct Ambient {
    Color color{0.2f, 0.2f, 0.2f, 1.0f};
};
const PerRun<Ambient> ambient;
}  // namespace

Color RenderSettings::ambientLight() { return ambient->color; }
void RenderSettings::SetAmbientLight(const Color& color) { ambient->color = color; }

}  // namespace engine
