/*
 * Adds a glow by redirecting a camera's render into a smaller texture and compositing the result
 * back. OnPreRender swaps the camera's target for rt and remembers the old one in target_;
 * OnPostRender puts it back, blurs rt through a chain of temporaries and blends into target_. The
 * two must run as a pair around one render, with a non-null rt as the sign that the first did its
 * part. The shader's passes are plain C++ functions run by Graphics::Blit.
 */
#include "capture/filters/fast_mobile_bloom.h"

#include <algorithm>

#include "engine/core/asset.h"
#include "engine/core/game_object.h"
#include "engine/core/application.h"
#include "engine/gfx/graphics.h"
#include "engine/gfx/shader.h"

using namespace engine;

namespace {
// Four taps around the pixel, `_Spread` source texels away on both axes.
Color FourTaps(const Varyings& in, const ShadingContext& c) {
    const TextureSampler& s = c.mainTexture;
    const float spread = c.material ? c.material->GetFloat("_Spread") : 1.0f;
    // A texel is 1/size in uv units: a spread of 1 on a source 100 pixels wide gives dx = 0.01.
    // The max avoids dividing by zero.
    const float dx = spread / static_cast<float>(std::max(1, s.width()));
    const float dy = spread / static_cast<float>(std::max(1, s.height()));
    Color sum = s.Sample(in.uv.x - dx, in.uv.y - dy) + s.Sample(in.uv.x + dx, in.uv.y - dy) +
                s.Sample(in.uv.x - dx, in.uv.y + dy) + s.Sample(in.uv.x + dx, in.uv.y + dy);
    return sum * 0.25f;
}
}  // namespace

const Shader* FastMobileBloom::EnsureShader() {
    // A shader already registered under this name is returned as it is, so repeated calls do not
    // register it twice.
    if (const Shader* shader = Shader::Find(kShaderName)) return shader;
    ShaderDefinition definition;
    definition.name = kShaderName;
    definition.properties = {{"_MainTex", ShaderPropertyType::Texture, {}},
                             {"_BloomTex", ShaderPropertyType::Texture, {}},
                             {"_Spread", ShaderPropertyType::Float, {1, 0, 0, 0}},
                             {"_ThresholdParams", ShaderPropertyType::Vector, {1, -0.25f, 0, 0}},
                             {"_BloomIntensity", ShaderPropertyType::Float, {1, 0, 0, 0}}};
    // 0: copy; 1 and 2: the blur's down and up steps; 3: the picture plus its bright part, blurred.
    definition.passes.push_back(FullScreenPass([](const Varyings& in, const ShadingContext& c) {
        return c.mainTexture.Sample(in.uv);
    }));
    // OnPostRender picks passes by index, so the order of these push_back calls must not change.
    definition.passes.push_back(FullScreenPass(FourTaps));
    definition.passes.push_back(FullScreenPass(FourTaps));
    ShaderPass combine = FullScreenPass([](const Varyings& in, const ShadingContext& c) { return c.mainTexture.Sample(in.uv); });
    combine.spanFragment = [](const Varyings* in, int count, const ShadingContext& c, Color* out) {
        // The material is read once per span, not once per pixel. Without a bloom texture the glow
        // comes from the main texture.
        const Material* m = c.material;
        Texture* bloomTexture = m ? m->GetTexture("_BloomTex") : nullptr;
        const TextureSampler bloom = bloomTexture ? TextureSampler(bloomTexture) : c.mainTexture;
        const Vector4 params = m ? m->GetVector("_ThresholdParams") : Vector4(1, -0.25f, 0, 0);
        const float strength = m ? m->GetFloat("_BloomIntensity") : 1.0f;
        for (int i = 0; i < count; ++i) {
            Color picture = c.mainTexture.Sample(in[i].uv);
            Color b = bloom.Sample(in[i].uv);
            // With params (1, -0.25) and strength 1, a channel of 0.75 adds 0.5 and one of 0.2
            // adds nothing. The sums below are capped at 1.
            auto glow = [&](float v) { return std::max(0.0f, v * params.x + params.y) * strength; };
            out[i] = Color(std::min(1.0f, picture.r + glow(b.r)), std::min(1.0f, picture.g + glow(b.g)),
                           std::min(1.0f, picture.b + glow(b.b)), picture.a);
        }
    };
    // The single-pixel form runs the span code with a count of 1, so both give the same colour. It
    // copies spanFragment, which must therefore be set first.
    combine.fragment = [span = combine.spanFragment](const Varyings& in, const ShadingContext& c) {
        Color out;
        span(&in, 1, c, &out);
        return out;
    };
    definition.passes.push_back(std::move(combine));
    return Shader::Register(std::move(definition));
}

