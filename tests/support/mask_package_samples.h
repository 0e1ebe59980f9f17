#pragma once
// The bundled catalogue masks, written from code and from the tracker's face model so that every
// byte of them is accounted for. The checked-in copy under assets/masks/ is this generator's output
// (tests/app/facetracking/mask_package_bundled_test.cpp keeps the two in step and rewrites the copy
// when run with OSTREL_WRITE_MASKS=1).
//
//   FacePaint (1001): a painted face; an open mouth starts the sparkles on the chin.
//   Tiger (1002):     a striped face; an open mouth plays the roar on the nose.
//   Silver (1003):    a silver face with a horn model on the nose; an open mouth shows the burst
//                     model in front of the chin (an object layer with an expression trigger).
// The faces' features (eyes, nose tip, mouth) are painted where the face model's texture
// coordinates put them.

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/asset.h"
#include "engine/data/files.h"
#include "engine/gfx/image_codec.h"
#include "engine/gfx/texture2d.h"
#include "engine/math/color.h"
#include "platform/facetracker/face_model.h"
#include "support/gltf_samples.h"

namespace testing_support::mask_samples {

using Json = nlohmann::ordered_json;
namespace fm = platform::facemodel;

inline constexpr int kFaceTextureSize = 128;
inline constexpr double kJawThreshold = 0.5;

enum class Look { FacePaint, Tiger, Silver };

// Distance in texture space from (u, v) to the face-model vertex's coordinates.
inline float DistanceTo(float u, float v, int vertex) {
    const fm::Vec2& t = fm::Model().texCoords[static_cast<size_t>(vertex)];
    return std::hypot(u - t.u, v - t.v);
}

inline std::vector<uint8_t> FaceTexturePng(Look look) {
    const auto& l = fm::Model().landmarks;
    const int n = kFaceTextureSize;
    auto& texture = engine::AssetStore::Create<engine::Texture2D>(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float u = (x + 0.5f) / n, v = (y + 0.5f) / n;
            engine::Color c;
            switch (look) {
                case Look::FacePaint:
                    c = {0.2f + 0.7f * u, 0.3f, 0.9f - 0.6f * v, 0.85f};
                    break;
                case Look::Tiger: {
                    bool stripe = std::fmod(std::abs(u - 0.5f) * 9 + v * 3, 1.0f) < 0.35f;
                    c = stripe ? engine::Color{0.08f, 0.05f, 0.02f, 0.9f}
                               : engine::Color{0.95f, 0.55f, 0.1f, 0.85f};
                    break;
                }
                case Look::Silver: {
                    float shade = 0.6f + 0.35f * std::sin(v * 12.0f);
                    c = {shade, shade, shade * 1.05f, 0.9f};
                    break;
                }
            }
            // Rings round the eyes, and a dark nose tip on the tiger.
            for (int eye : {l.leftEyeCentre, l.rightEyeCentre}) {
                float d = DistanceTo(u, v, eye);
                if (d > 0.06f && d < 0.085f) c = {1, 1, 1, 0.95f};
            }
            if (look == Look::Tiger && DistanceTo(u, v, l.noseTip) < 0.05f) c = {0.05f, 0.03f, 0.02f, 1};
            texture.SetPixel32(x, y, engine::Color32(c));
        }
    std::vector<uint8_t> png = engine::EncodeToPNG(texture);
    engine::Object::DestroyImmediate(&texture);
    return png;
}

// A closed mesh of one colour: a four-sided cone (the horn, tip up +Y) or an octahedron (the
// burst), unit size, glTF coordinates.
inline gltf_samples::GltfWriter SolidWriter(bool cone, const std::vector<double>& color, const char* name) {
    std::vector<float> p;
    std::vector<uint32_t> idx;
    if (cone) {
        p = {0, 1, 0, -0.5f, 0, -0.5f, 0.5f, 0, -0.5f, 0.5f, 0, 0.5f, -0.5f, 0, 0.5f};
        idx = {0, 2, 1, 0, 3, 2, 0, 4, 3, 0, 1, 4, 1, 2, 3, 1, 3, 4};
    } else {
        p = {0.5f, 0, 0, -0.5f, 0, 0, 0, 0.5f, 0, 0, -0.5f, 0, 0, 0, 0.5f, 0, 0, -0.5f};
        idx = {2, 4, 0, 2, 0, 5, 2, 5, 1, 2, 1, 4, 3, 0, 4, 3, 5, 0, 3, 1, 5, 3, 4, 1};
    }
    gltf_samples::GltfWriter w;
    int position = w.AddFloats(p, "VEC3", 3, true);
    int index = w.AddIndices(idx);
    w.Push("materials",
           {{"name", name}, {"pbrMetallicRoughness", {{"baseColorFactor", color}, {"metallicFactor", 0.0}}}});
    w.Push(
        "meshes",
        {{"name", name},
         {"primitives",
          Json::array({{{"attributes", {{"POSITION", position}}}, {"indices", index}, {"material", 0}}})}});
    w.Push("nodes", {{"name", name}, {"mesh", 0}});
    w.doc["scene"] = 0;
    w.Push("scenes", {{"nodes", {0}}});
    return w;
}

// A tenth of a second of a 440 Hz tone, 8 kHz 16-bit mono PCM.
inline std::vector<uint8_t> RoarWav() {
    const uint32_t rate = 8000, samples = 800;
    std::vector<uint8_t> out;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        for (int i = 0; i < 2; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    u32(36 + samples * 2);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    u32(16), u16(1), u16(1), u32(rate), u32(rate * 2), u16(2), u16(16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    u32(samples * 2);
    for (uint32_t i = 0; i < samples; ++i)
        u16(static_cast<uint16_t>(static_cast<int16_t>(6000 * std::sin(2 * 3.14159265 * 440 * i / rate))));
    return out;
}

inline Json Vec(double x, double y, double z) { return Json::array({x, y, z}); }
inline Json Anchor(const char* name, const char* point, Json children) {
    return {{"name", name},
            {"components", Json::array({{{"type", "MaskAnchor"}, {"point", point}}})},
            {"children", std::move(children)}};
}
inline Json JawEffect(const char* type, const char* target, double deactivationDelay) {
    return {{"type", "FaceEffectController"},
            {"conditions",
             Json::array(
                 {{{"actionUnit", "JawDrop"}, {"condition", "BiggerThan"}, {"threshold", kJawThreshold}}})},
            {"deactivationDelay", deactivationDelay},
            {"effect", {{"type", type}, {"target", target}}}};
}

inline Json FacePaintDescription() {
    Json sparkles = {{"name", "Sparkles"},
                     {"position", Vec(0, -0.01, 0.01)},
                     {"components", Json::array({{{"type", "ParticleSystem"},
                                                  {"duration", 1.0},
                                                  {"startLifetime", 0.6},
                                                  {"startSpeed", 0.2},
                                                  {"startSize", 0.01},
                                                  {"startColor", Json::array({1.0, 0.85, 0.2, 1.0})},
                                                  {"maxParticles", 50}}})}};
    return {{"format", 1},
            {"root",
             {{"name", "FacePaint"},
              {"components", Json::array({{{"type", "FaceMesh"}, {"texture", "face_paint.png"}},
                                          JawEffect("StartParticle", "ChinAnchor/Sparkles", 0.2)})},
              {"children", Json::array({Anchor("ChinAnchor", "chin", Json::array({sparkles}))})}}}};
}

inline Json TigerDescription() {
    Json roar = {
        {"name", "Roar"},
        {"components", Json::array({{{"type", "AudioSource"}, {"clip", "roar.wav"}, {"volume", 0.8}}})}};
    return {{"format", 1},
            {"root",
             {{"name", "Tiger"},
              {"components", Json::array({{{"type", "FaceMesh"}, {"texture", "tiger.png"}},
                                          JawEffect("StartAudio", "NoseAnchor/Roar", 0)})},
              {"children", Json::array({Anchor("NoseAnchor", "noseTip", Json::array({roar}))})}}}};
}

inline Json SilverDescription() {
    Json horn = {{"name", "Horn"},
                 {"position", Vec(0, 0.005, 0.005)},
                 {"rotation", Vec(60, 0, 0)},
                 {"scale", Vec(0.02, 0.03, 0.02)},
                 {"components", Json::array({{{"type", "Model"}, {"file", "horn.gltf"}}})}};
    Json burst = {{"name", "Burst"},
                  {"active", false},
                  {"position", Vec(0, 0, 0.02)},
                  {"scale", Vec(0.03, 0.03, 0.03)},
                  {"components", Json::array({{{"type", "Model"}, {"file", "burst.glb"}}})}};
    return {{"format", 1},
            {"root",
             {{"name", "Silver"},
              {"components", Json::array({{{"type", "FaceMesh"}, {"texture", "silver.png"}},
                                          JawEffect("ActivateObject", "ChinAnchor/Burst", 0.2)})},
              {"children", Json::array({Anchor("NoseAnchor", "noseTip", Json::array({horn})),
                                        Anchor("ChinAnchor", "chin", Json::array({burst}))})}}}};
}

// Relative names of the files WriteBundledMasks makes.
inline std::vector<std::string> BundledMaskFileNames() {
    return {"FacePaint/mask.json", "FacePaint/face_paint.png", "Tiger/mask.json",   "Tiger/tiger.png",
            "Tiger/roar.wav",      "Silver/mask.json",         "Silver/silver.png", "Silver/horn.gltf",
            "Silver/horn.bin",     "Silver/burst.glb"};
}

// Writes the three packages under `folder`. Needs a running engine (textures are encoded through
// a Texture2D).
inline bool WriteBundledMasks(const std::filesystem::path& folder, std::string* error = nullptr) {
    std::error_code ec;
    for (const char* sub : {"FacePaint", "Tiger", "Silver"})
        std::filesystem::create_directories(folder / sub, ec);
    if (ec) {
        if (error) *error = "cannot make " + folder.string() + ": " + ec.message();
        return false;
    }
    auto horn = SolidWriter(true, {0.75, 0.78, 0.85, 1.0}, "Horn");
    auto burst = SolidWriter(false, {1.0, 0.85, 0.1, 1.0}, "Burst");
    auto text = [](const Json& j) { return j.dump(2) + "\n"; };
    std::string why;
    namespace f = engine::files;
    bool ok =
        f::WriteFileAtomic(folder / "FacePaint/mask.json", text(FacePaintDescription()), &why) &&
        f::WriteFileAtomic(folder / "FacePaint/face_paint.png", FaceTexturePng(Look::FacePaint), &why) &&
        f::WriteFileAtomic(folder / "Tiger/mask.json", text(TigerDescription()), &why) &&
        f::WriteFileAtomic(folder / "Tiger/tiger.png", FaceTexturePng(Look::Tiger), &why) &&
        f::WriteFileAtomic(folder / "Tiger/roar.wav", RoarWav(), &why) &&
        f::WriteFileAtomic(folder / "Silver/mask.json", text(SilverDescription()), &why) &&
        f::WriteFileAtomic(folder / "Silver/silver.png", FaceTexturePng(Look::Silver), &why) &&
        f::WriteFileAtomic(folder / "Silver/horn.gltf", horn.GltfText("horn.bin"), &why) &&
        f::WriteFileAtomic(folder / "Silver/horn.bin", horn.bin, &why) &&
        f::WriteFileAtomic(folder / "Silver/burst.glb", burst.Glb(), &why);
    if (!ok && error) *error = why;
    return ok;
}

}  // namespace testing_support::mask_samples
