/*
 * Sums a Blinn-Phong term over the lights from one view direction per shaded point, and returns 0
 * before any vector work when there is no strength or no light.
 */
#include "avatars/head/face_highlight.h"

#include <algorithm>
#include <cmath>

#include "engine/gfx/shader.h"

namespace Velmorant::Avatars {

namespace {
constexpr float kShininess = 24;
constexpr float kScale = 0.25f;
}  // namespace

float FaceHighlight(const engine::Vector3& normal, const engine::Vector3& worldPosition,
                    const engine::ShadingContext& context, float strength) {
    if (strength <= 0 || context.lightCount == 0) return 0;
    const engine::Vector3 view = (context.cameraPosition - worldPosition).normalized();
    float highlight = 0;
    for (int i = 0; i < context.lightCount; ++i) {
        // `direction` is the way the light travels, so subtracting it adds the vector towards the
        // light.
        const engine::Vector3 half = (view - context.lights[static_cast<size_t>(i)].direction).normalized();
        highlight += std::pow(std::max(0.0f, engine::Vector3::Dot(normal, half)), kShininess);
    }
    return kScale * strength * highlight;
}

}  // namespace Velmorant::Avatars
