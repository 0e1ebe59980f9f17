/*
 * Builds the head and an ear accessory from formulas: bones first, then skinned parts, then blend
 * shapes. Each part is collected in a Part, which MakePart turns into a mesh bound to the bones as
 * they stand at that moment, so the bones must already be in their rest places. The shape
 * functions run after that, because they compute one offset for each vertex of the finished mesh.
 * Positions are in head-object space, which equals world space while building because the new
 * object sits at the origin. The two fragment functions at the top draw the face and the eyes.
 */
#include "avatars/head/head_model.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <vector>

#include "avatars/head/ar_face_accesories_bones_controller.h"
#include "avatars/head/avatar_face_builder_controller.h"
#include "avatars/head/face_highlight.h"
#include "avatars/head/virtual_bones.h"
#include "engine/core/asset.h"
#include "engine/core/game_object.h"
#include "engine/gfx/material.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/seam_normals.h"
#include "engine/gfx/shader.h"
#include "engine/gfx/skinned_mesh_renderer.h"

namespace Velmorant::Avatars {
namespace {

using engine::Color;
using engine::Vector3;

constexpr float kPi = 3.14159265f;
// Head-object space (the face looks along +Z).
constexpr Vector3 kSkull{0, 1.69f, 0.01f}, kSkullRadii{0.082f, 0.108f, 0.098f};
// +X is the head's left. An eye's front reaches z = 0.088 + 0.0125 = 0.1005, while the skull's
// surface there is at about 0.099, so the eyes show by little more than a millimetre. Moving or
// shrinking either one can bury them.
constexpr Vector3 kLeftEye{0.033f, 1.700f, 0.088f}, kRightEye{-0.033f, 1.700f, 0.088f};
constexpr float kEyeRadius = 0.0125f;
constexpr Vector3 kMouth{0, 1.628f, 0.098f}, kMouthRadii{0.024f, 0.008f, 0.010f};
// The skull's lowest point is 1.69 - 0.108 = 1.582, so the neck's top at 1.62 lies inside the
// skull and its open end is hidden.
constexpr float kNeckTop = 1.62f, kNeckBottom = 1.46f, kNeckRadius = 0.048f;

// `none` stands in for a slot without a texture. Callers pass the value that changes nothing:
// white where the sample is multiplied, black where it is added.
Color Sample(const engine::TextureSampler& sampler, const engine::Vector2& uv, Color none) {
    return sampler.valid() ? sampler.Sample(uv) : none;
}

// The normal, bent by a tangent-space normal map (red along +u, green along +v). The face's
// texture coordinates run round the head (u) and up it (v), so its tangent frame follows from the
// normal of an upright head: the tangent turns about the up axis, the bitangent points up it.
// Straight up or down there is no such frame and the normal stays.
Vector3 MappedNormal(const Vector3& normal, const engine::TextureSampler& map, const engine::Vector2& uv) {
    const Vector3 n = normal.normalized();
    if (!map.valid()) return n;
    const Vector3 round = Vector3::Cross(Vector3::up, n);
    // The squared length is the squared sine of the angle between the normal and up, so this
    // catches only normals within about a thousandth of a radian of vertical.
    if (round.sqrMagnitude() < 1e-6f) return n;
    const Vector3 t = round.normalized(), b = Vector3::Cross(n, t);
    const Color m = map.Sample(uv);
    // Channels map from 0..1 to -1..1. A flat texel (0.5, 0.5, 1) gives back n; a grey one (0.5,
    // 0.5, 0.5) cancels to zero, which the next line catches.
    const Vector3 bent = t * (m.r * 2 - 1) + b * (m.g * 2 - 1) + n * (m.b * 2 - 1);
    return bent.sqrMagnitude() > 1e-8f ? bent.normalized() : n;
}

// Diffuse lit by the lights on the normal-mapped normal, a soft highlight scaled by the specular
// map, the emissive map added, the whole darkened by the ambient occlusion.
Color ShadeFace(const engine::Varyings& in, const engine::ShadingContext& c) {
    // The texture indices follow the order of the texture slots in RegisterHeadShaders: 0 diffuse,
    // 1 normal, 3 specular, 4 emissive, 5 occlusion. Slot 2, metallic, is not read here.
    // Reordering the slots means changing these numbers too.
    const Vector3 n = MappedNormal(in.normal, c.textures[1], in.uv);
    const Color albedo = Sample(c.textures[0], in.uv, Color::white) * c.color;
    const Color light = engine::LambertLight(n, c);
    const float ao = Sample(c.textures[5], in.uv, Color::white).r;
    const Color emissive = Sample(c.textures[4], in.uv, Color::black);
    const float s = FaceHighlight(n, in.worldPosition, c, Sample(c.textures[3], in.uv, Color::black).r);
    // Occlusion scales the diffuse light and the highlight; the emissive part is added afterwards
    // and keeps its full strength. Each channel is capped at 1 and the result is opaque.
    return Color(std::min(1.0f, (albedo.r * light.r + s) * ao + emissive.r),
                 std::min(1.0f, (albedo.g * light.g + s) * ao + emissive.g),
                 std::min(1.0f, (albedo.b * light.b + s) * ao + emissive.b), 1);
}

// A sclera with the iris in "_IrisColor" and a pupil around the middle of the texture (the
// front of the eye).
Color ShadeEye(const engine::Varyings& in, const engine::ShadingContext& c) {
    const float du = in.uv.x - 0.5f, dv = in.uv.y - 0.5f;
    // AddEllipsoid's front projection maps the eye's radius to 0.5 in texture space, so the iris
    // edge at 0.24 is 0.48 of the radius, or 6 mm on a 12.5 mm eye. The back of the eye repeats
    // the picture, hidden inside the skull.
    const float r = std::sqrt(du * du + dv * dv);
    Color base = Color(0.96f, 0.95f, 0.93f, 1);
    if (r < 0.09f) {
        base = Color(0.03f, 0.03f, 0.04f, 1);
    } else if (r < 0.24f) {
        const Color iris = c.material ? c.material->GetColor("_IrisColor") : Color::white;
        // The outer band of the iris, from 0.21 to 0.24, is darkened to give it a rim.
        const float rim = r > 0.21f ? 0.6f : 1.0f;
        base = Color(iris.r * rim, iris.g * rim, iris.b * rim, 1);
    }
    // The constant 0.35 added to the light below keeps the eye visible where the lights give
    // nothing.
    const Color light = engine::LambertLight(in.normal, c);
    return Color(std::min(1.0f, base.r * (0.35f + light.r)), std::min(1.0f, base.g * (0.35f + light.g)),
                 std::min(1.0f, base.b * (0.35f + light.b)), 1);
}

template <class F>
engine::ShaderPass LitPass(F shade) {
    engine::ShaderPass pass;
    engine::SetFragment(pass, std::move(shade));
    return pass;
}

// Mesh data under construction. `vertices`, `uv` and `weights` run in parallel, one entry per
// vertex; `triangles` holds indices in threes. The Add functions append, so one Part can hold
// several bodies, but they leave `weights` alone: the caller fills it once all the vertices are
// in.
struct Part {
    std::vector<Vector3> vertices;
    std::vector<engine::Vector2> uv;
    std::vector<int> triangles;
    std::vector<engine::BoneWeight> weights;
};

// An ellipsoid about `centre`; `uvFront`: planar texture coordinates seen from the front (the
// eyes), else latitude and longitude.
void AddEllipsoid(Part& part, Vector3 centre, Vector3 radii, int segments, int rings, bool uvFront) {
    // Indices start after what the part already holds, which lets the skull and the neck, or both
    // lash lines, share one mesh.
    const int first = static_cast<int>(part.vertices.size());
    for (int r = 0; r <= rings; ++r) {
        const float phi = kPi * static_cast<float>(r) / static_cast<float>(rings);
        // Each ring has segments + 1 vertices. The last repeats the first one's place with u = 1
        // instead of 0, so the texture does not run backwards across the seam. The skull's 28
        // segments and 20 rings make 29 * 21 = 609 vertices.
        for (int s = 0; s <= segments; ++s) {
            const float theta = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
            // Ring 0 is the bottom pole and theta 0 faces +Z, so the seam is at the front and u
            // grows towards the head's left. MappedNormal's tangent depends on this direction.
            const Vector3 unit{std::sin(phi) * std::sin(theta), -std::cos(phi), std::sin(phi) * std::cos(theta)};
            part.vertices.push_back(centre + Vector3::Scale(unit, radii));
            part.uv.push_back(uvFront ? engine::Vector2{0.5f + 0.5f * unit.x, 0.5f + 0.5f * unit.y}
                                      : engine::Vector2{static_cast<float>(s) / segments, static_cast<float>(r) / rings});
        }
    }
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            // `a` is a vertex on the lower ring and `b` the one straight above it. The index order
            // below makes the cross product of a triangle's first two edges point outwards. At the
            // poles one triangle of each pair has no area.
            const int a = first + r * (segments + 1) + s, b = a + segments + 1;
            for (int i : {a, a + 1, b, a + 1, b + 1, b}) part.triangles.push_back(i);
        }
}

// An open tube from `bottom` up to `top` (the neck).
void AddTube(Part& part, float bottom, float top, float radius, int segments, int rings) {
    const int first = static_cast<int>(part.vertices.size());
    for (int r = 0; r <= rings; ++r) {
        const float y = bottom + (top - bottom) * static_cast<float>(r) / static_cast<float>(rings);
        for (int s = 0; s <= segments; ++s) {
            const float theta = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
            // The tube's axis is at z = -0.005; "neck_small" adds the same 0.005 to shrink the
            // neck about its own axis, so change both together.
            part.vertices.push_back({radius * std::sin(theta), y, -0.005f + radius * std::cos(theta)});
            // A constant v near 0 gives the whole neck the texture row that lies at the skull's
            // underside.
            part.uv.push_back({static_cast<float>(s) / segments, 0.02f});
        }
    }
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            const int a = first + r * (segments + 1) + s, b = a + segments + 1;
            for (int i : {a, a + 1, b, a + 1, b + 1, b}) part.triangles.push_back(i);
        }
}

