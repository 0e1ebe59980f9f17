/*
 * Builds two skinned figures and one animation in memory and writes them to disk in the folder
 * layout of downloaded content. SampleJoints gives the joint positions from which BodyGlb derives
 * the nodes and the skin, while Primitive::Add turns world-space boxes into triangles bound to
 * those joints. ArmUpBody and ArmUpFace sample the clip, whose bone path and shape names refer to
 * the same figure. StoreSamples runs these builders and saves their results. Joints are linked by
 * name throughout, so renaming one or giving it another parent also affects the boxes and the
 * animation path.
 */
#pragma once
// Sample avatar content stored as downloads leave it: bodies 901 (straight skeleton) and 902 (the
// same figure with every joint turned, its skin bound in that pose), both with their own head, and
// animation 8001 (the left arm raised and the jaw opened from 1 s, eyes, a 0.5 m walk forward).
// Everything is generated here.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "avatars/body/joint_table.h"
#include "avatars/formats/animation_records.h"
#include "avatars/formats/animation_streams.h"
#include "avatars/formats/avatar_streams.h"
#include "engine/data/file_listing.h"
#include "engine/data/files.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/quaternion.h"
#include "support/gltf_samples.h"

namespace testing_support::avatar_bodies {

using engine::Quaternion;
using engine::Vector3;
using gltf_samples::GltfWriter;
using gltf_samples::Json;

// The IDs become folder names in StoreSamples, so body 901 ends up in Avatars/Bodies/901/object.
inline constexpr int64_t kStraightBody = 901, kTurnedBody = 902, kAnimation = 8001;

// The hierarchy is held by name: `parent` is the name of another entry, or empty for the root.
// Names must be unique, because BodyGlb takes the first match for a parent and collects children
// by comparing names.
struct Joint {
    std::string name, parent;
    Vector3 at;  // world position, glTF space, metres
};

// Every joint of the table in a standing figure facing +Z, plus "LeftArm_end" (not a joint).
inline std::vector<Joint> SampleJoints() {
    // Root has to stay the first entry, since BodyGlb names node 0 as the scene's root and as the
    // skin's skeleton. The finished list has 96 entries: 17 on the centre line, 39 on each side
    // and the extra end node.
    std::vector<Joint> j = {{"Root", "", {0, 0, 0}}, {"Hips", "Root", {0, 0.9f, 0}}};
    const float spine[] = {1.0f, 1.1f, 1.2f, 1.28f, 1.34f, 1.4f, 1.45f};
    // Each vertebra hangs from the one before and the first from the hips: i = 3 gives Spine4 at
    // 1.28 m under Spine3.
    for (int i = 0; i < 7; ++i)
        j.push_back({"Spine" + std::to_string(i + 1), i == 0 ? "Hips" : "Spine" + std::to_string(i), {0, spine[i], 0}});
    for (int i = 0; i < 4; ++i)
        j.push_back({"Neck" + std::to_string(i + 1), i == 0 ? "Spine7" : "Neck" + std::to_string(i), {0, 1.5f + 0.02f * i, 0}});
    j.push_back({"Head", "Neck4", {0, 1.6f, 0}});
    j.push_back({"Jaw", "Head", {0, 1.6f, 0.04f}});
    j.push_back({"Chin", "Jaw", {0, 1.58f, 0.09f}});
    j.push_back({"Nose", "Head", {0, 1.68f, 0.11f}});
    for (const char* side : {"Left", "Right"}) {
        const std::string s = side;
        // With Y up and the figure facing +Z, its left is +X, so one set of numbers is mirrored by
        // the sign: LeftHand lies at x = 0.7 and RightHand at x = -0.7.
        const float x = s == "Left" ? 1.0f : -1.0f;
        j.push_back({s + "Eye", "Head", {0.045f * x, 1.72f, 0.1f}});
        for (const char* part : {"EyeLowerLid", "EyeUpperLid", "Eyeball"})
            j.push_back({s + part, s + "Eye", {0.045f * x, 1.72f, 0.105f}});
        j.push_back({s + "UpLeg", "Hips", {0.1f * x, 0.85f, 0}});
        j.push_back({s + "UpLegTwist", s + "UpLeg", {0.1f * x, 0.7f, 0}});
        j.push_back({s + "Leg", s + "UpLeg", {0.1f * x, 0.48f, 0}});
        j.push_back({s + "Foot", s + "Leg", {0.1f * x, 0.08f, 0}});
        j.push_back({s + "Toes", s + "Foot", {0.1f * x, 0.02f, 0.1f}});
        j.push_back({s + "ToesEnd", s + "Toes", {0.1f * x, 0.02f, 0.16f}});
        j.push_back({s + "Shoulder1", "Spine7", {0.05f * x, 1.42f, 0}});
        j.push_back({s + "Arm", s + "Shoulder1", {0.18f * x, 1.42f, 0}});
        j.push_back({s + "Forearm", s + "Arm", {0.45f * x, 1.42f, 0}});
        j.push_back({s + "ForearmTwist", s + "Forearm", {0.57f * x, 1.42f, 0}});
        j.push_back({s + "Hand", s + "Forearm", {0.7f * x, 1.42f, 0}});
        const char* fingers[] = {"Index", "Mid", "Ring", "Pinky"};
        for (int f = 0; f < 4; ++f) {
            const std::string base = s + "Hand" + fingers[f];
            // The fingers lie 2 cm apart from front to back: 0.03 for Index, then 0.01, -0.01 and
            // -0.03 for Pinky.
            const float z = 0.03f - 0.02f * f;
            const char* steps[] = {"Start", "1", "2", "3", "End"};
            // A finger is a chain of five joints 2.5 cm apart, from 0.74 m to 0.84 m, where the
            // box of the hand ends too. The first hangs from the hand, the others from the step
            // before.
            for (int k = 0; k < 5; ++k)
                j.push_back({base + steps[k], k == 0 ? s + "Hand" : base + steps[k - 1], {(0.74f + 0.025f * k) * x, 1.42f, z}});
        }
        const char* thumb[] = {"Start", "1", "2", "End"};
        for (int k = 0; k < 4; ++k)
            j.push_back({s + "HandThumb" + thumb[k], k == 0 ? s + "Hand" : s + "HandThumb" + thumb[k - 1],
                         {(0.72f + 0.02f * k) * x, 1.40f, 0.05f}});
    }
    // This node gives the skeleton an entry that BodyGlb must keep out of the skin while still
    // writing it as a node. It comes after the real joints, so leaving it out shifts none of their
    // slots.
    j.push_back({"LeftArm_end", "LeftHand", {0.85f, 1.42f, 0}});
    return j;
}

// A box bound wholly to one joint, in the figure's world space.
struct Box {
    std::string joint;
    Vector3 lo, hi;
};

// Vertex data as parallel arrays: vertex i owns three floats in `positions`, in `normals` and in
// each target, and four entries in `joints` and `weights`. Add keeps them in step, so vertices
// should not be appended by other means.
struct Primitive {
    std::vector<float> positions, normals, weights;
    std::vector<uint8_t> joints;
    std::vector<uint32_t> indices;
    // The number of targets must be set before the first Add, because Add only lengthens the
    // targets that already exist.
    std::vector<std::vector<float>> targets;  // per target, a displacement per vertex