// The caller owns the texture and must hand it to Release. Sizes are clamped to 1, so repeated
// halving cannot reach zero.
RenderTexture& FastMobileBloom::Temporary(int width, int height, int depthBits) {
    auto& texture = AssetStore::Create<RenderTexture>(std::max(1, width), std::max(1, height), depthBits);
    texture.SetName("FastMobileBloom");
    texture.wrapMode = TextureWrapMode::Clamp;
    texture.filterMode = FilterMode::Bilinear;
    texture.Create();
    return texture;
}

// Takes the pointer by reference and nulls it, so releasing twice is harmless.
void FastMobileBloom::Release(RenderTexture*& texture) {
    if (texture) Object::DestroyImmediate(texture);
    texture = nullptr;
}

void FastMobileBloom::OnPreRender() {
    if (!isBloomMode || !fastBloomMaterial) return;
    Camera* camera = _cam ? _cam.get() : gameObject().GetComponent<Camera>();
    if (!camera) return;
    Release(rt);
    target_ = camera->targetTexture;
    const int width = target_ ? target_->width() : Screen::width();
    const int height = target_ ? target_->height() : Screen::height();
    // A 1080x1920 target gives 540x960. The camera draws the scene here and needs depth; the blur
    // textures do without.
    rt = &Temporary(width / 2, height / 2, 24);  // created cleared to transparent black
    camera->targetTexture = rt;
}

void FastMobileBloom::OnPostRender() {
    // rt is tested and not isBloomMode, so switching the glow off in mid-render still restores the
    // camera's target.
    if (!rt) return;  // this render did not start with the glow on
    Camera* camera = _cam ? _cam.get() : gameObject().GetComponent<Camera>();
    if (camera) camera->targetTexture = target_;
    Material& material = *fastBloomMaterial;
    material.SetFloat("_Spread", blurSize);
    material.SetVector("_ThresholdParams", Vector4(1, -threshold, 0, 0));
    // Counting starts at 1: two iterations give one halving and one doubling, 540x960 to 270x480
    // and back, while one or fewer gives no blur. Each source is released only after its blit has
    // read it.
    for (int i = 1; i < blurIterations; ++i) {
        RenderTexture* down = &Temporary(rt->width() / 2, rt->height() / 2, 0);
        Graphics::Blit(*rt, *down, &material, 1);
        Release(rt);
        rt = down;
    }
    for (int i = 1; i < blurIterations; ++i) {
        RenderTexture* up = &Temporary(rt->width() * 2, rt->height() * 2, 0);
        Graphics::Blit(*rt, *up, &material, 2);
        Release(rt);
        rt = up;
    }
    material.SetFloat("_BloomIntensity", intensity);
    material.SetTexture("_BloomTex", rt);
    if (RenderTexture* target = target_.get()) Graphics::Blit(*rt, *target, &material, 3);
    // Cleared before rt is destroyed, so the material does not keep pointing at a dead texture.
    material.SetTexture("_BloomTex", nullptr);
    Release(rt);
    target_.reset();
}

void FastMobileBloom::OnDisable() {
    Release(rt);
    target_.reset();
}