// A thin arc of quads above an eye (one lash line).
void AddLashes(Part& part, Vector3 eye) {
    const int first = static_cast<int>(part.vertices.size());
    constexpr int kSteps = 8;
    for (int i = 0; i <= kSteps; ++i) {
        // The arc runs from 0.15 to 0.85 of a half turn, so it stops short of the eye's corners.
        const float a = kPi * (0.15f + 0.7f * static_cast<float>(i) / kSteps);
        const Vector3 at = eye + Vector3{-std::cos(a) * kEyeRadius * 1.1f, std::sin(a) * kEyeRadius * 0.75f, kEyeRadius * 0.55f};
        part.vertices.push_back(at);
        part.vertices.push_back(at + Vector3{0, 0.0025f, 0.002f});
        part.uv.push_back({static_cast<float>(i) / kSteps, 0});
        part.uv.push_back({static_cast<float>(i) / kSteps, 1});
    }
    for (int i = 0; i < kSteps; ++i) {
        // Vertices come in pairs, the lower one even and the upper one odd within this arc: `a`
        // and a + 1 are one step's pair, a + 2 and a + 3 the next. Nine pairs make eight quads.
        const int a = first + 2 * i;
        for (int v : {a, a + 2, a + 1, a + 1, a + 2, a + 3}) part.triangles.push_back(v);
    }
}