    // Appends 24 vertices and 36 indices, four vertices for each face, so that corners are not
    // shared and each face keeps its own flat normal. `joint` is a position in the skin's joint
    // list, not a node number, and must fit in a byte.
    void Add(const Box& box, int joint) {
        const Vector3 lo = box.lo, hi = box.hi;
        const Vector3 n[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
        for (const Vector3& normal : n) {
            // Four corners of the face whose normal is `normal`, counter-clockwise seen from outside.
            const int axis = normal.x != 0 ? 0 : normal.y != 0 ? 1 : 2;
            const float sign = axis == 0 ? normal.x : axis == 1 ? normal.y : normal.z;
            // Taking the other two axes in cyclic order makes u cross v point along +axis. For the
            // x axis, u is y and v is z, so the corners 0, 1, 2, 3 run counter-clockwise when seen
            // from +x.
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            const uint32_t first = static_cast<uint32_t>(positions.size() / 3);
            const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            for (const auto& c : corners) {
                float p[3];
                const float l[3] = {lo.x, lo.y, lo.z}, h[3] = {hi.x, hi.y, hi.z};
                p[axis] = sign > 0 ? h[axis] : l[axis];
                p[u] = c[0] ? h[u] : l[u];
                p[v] = c[1] ? h[v] : l[v];
                positions.insert(positions.end(), {p[0], p[1], p[2]});
                normals.insert(normals.end(), {normal.x, normal.y, normal.z});
                joints.insert(joints.end(), {static_cast<uint8_t>(joint), 0, 0, 0});
                weights.insert(weights.end(), {1, 0, 0, 0});
                // Zero displacements keep each target as long as `positions`; Shift later adds to
                // these entries in place.
                for (auto& target : targets) target.insert(target.end(), {0, 0, 0});
            }
            if (sign > 0) {
                indices.insert(indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
            } else {
                // Seen from the negative side the same corners run clockwise, so the second and
                // third index of both triangles are swapped to keep the face pointing outward.
                indices.insert(indices.end(), {first, first + 2, first + 1, first, first + 3, first + 2});
            }
        }
    }
    // Moves the vertices added since `from` whose y is above (or below) `y` by `by` in target `t`.
    void Shift(size_t from, int t, float y, bool above, const Vector3& by) {
        for (size_t i = from; i < positions.size() / 3; ++i) {
            const float py = positions[i * 3 + 1];
            if (above ? py <= y : py >= y) continue;
            targets[static_cast<size_t>(t)][i * 3] += by.x;
            targets[static_cast<size_t>(t)][i * 3 + 1] += by.y;
            targets[static_cast<size_t>(t)][i * 3 + 2] += by.z;
        }
    }
    // The vertex count; read before an Add, it is the `from` that limits a Shift to the box about
    // to be added.
    size_t size() const { return positions.size() / 3; }
};

// The order is the target index used in BodyGlb: 0 opens the jaw, 1 and 2 close the eyes, 3 lifts
// a mouth corner. The last name starts like the first apart from case, so a lookup by prefix would
// wrongly pick it up as well.
inline const std::vector<std::string> kHeadShapes = {"jawOpen", "eyeBlinkLeft", "eyeBlinkRight", "mouthSmileLeft",
                                                      "jawopen_partial"};

// The figure as "body.glb"; `turned`: every joint turned by its own rotation, the skin bound there;
// `headless`: no head or neck, a "neck_plug" on the top of the spine instead.
inline std::vector<uint8_t> BodyGlb(bool turned, bool headless = false) {
    // Box vertices are the same for both poses. Each inverse bind matrix undoes its joint's
    // written world matrix, so at rest the two cancel and the turned body looks just like the
    // straight one; a difference shows up once joints move.
    std::vector<Joint> joints = SampleJoints();
    if (headless) joints.push_back({"neck_plug", "Spine7", {0, 1.43f, 0}});
    // Returns the node number, as nodes are later written in this order, or -1 for an unknown
    // name. The empty parent name of Root also gives -1.
    auto index = [&](const std::string& name) {
        for (size_t i = 0; i < joints.size(); ++i)
            if (joints[i].name == name) return static_cast<int>(i);
        return -1;
    };
    std::vector<Quaternion> world(joints.size(), Quaternion::identity);
    // These are world rotations, not relative to the parent, within -25 to 24, -35 to 34 and -20
    // to 19 degrees. Joint 1 gets (-8, -6, -7). The remainder is cast to float before the
    // subtraction because `i` is unsigned and 17 - 25 would wrap around.
    if (turned)
        for (size_t i = 0; i < joints.size(); ++i)
            world[i] = Quaternion::Euler(static_cast<float>(17 * i % 50) - 25, static_cast<float>(29 * i % 70) - 35,
                                         static_cast<float>(13 * i % 40) - 20);

    // The skin's joints: every joint but the non-joint end.
    std::vector<int> skinJoints;
    for (size_t i = 0; i < joints.size(); ++i)
        if (Velmorant::Avatars::JointIndices::Of(joints[i].name) != Velmorant::Avatars::JointIndices::Invalid)
            skinJoints.push_back(static_cast<int>(i));
    // Vertices refer to joints by their place in `skinJoints`, which can differ from the node
    // number once a node has been skipped. A name outside the skin yields the list's size, one
    // past the last valid slot.
    auto slot = [&](const std::string& name) {
        const int node = index(name);
        return static_cast<int>(std::find(skinJoints.begin(), skinJoints.end(), node) - skinJoints.begin());
    };

    Primitive body, hands, head, mouth, eyes;
    // glTF wants the same number of morph targets in all primitives of a mesh, so the head box
    // gets the five targets too, although its displacements stay zero.
    for (Primitive* p : {&head, &mouth, &eyes}) p->targets.assign(kHeadShapes.size(), {});
    body.Add({"Hips", {-0.17f, 0.8f, -0.1f}, {0.17f, 1.02f, 0.1f}}, slot("Hips"));
    body.Add({"Spine3", {-0.18f, 1.02f, -0.1f}, {0.18f, 1.48f, 0.1f}}, slot("Spine3"));
    // A headless body drops the neck box here and the head mesh further down, but the neck and
    // head joints stay in its skeleton and skin.
    if (!headless) body.Add({"Neck1", {-0.05f, 1.48f, -0.05f}, {0.05f, 1.6f, 0.05f}}, slot("Neck1"));
    for (const char* side : {"Left", "Right"}) {
        const std::string s = side;
        const float x = s == "Left" ? 1.0f : -1.0f;
        // Mirroring swaps the ends of a range, so they are sorted again: on the right, 0.16 to
        // 0.45 becomes -0.45 to -0.16. Add needs lo below hi, or its faces would point inward.
        auto span = [x](float a, float b) { return std::pair{std::min(a * x, b * x), std::max(a * x, b * x)}; };
        auto [a0, a1] = span(0.16f, 0.45f);
        body.Add({s + "Arm", {a0, 1.37f, -0.05f}, {a1, 1.47f, 0.05f}}, slot(s + "Arm"));
        auto [f0, f1] = span(0.45f, 0.7f);
        body.Add({s + "Forearm", {f0, 1.38f, -0.045f}, {f1, 1.46f, 0.045f}}, slot(s + "Forearm"));
        auto [h0, h1] = span(0.7f, 0.84f);
        hands.Add({s + "Hand", {h0, 1.37f, -0.03f}, {h1, 1.47f, 0.05f}}, slot(s + "Hand"));
        auto [l0, l1] = span(0.02f, 0.17f);
        body.Add({s + "UpLeg", {l0, 0.48f, -0.07f}, {l1, 0.84f, 0.07f}}, slot(s + "UpLeg"));
        body.Add({s + "Leg", {l0 + 0.01f, 0.08f, -0.06f}, {l1 - 0.01f, 0.48f, 0.06f}}, slot(s + "Leg"));
        body.Add({s + "Foot", {l0, 0, -0.05f}, {l1, 0.08f, 0.17f}}, slot(s + "Foot"));
        const size_t eye = eyes.size();
        eyes.Add({s + "Eye", {0.045f * x - 0.022f, 1.705f, 0.1f}, {0.045f * x + 0.022f, 1.735f, 0.118f}}, slot(s + "Eye"));
        // The blink lowers the upper edge from 1.735 to 1.707 m, 2 mm above the lower edge at
        // 1.705, so the box closes without turning inside out.
        eyes.Shift(eye, s == "Left" ? 1 : 2, 1.72f, true, {0, -0.028f, 0});
    }
    head.Add({"Head", {-0.1f, 1.58f, -0.1f}, {0.1f, 1.82f, 0.11f}}, slot("Head"));
    const size_t lips = mouth.size();
    mouth.Add({"Head", {-0.05f, 1.627f, 0.105f}, {0.05f, 1.633f, 0.117f}}, slot("Head"));
    // The jaw shape pulls the lower edge of the lips from 1.627 down to 1.572 m while the upper
    // edge at 1.633 stays, which opens the mouth.
    mouth.Shift(lips, 0, 1.63f, false, {0, -0.055f, 0});
    mouth.Shift(lips, 4, 1.63f, false, {0, -0.2f, 0});  // never driven: would drop below the chin
    // The smile lifts the corner at positive x, the figure's left, by 2 cm.
    for (size_t i = lips; i < mouth.size(); ++i)
        if (mouth.positions[i * 3] > 0) mouth.targets[3][i * 3 + 1] += 0.02f;

    GltfWriter w;
    // Writes the arrays into the buffer and returns the JSON that refers to them. Primitives
    // without targets, such as the body and hands, get no "targets" entry.
    auto addPrimitive = [&](const Primitive& p, int material) {
        Json out = {{"attributes",
                     {{"POSITION", w.AddFloats(p.positions, "VEC3", 3, true)},
                      {"NORMAL", w.AddFloats(p.normals, "VEC3", 3)},
                      {"JOINTS_0", w.AddUnsignedBytes(p.joints, "VEC4", 4)},
                      {"WEIGHTS_0", w.AddFloats(p.weights, "VEC4", 4)}}},
                    {"indices", w.AddIndices(p.indices)},
                    {"material", material}};
        if (!p.targets.empty()) {
            Json targets = Json::array();
            for (const auto& t : p.targets) targets.push_back({{"POSITION", w.AddFloats(t, "VEC3", 3, true)}});
            out["targets"] = targets;
        }
        return out;
    };
    // The position in this list is the material number passed to addPrimitive, and "Hands" is the
    // name that the body data lists for recolouring.
    const std::pair<const char*, std::array<float, 3>> materials[] = {{"Body", {0.25f, 0.45f, 0.75f}},
                                                                       {"Hands", {0.85f, 0.85f, 0.85f}},
                                                                       {"Head", {0.92f, 0.75f, 0.62f}},
                                                                       {"Mouth", {0.45f, 0.05f, 0.08f}},
                                                                       {"Eyes", {0.08f, 0.08f, 0.1f}}};
    for (const auto& [name, c] : materials)
        w.Push("materials", {{"name", name},
                             {"pbrMetallicRoughness", {{"baseColorFactor", {c[0], c[1], c[2], 1.0}}, {"metallicFactor", 0.0}}}});
    w.Push("meshes", {{"name", "Body"}, {"primitives", Json::array({addPrimitive(body, 0), addPrimitive(hands, 1)})}});
    // The meshes are numbered by order of writing: 0 is the body and 1 the head, as the nodes
    // below expect. The shape names match the targets by position, so both follow kHeadShapes.
    if (!headless)
        w.Push("meshes", {{"name", "HeadMesh"},
                          {"primitives", Json::array({addPrimitive(head, 2), addPrimitive(mouth, 3), addPrimitive(eyes, 4)})},
                          {"weights", std::vector<double>(kHeadShapes.size(), 0.0)},
                          {"extras", {{"targetNames", kHeadShapes}}}});

    // Inverse bind matrices: the joints' world matrices in the pose written.
    std::vector<float> ibms;
    // Matrix k belongs to entry k of `skinJoints`, so this loop must run in the same order as the
    // skin's joint list.
    for (int node : skinJoints) {
        const engine::Matrix4x4 m =
            engine::Matrix4x4::TRS(joints[static_cast<size_t>(node)].at, world[static_cast<size_t>(node)], {1, 1, 1}).inverse();
        ibms.insert(ibms.end(), m.m, m.m + 16);
    }
    const int inverseBind = w.AddFloats(ibms, "MAT4", 16, false, 0);

    // Nodes: the joints in table order, then "Body", then "HeadMesh".
    for (size_t i = 0; i < joints.size(); ++i) {
        const int parent = index(joints[i].parent);
        const Quaternion parentWorld = parent >= 0 ? world[static_cast<size_t>(parent)] : Quaternion::identity;
        const Vector3 parentAt = parent >= 0 ? joints[static_cast<size_t>(parent)].at : Vector3{};
        // Nodes store transforms relative to their parent, so the world offset and rotation are
        // taken back into the parent's frame. In the straight body this is a plain difference:
        // Spine1 at 1.0 m under Hips at 0.9 m gets 0.1 m.
        const Vector3 t = Quaternion::Inverse(parentWorld) * (joints[i].at - parentAt);
        const Quaternion r = Quaternion::Inverse(parentWorld) * world[i];
        Json node = {{"name", joints[i].name}, {"translation", {t.x, t.y, t.z}}, {"rotation", {r.x, r.y, r.z, r.w}}};
        std::vector<int> children;
        for (size_t c = 0; c < joints.size(); ++c)
            if (joints[c].parent == joints[i].name) children.push_back(static_cast<int>(c));
        if (!children.empty()) node["children"] = children;
        w.Push("nodes", std::move(node));
    }
    // Mesh nodes follow all joint nodes, which keeps node numbers equal to positions in `joints`,
    // as `skinJoints` and the child lists assume.
    const int bodyNode = w.Push("nodes", {{"name", "Body"}, {"mesh", 0}, {"skin", 0}});
    w.Push("skins", {{"joints", skinJoints}, {"inverseBindMatrices", inverseBind}, {"skeleton", 0}});
    w.doc["scene"] = 0;
    if (headless) {
        w.Push("scenes", {{"nodes", {0, bodyNode}}});
    } else {
        const int headNode = w.Push("nodes", {{"name", "HeadMesh"}, {"mesh", 1}, {"skin", 0}});
        w.Push("scenes", {{"nodes", {0, bodyNode, headNode}}});
    }
    return w.Glb();
}

inline std::string BodyDataJson() {
    // The head mesh name is in lower case here while BodyGlb writes "HeadMesh", so an exact
    // comparison of the two fails.
    return R"({"hasHead": true, "headMeshName": "headmesh", "recolorBodyParts": ["Hands"], "defaultHeadID": -1})";
}

// Spells out the parent chain of SampleJoints from Root to LeftArm and must change along with it.
inline const std::string kLeftArmPath =
    "body/Root/Hips/Spine1/Spine2/Spine3/Spine4/Spine5/Spine6/Spine7/LeftShoulder1/LeftArm";

// 2.5 s at 30 samples a second: still until 1 s, then within 0.3 s the left arm up by 70 degrees and
// the jaw open; a blink at 2.1 s; eyes turned 8 degrees; the root 0.5 m forward over the whole clip.
inline VLAnimations::VLAnimation ArmUpBody() {
    VLAnimations::VLAnimation body;
    VLAnimations::VLAnimationBone hips{"body/Root/Hips", {}, {}, {}};
    VLAnimations::VLAnimationBone arm{kLeftArmPath, {}, {}, {}};
    // The root's track has an empty path and is stored in its own field, not in the list of bones.
    VLAnimations::VLAnimationBone root{"", {}, {}, {}};
    // Both ends are included, giving 76 samples, the last at 75 / 30 = 2.5 s.
    for (int i = 0; i <= 75; ++i) {
        const float t = i / 30.0f;
        // The ramp is 0 up to 1 s and 1 from 1.3 s on. At 1.2 s it is about 0.67, which turns the
        // arm by some 47 degrees.
        const float up = std::clamp((t - 1.0f) / 0.3f, 0.0f, 1.0f);
        hips.tranlations.emplace_back(0, 0.009f, 0, true, t);
        hips.rotations.emplace_back(0, 0, 0, 1, true, t);
        const Quaternion raise = Quaternion::Euler(0, 0, -70 * up);
        arm.rotations.emplace_back(raise.x, raise.y, raise.z, raise.w, true, t);
        root.tranlations.emplace_back(0, 0, 0.05f * t / 2.5f, true, t);
    }
    body.bones->push_back(hips);
    body.bones->push_back(arm);
    body.root = root;
    return body;
}

inline VLAnimations::VLFaceAnimation ArmUpFace() {
    VLAnimations::VLFaceAnimation face;
    VLAnimations::VLBlendshape jaw{"jawopen", {}};
    for (int i = 0; i <= 75; ++i) {
        const float t = i / 30.0f;
        // Uses the same ramp as the arm, scaled to weights of 0 to 100, so jaw and arm move
        // together.
        jaw.values.push_back({100 * std::clamp((t - 1.0f) / 0.3f, 0.0f, 1.0f), t});
    }
    face.mBlendshapes.push_back(jaw);
    // Each key is a weight followed by its time. The zero keys at 2.0 and 2.2 s confine the blink
    // to that interval; without the first, interpolation would start closing the eyes at 0 s.
    for (const char* eye : {"eyeblinkleft", "eyeblinkright"})
        face.eBlendshapes.push_back({eye, {{0, 0}, {0, 2.0f}, {100, 2.1f}, {0, 2.2f}, {0, 2.5f}}});
    const Quaternion look = Quaternion::Euler(0, 8, 0);
    // Equal keys at the start and the end hold both eyes in the same turned position for the whole
    // clip.
    for (int e = 0; e < 2; ++e)
        face.eyeBones.push_back({"", {}, {{look.x, look.y, look.z, look.w, true, 0}, {look.x, look.y, look.z, look.w, true, 2.5f}}, {}});
    return face;
}

// Stores the bodies and the animation under `persistent` as their downloads would.
inline bool StoreSamples(const std::filesystem::path& persistent, std::string* error) {
    namespace fs = std::filesystem;
    // The first failure ends the work and returns false; files written before it stay on disk.
    for (const auto& [id, turned] : {std::pair{kStraightBody, false}, std::pair{kTurnedBody, true}}) {
        const fs::path folder = persistent / "Avatars" / "Bodies" / std::to_string(id) / "object";
        if (!engine::files::CreateFolders(folder, error) || !engine::files::WriteFileAtomic(folder / "body.glb", BodyGlb(turned), error))
            return false;
        const std::string data = BodyDataJson();
        if (!engine::files::WriteFileAtomic(folder / "BodyData.json", std::vector<uint8_t>(data.begin(), data.end()), error))
            return false;
    }
    const fs::path animation = persistent / "Avatars" / "Animations" / std::to_string(kAnimation);
    return engine::files::CreateFolders(animation, error) &&
           Velmorant::Avatars::WriteAvatarStream(animation / "armup.vlanim", *Velmorant::Avatars::ToStream(ArmUpBody()), error) &&
           Velmorant::Avatars::WriteAvatarStream(animation / "armup.vlfanim", *Velmorant::Avatars::ToStream(ArmUpFace()), error);
}

}  // namespace testing_support::avatar_bodies