// The indices are places in the bone list given to MakePart. The two weights add up to 1, so with
// `w0` = 1 the second bone has no effect whatever its index.
engine::BoneWeight Weight(int bone0, float w0, int bone1 = 0) {
    engine::BoneWeight w;
    w.boneIndex0 = bone0;
    w.weight0 = w0;
    w.boneIndex1 = bone1;
    w.weight1 = 1 - w0;
    return w;
}

using Offset = std::function<Vector3(const Vector3&)>;

// Bakes `offset` into one delta per vertex, in vertex order, so the mesh must have its final
// vertices by now. The function is used only during the call; the mesh receives the deltas, given
// at frame weight 100. Shapes are indexed in the order they are added.
void AddShape(engine::Mesh& mesh, const std::string& name, const Offset& offset) {
    std::vector<Vector3> deltas;
    deltas.reserve(mesh.vertices().size());
    for (const Vector3& v : mesh.vertices()) deltas.push_back(offset(v));
    mesh.AddBlendShapeFrame(name, 100, std::move(deltas));
}

// Eased step from 0 at `edge0` to 1 at `edge1`, flat outside. The edges may be given in falling
// order, which makes a ramp that grows downwards, but they must differ, as their difference is the
// divisor.
float Smooth(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// How much of the lower face (below the mouth, in front) a vertex is: what the jaw moves.
float Jaw(const Vector3& v) { return Smooth(kMouth.y + 0.004f, kMouth.y - 0.03f, v.y) * Smooth(0.02f, 0.07f, v.z) * (v.y > kNeckTop - 0.02f ? 1.f : 0.f); }

// Falls smoothly from 1 at `at` to 0 at distance `radius` and beyond.
float Near(const Vector3& v, const Vector3& at, float radius) { return 1 - Smooth(0, radius, (v - at).magnitude()); }

// Where a face option's shape acts, by its name's first word: a feature of the face (on both
// sides when `mirrored`) and its reach.
struct Region {
    Vector3 centre;
    float radius;
    bool mirrored;
};

Region RegionOf(const std::string& name) {
    // The search may match only at position 0, which makes it a prefix test. Mirrored regions
    // below give their centre on the +X side; NamedShape flips it for the other.
    auto starts = [&](const char* prefix) { return name.rfind(prefix, 0) == 0; };
    if (starts("eyes_")) return {kLeftEye + Vector3{0, 0, 0.004f}, 0.02f, true};
    if (starts("brows_")) return {kLeftEye + Vector3{0, 0.022f, 0.006f}, 0.022f, true};
    if (starts("nose_")) return {{0, 1.67f, 0.108f}, 0.028f, false};
    if (starts("ears_")) return {{kSkullRadii.x, 1.69f, kSkull.z}, 0.03f, true};
    if (starts("lips_")) return {kMouth, 0.028f, false};
    if (starts("face_chin") || starts("face_jaw")) return {{0, 1.615f, 0.07f}, 0.05f, false};
    if (starts("face_cheeks")) return {{0.05f, 1.66f, 0.07f}, 0.035f, true};
    return {{0, 1.68f, 0.06f}, 0.11f, false};  // whole-face shapes (morphs)
}

// A deterministic shape for a face option the model has no hand-made shape for: its region pushed
// out or in, widened or lengthened by amounts read from the name, so every option visibly changes
// the head.
Vector3 NamedShape(const std::string& name, const Vector3& v) {
    const Region region = RegionOf(name);
    const size_t hash = std::hash<std::string>{}(name);
    // Bit 0 picks outwards or inwards and the next seven bits the amount. Low byte 0x01 gives 0.5
    // * 0.008 = 4 mm, 0xff gives 8 mm, so the push is never zero. The next two bytes each give a
    // stretch between -12.5% and +12.5%.
    const float out = (hash & 1 ? 1.0f : -1.0f) * (0.5f + static_cast<float>((hash >> 1) & 0x7f) / 254.0f) * 0.008f;
    const float wide = (static_cast<float>((hash >> 8) & 0xff) / 255.0f - 0.5f) * 0.25f;
    const float tall = (static_cast<float>((hash >> 16) & 0xff) / 255.0f - 0.5f) * 0.25f;
    Vector3 centre = region.centre;
    if (region.mirrored && v.x < 0) centre.x = -centre.x;
    const float k = Near(v, centre, region.radius);
    // Vertices below the neck's top stay put even when the region reaches further down, as the
    // chin's does.
    if (k <= 0 || v.y < kNeckTop) return Vector3::zero;
    const Vector3 outwards = (v - kSkull).normalized();
    return (Vector3{(v.x - centre.x) * wide, (v.y - centre.y) * tall, 0} + outwards * out) * k;
}

// Face and neck shapes; they move only the vertices they are about. The face options come first,
// in the order given.
void AddFaceShapes(engine::Mesh& face, HeadModelShapes shapes, const std::vector<std::string>& faceShapes) {
    if (shapes == HeadModelShapes::correctives) {
        AddShape(face, "morph_alien_jawopen", [](const Vector3& v) { return Vector3{0, -0.004f, 0} * Jaw(v); });
        return;
    }
    // Hand-made shapes by name. Each is taken out once it has been added, so what remains after
    // the list is what the list did not ask for.
    std::map<std::string, Offset> made;
    made["face_jaw_wide"] = [](const Vector3& v) {
        // Grows downwards from 1.68: a vertex at x = 0.05, y = 1.65 is halfway and moves 0.05 *
        // 0.18 * 0.5 = 4.5 mm sideways.
        return Vector3{v.x * 0.18f, 0, 0} * Smooth(1.68f, 1.62f, v.y) * (v.y > kNeckTop ? 1.f : 0.f);
    };
    made["face_cheeks_full"] = [](const Vector3& v) {
        const float k = Near(v, {v.x > 0 ? 0.05f : -0.05f, 1.66f, 0.07f}, 0.04f);
        return Vector3{v.x > 0 ? 0.006f : -0.006f, 0, 0.006f} * k;
    };
    made["face_chin_long"] = [](const Vector3& v) { return Vector3{0, -0.015f, 0.004f} * Jaw(v); };
    made["nose_wide"] = [](const Vector3& v) { return Vector3{v.x * 0.35f, 0, 0} * Near(v, {0, 1.67f, 0.108f}, 0.025f); };
    made["lips_full"] = [](const Vector3& v) { return Vector3{0, 0, 0.004f} * Near(v, kMouth, 0.02f); };
    made["morph_alien"] = [](const Vector3& v) {
        // Nothing moves below 1.66 and the effect is full from 1.79 up; the skull's top, at 1.798,
        // rises by 0.138 * 0.35, about 48 mm.
        const float crown = Smooth(1.66f, 1.79f, v.y);
        return Vector3{v.x * 0.12f * crown, (v.y - 1.66f) * 0.35f * crown, (v.z - kSkull.z) * 0.15f * crown};
    };
    made["neck_small"] = [](const Vector3& v) {
        const float neck = v.y < kNeckTop - 0.01f ? 1.f : 0.f;
        return Vector3{-v.x * 0.25f, 0, -(v.z + 0.005f) * 0.25f} * neck;
    };
    made["shape_neck_no_neck"] = [](const Vector3& v) {
        const float neck = v.y < kNeckTop - 0.01f ? 1.f : 0.f;
        // Pulls the neck towards y = 1.60, keeping a fifth of the distance: the bottom ring at
        // 1.46 rises 0.112 to 1.572.
        return Vector3{0, (kNeckTop - 0.02f - v.y) * 0.8f, 0} * neck;
    };
    for (const std::string& name : faceShapes) {
        const auto own = made.find(name);
        if (own != made.end()) {
            AddShape(face, name, own->second);
            // Erase only after AddShape has used the entry, since this invalidates `own`. A name
            // repeated in the list then finds the shape on the mesh and is skipped, so it takes up
            // just one index.
            made.erase(own);
        } else if (face.GetBlendShapeIndex(name) < 0) {
            AddShape(face, name, [name](const Vector3& v) { return NamedShape(name, v); });
        }
    }
    // The leftovers go in this written order, not the map's alphabetical one. With the list
    // {"nose_wide", "lips_full"} those two get indices 0 and 1, and "face_jaw_wide" gets 2.
    for (const char* name : {"face_jaw_wide", "face_cheeks_full", "face_chin_long", "nose_wide", "lips_full", "morph_alien",
                             "neck_small", "shape_neck_no_neck"})
        if (const auto own = made.find(name); own != made.end()) AddShape(face, name, own->second);
    if (shapes != HeadModelShapes::recorded) return;
    AddShape(face, "arkit_jawOpen", [](const Vector3& v) { return Vector3{0, -0.022f, -0.004f} * Jaw(v); });
    AddShape(face, "arkit_browInnerUp", [](const Vector3& v) { return Vector3{0, 0.006f, 0} * Near(v, {0, 1.722f, 0.095f}, 0.03f); });
    for (const float side : {1.0f, -1.0f}) {
        const char* name = side > 0 ? "arkit_mouthSmileLeft" : "arkit_mouthSmileRight";
        AddShape(face, name, [side](const Vector3& v) {
            return Vector3{side * 0.004f, 0.005f, 0} * Near(v, kMouth + Vector3{side * 0.025f, 0, 0}, 0.018f);
        });
    }
}

// A morph's shape of an eye or of the lashes: the part scaled about its eye by an amount read from
// the name (a fifth to a half larger, or a fifth smaller).
Vector3 EyeShape(const std::string& name, const Vector3& v) {
    // The lash mesh holds both eyes' lashes, so the side is chosen per vertex; otherwise one eye's
    // lashes would scale about the other eye.
    const Vector3 eye = v.x >= 0 ? kLeftEye : kRightEye;
    const size_t hash = std::hash<std::string>{}(name);
    const float grow = hash & 1 ? 0.2f + static_cast<float>((hash >> 1) & 0xff) / 255.0f * 0.3f : -0.2f;
    return (v - eye) * grow;
}

void AddEyeShapes(engine::Mesh& mesh, const std::vector<std::string>& names) {
    // Empty and repeated names are skipped. Capturing the name by reference is enough because
    // AddShape calls the function before it returns.
    for (const std::string& name : names)
        if (!name.empty() && mesh.GetBlendShapeIndex(name) < 0)
            AddShape(mesh, name, [&name](const Vector3& v) { return EyeShape(name, v); });
}

void AddMouthShapes(engine::Mesh& mouth, HeadModelShapes shapes) {
    if (shapes == HeadModelShapes::correctives) {
        AddShape(mouth, "morph_alien_jawopen", [](const Vector3& v) { return Vector3{0, v.y < kMouth.y ? -0.003f : 0.f, 0}; });
        return;
    }
    if (shapes != HeadModelShapes::recorded) return;
    // The lower half drops 18 mm while the rest rises 2 mm, which parts the lips; all of it moves
    // back 3 mm.
    AddShape(mouth, "arkit_jawOpen", [](const Vector3& v) { return Vector3{0, v.y < kMouth.y ? -0.018f : 0.002f, -0.003f}; });
    for (const float side : {1.0f, -1.0f}) {
        AddShape(mouth, side > 0 ? "arkit_mouthSmileLeft" : "arkit_mouthSmileRight", [side](const Vector3& v) {
            // The lift grows from the middle to the corner: at x = 0.012 on the smiling side it is
            // half, 2.5 mm. The other side clamps to 0.
            return Vector3{0, 0.005f, 0} * Smooth(0, kMouthRadii.x, side * v.x);
        });
    }
}

void AddLashShapes(engine::Mesh& lashes, HeadModelShapes shapes) {
    if (shapes != HeadModelShapes::recorded) return;
    for (const float side : {1.0f, -1.0f}) {
        AddShape(lashes, side > 0 ? "arkit_eyeBlinkLeft" : "arkit_eyeBlinkRight", [side](const Vector3& v) {
            return side * v.x > 0 ? Vector3{0, -0.014f, 0.002f} : Vector3::zero;
        });
    }
}

engine::SkinnedMeshRenderer& MakePart(engine::GameObject& parent, const std::string& name, Part part,
                                      std::vector<engine::Transform*> bones, engine::Material& material) {
    // No local transform is set, so the part shares its parent's space and the vertices can be
    // used as they are.
    engine::GameObject& object = engine::GameObject::Create(name, &parent.transform());
    engine::Mesh& mesh = engine::AssetStore::Create<engine::Mesh>(name);
    mesh.SetVertices(std::move(part.vertices));
    mesh.SetUV(std::move(part.uv));
    mesh.SetTriangles(std::move(part.triangles));
    mesh.SetBoneWeights(std::move(part.weights));
    std::vector<engine::Matrix4x4> bindposes;
    // A bind pose takes a vertex from the part's space into the bone's, as the bone stands now.
    // For the head bone at height 1.6, a vertex at 1.69 becomes 0.09. Bones moved into place after
    // this would deform the mesh at rest.
    for (engine::Transform* bone : bones) bindposes.push_back(bone->worldToLocalMatrix() * object.transform().localToWorldMatrix());
    mesh.SetBindposes(std::move(bindposes));
    engine::RecalculateNormalsAcrossSeams(mesh);  // the texture's seam runs down the face
    mesh.RecalculateBounds();
    auto& renderer = object.AddComponent<engine::SkinnedMeshRenderer>();
    renderer.sharedMesh = &mesh;
    // Same order as the bind poses and the weights' indices; all three must agree. The list must
    // not be empty, as its first bone becomes the root bone.
    for (engine::Transform* bone : bones) renderer.bones.emplace_back(bone);
    renderer.rootBone = bones.front();
    renderer.SetSharedMaterial(&material);
    return renderer;
}

engine::Material& MakeMaterial(const std::string& name, const char* shader, Color color) {
    engine::Material& material = engine::AssetStore::Create<engine::Material>(shader);
    material.SetName(name);
    material.SetColor("_Color", color);
    return material;
}

}  // namespace

void RegisterHeadShaders() {
    // Returns early only when both shaders are found. BuildHeadModel calls this each time, before
    // it makes the materials that name them.
    if (engine::Shader::Find(kSimplifiedFaceShader) && engine::Shader::Find(kEyeShader)) return;
    using engine::ShaderPropertyType;
    engine::ShaderDefinition face;
    face.name = kSimplifiedFaceShader;
    face.properties.push_back({"_Color", ShaderPropertyType::Vector, {1, 1, 1, 1}});
    for (const char* slot : {"_Diffuse", "_Normal", "_Metallic", "_Specular", "_Emissive", "_AO"})
        face.properties.push_back({slot, ShaderPropertyType::Texture, {}});
    face.passes.push_back(LitPass(ShadeFace));
    engine::Shader::Register(std::move(face));

    engine::ShaderDefinition eye;
    eye.name = kEyeShader;
    eye.properties.push_back({"_IrisColor", ShaderPropertyType::Vector, {0.35f, 0.22f, 0.12f, 1}});
    eye.passes.push_back(LitPass(ShadeEye));
    engine::Shader::Register(std::move(eye));
}

engine::GameObject& BuildHeadModel(const std::string& name, HeadModelShapes shapes, const HeadShapeLists& extra) {
    RegisterHeadShaders();
    engine::GameObject& object = engine::GameObject::Create(name);
    engine::Transform& root = engine::GameObject::Create("Root", &object.transform()).transform();
    engine::Transform& spine = engine::GameObject::Create("Spine3", &root).transform();
    // Local steps of 1.40, 0.10 and 0.10 put the neck bone at 1.50 and the head bone at 1.60.
    spine.SetLocalPosition({0, 1.40f, 0});
    engine::Transform& neck = engine::GameObject::Create("Neck", &spine).transform();
    neck.SetLocalPosition({0, 0.10f, 0});
    engine::Transform& head = engine::GameObject::Create("Head", &neck).transform();
    head.SetLocalPosition({0, 0.10f, 0});
    engine::Transform& leftEye = engine::GameObject::Create("LeftEye", &head).transform();
    // A world position, though the parent is the head bone. The bone sits at the eyeball's centre,
    // so turning it rolls the eye in place.
    leftEye.SetPosition(kLeftEye);
    engine::Transform& rightEye = engine::GameObject::Create("RightEye", &head).transform();
    rightEye.SetPosition(kRightEye);

    // Skull and neck: the skull on the head bone, the neck blending from the neck bone up.
    Part face;
    AddEllipsoid(face, kSkull, kSkullRadii, 28, 20, false);
    AddTube(face, kNeckBottom, kNeckTop, kNeckRadius, 20, 6);
    // Bone 0 is the head and bone 1 the neck, as listed for MakePart below. The neck bone holds
    // everything up to 1.50, then the head takes over until 1.62. The skull's underside follows
    // the same rule, so it moves with the neck at the same height: its lowest point, 1.582, is
    // about 0.76 head.
    for (const Vector3& v : face.vertices)
        face.weights.push_back(v.y >= kNeckTop ? Weight(0, 1) : Weight(0, Smooth(kNeckBottom + 0.04f, kNeckTop, v.y), 1));
    auto& faceMaterial = MakeMaterial("HeadFace", kSimplifiedFaceShader, Color::white);
    engine::SkinnedMeshRenderer& faceRenderer = MakePart(object, "BaseFace", std::move(face), {&head, &neck}, faceMaterial);
    // `extra.face` is passed on in its order and is added first, which keeps stored shape indices
    // valid.
    AddFaceShapes(*faceRenderer.sharedMesh, shapes, extra.face);

    Part mouth;
    AddEllipsoid(mouth, kMouth, kMouthRadii, 16, 8, false);
    mouth.weights.assign(mouth.vertices.size(), Weight(0, 1));
    auto& lips = MakeMaterial("HeadMouth", "Standard", Color(0.72f, 0.32f, 0.33f, 1));
    AddMouthShapes(*MakePart(object, "Mouth", std::move(mouth), {&head}, lips).sharedMesh, shapes);

    // Both eyes share this one material, so an iris colour set on it changes the two together.
    auto& eyes = MakeMaterial("HeadEyes", kEyeShader, Color::white);
    for (const bool left : {true, false}) {
        Part eye;
        AddEllipsoid(eye, left ? kLeftEye : kRightEye, {kEyeRadius, kEyeRadius, kEyeRadius}, 16, 12, true);
        eye.weights.assign(eye.vertices.size(), Weight(0, 1));
        AddEyeShapes(*MakePart(object, left ? "L_low_eye" : "R_low_eye", std::move(eye), {left ? &leftEye : &rightEye}, eyes)
                          .sharedMesh,
                     extra.eyes);
    }

    Part lashes;
    AddLashes(lashes, kLeftEye);
    AddLashes(lashes, kRightEye);
    // The lashes hang on the head bone, not the eye bones, so they stay in place when the eyes
    // turn.
    lashes.weights.assign(lashes.vertices.size(), Weight(0, 1));
    auto& lashMaterial = MakeMaterial("HeadEyelashes", "Unlit/Color", Color(0.08f, 0.06f, 0.05f, 1));
    engine::Mesh& lashMesh = *MakePart(object, "Eyelashes", std::move(lashes), {&head}, lashMaterial).sharedMesh;
    AddLashShapes(lashMesh, shapes);
    AddEyeShapes(lashMesh, extra.eyelashes);
    return object;
}

engine::GameObject& BuildHeadTemplate(const std::string& name, const HeadShapeLists& extra) {
    engine::GameObject& head = BuildHeadModel(name, HeadModelShapes::application, extra);
    head.SetActive(false);  // its parts wake in the copies
    auto& builder = head.AddComponent<AvatarFaceBuilderController>();
    builder.face = &head.transform();
    // The path repeats the bone names given in BuildHeadModel; renaming a bone there means
    // changing it here.
    builder.headBone = head.transform().Find("Root/Spine3/Neck/Head");
    if (engine::Transform* face = head.transform().Find("BaseFace"))
        if (auto* renderer = face->gameObject().GetComponent<engine::SkinnedMeshRenderer>())
            builder.simplifiedFaceMaterial = renderer->sharedMaterial();
    head.AddComponent<VirtualBones>();
    return head;
}

engine::GameObject& BuildEarsAccessoryTemplate(const std::string& name) {
    engine::GameObject& object = engine::GameObject::Create(name);
    engine::Transform& root = engine::GameObject::Create("AccRoot", &object.transform()).transform();
    root.SetPosition(kSkull);
    auto& material = MakeMaterial("EarsAccessory", "Standard", Color::white);
    // Where the map ties the two side bones: on the skull's sides, just above the eyes.
    constexpr float kSide = 0.0847f, kHeight = 1.7096f;
    for (const float side : {1.0f, -1.0f}) {
        engine::Transform& bone = engine::GameObject::Create(side > 0 ? "Bone.4.2" : "Bone.1.2", &root).transform();
        // At this height the skull is about 0.081 wide to each side, so the bones sit some 4 mm
        // outside it.
        bone.SetPosition({side * kSide, kHeight, kSkull.z});
        // A cone from the bone, its tip up and outwards once turned by the mirrored follower
        // (authored inwards).
        Part ear;
        // The left ear's tip is authored at x = 0.0847 - 0.03 = 0.0547; half a turn about the
        // bone's up axis brings it to 0.1147, outside the head.
        const Vector3 base = bone.position(), tip = base + Vector3{-side * 0.03f, 0.045f, 0};
        constexpr int kSegments = 12;
        // Thirteen base vertices, the last on top of the first for the texture seam, so the tip
        // added afterwards has index 13, the kSegments + 1 used in the triangles. The base is left
        // open.
        for (int s = 0; s <= kSegments; ++s) {
            const float a = 2 * kPi * static_cast<float>(s) / kSegments;
            ear.vertices.push_back(base + Vector3{0.008f * std::cos(a), 0, 0.012f * std::sin(a)});
            ear.uv.push_back({static_cast<float>(s) / kSegments, 0});
        }
        ear.vertices.push_back(tip);
        ear.uv.push_back({0.5f, 1});
        for (int s = 0; s < kSegments; ++s)
            for (int i : {s, kSegments + 1, s + 1}) ear.triangles.push_back(i);
        ear.weights.assign(ear.vertices.size(), Weight(0, 1));
        MakePart(object, side > 0 ? "LeftEar" : "RightEar", std::move(ear), {&bone}, material);
    }
    object.AddComponent<ARFaceAccesoriesBonesController>();
    object.SetActive(false);
    return object;
}

}  // namespace Velmorant::Avatars
