/*
 * Converts animations into clips holding one curve per animated component. For each channel,
 * ConvertAnimations resolves the node and sampler, reads key times and outputs, and gathers the
 * usable keys in a Track. The values are then brought to engine conventions, with ConvertRotations
 * also adding keys to wide linear turns, and MakeCurve extracts each component with its tangents.
 * Keys must be filtered before those steps, which rely on strictly increasing times. Broken
 * references and mismatched sizes fail the conversion, while unsupported or unusable channels are
 * skipped, some with a warning. The converted nodes must already be in context.out.
 */
#include <cmath>
#include <limits>

#include "engine/gltf/gltf_convention.h"
#include "engine/gltf/gltf_convert.h"
#include "engine/math/mathf.h"

namespace engine::gltf {
namespace {

enum class Interpolation { Linear, Step, CubicSpline };

// Keys of one channel: per key `width` values, and for cubic splines the in and out tangents.
struct Track {
    // Finite and strictly increasing once ConvertAnimations has filtered the keys; MakeCurve
    // divides by the differences between neighbours.
    std::vector<float> times;
    size_t width = 0;
    // values holds times.size() * width floats. in and out have the same size for cubic splines
    // and are empty otherwise, so In and Out may be called only for that mode.
    std::vector<float> values, in, out;

    float* Value(size_t k) { return &values[k * width]; }
    float* In(size_t k) { return &in[k * width]; }
    float* Out(size_t k) { return &out[k * width]; }
};

// Linear rotation segments wider than this are split, so that interpolating the components (as
// the clip's curves do) stays close to the spherical interpolation glTF asks for.
constexpr float kMaxLinearRotationStep = 30.0f;

// Converts the quaternions in place, then rebuilds a linear track with extra keys where a turn is
// wide. The track can come back longer, so key counts taken before the call no longer hold.
void ConvertRotations(Track& track, Interpolation interpolation) {
    auto convert = [&](float* q) {
        Quaternion r = ToEngineRotation({q[0], q[1], q[2], q[3]});
        q[0] = r.x, q[1] = r.y, q[2] = r.z, q[3] = r.w;
    };
    const size_t n = track.times.size();
    for (size_t k = 0; k < n; ++k) {
        convert(track.Value(k));
        if (interpolation == Interpolation::CubicSpline) convert(track.In(k)), convert(track.Out(k));
    }
    // Step and cubic tracks keep their keys: one holds its values and the other brings its own
    // tangents. The empty check protects the quat(0) below.
    if (interpolation != Interpolation::Linear || n == 0) return;

    Track split;
    split.width = 4;
    // Normalised because the angle below is taken from a dot product, which equals the cosine of
    // half the angle only for unit quaternions. It reads from track while push writes to split, so
    // the source stays intact until the final move.
    auto quat = [&](size_t k) {
        const float* q = track.Value(k);
        return Quaternion(q[0], q[1], q[2], q[3]).normalized();
    };
    auto push = [&](float t, const Quaternion& q) {
        split.times.push_back(t);
        split.values.insert(split.values.end(), {q.x, q.y, q.z, q.w});
    };
    Quaternion previous = quat(0);
    push(track.times[0], previous);
    for (size_t k = 1; k < n; ++k) {
        Quaternion q = quat(k);
        // The nearer of q and -q, as spherical interpolation takes the short way.
        if (Quaternion::Dot(previous, q) < 0) q = Quaternion(-q.x, -q.y, -q.z, -q.w);
        // Rounding can push the dot product slightly above 1, where acos would return NaN.
        float d = Mathf::Clamp(std::fabs(Quaternion::Dot(previous, q)), 0.0f, 1.0f);
        float angle = 2.0f * std::acos(d) * Mathf::Rad2Deg;
        // A 100 degree turn gives ceil(100 / 30) = 4 steps, so three keys are inserted 25 degrees
        // apart. Equal rotations give one step and no extra key.
        int steps = std::max(1, static_cast<int>(std::ceil(angle / kMaxLinearRotationStep)));
        float t0 = track.times[k - 1], t1 = track.times[k];
        for (int p = 1; p < steps; ++p) {
            float f = static_cast<float>(p) / static_cast<float>(steps);
            push(t0 + (t1 - t0) * f, Quaternion::SlerpUnclamped(previous, q, f));
        }
        push(t1, q);
        // Keeps the sign chosen above, so the next key is compared with what was really stored and
        // the components stay continuous along the whole track.
        previous = q;
    }
    track = std::move(split);
}

// Builds the curve for one component of the track. Tangents are slopes in value per unit of time.
AnimationCurve MakeCurve(Track& track, size_t component, Interpolation interpolation) {
    const size_t n = track.times.size();
    std::vector<Keyframe> keys(n);
    const float inf = std::numeric_limits<float>::infinity();
    for (size_t k = 0; k < n; ++k) {
        Keyframe& key = keys[k];
        key.time = track.times[k];
        key.value = track.Value(k)[component];
        switch (interpolation) {
            // An infinite slope marks a jump; any finite tangent would describe a ramp towards the
            // next key.
            case Interpolation::Step:
                key.inTangent = key.outTangent = inf;
                break;
            // glTF spline tangents are already slopes per second, the same unit as in the linear
            // case, so they need no scaling by the key distance.
            case Interpolation::CubicSpline:
                key.inTangent = track.In(k)[component];
                key.outTangent = track.Out(k)[component];
                break;
            // Both ends of a segment get the same slope, which makes it straight: keys (0, 1) and
            // (2, 5) give (5 - 1) / 2 = 2. The first key's inTangent and the last key's outTangent
            // keep their defaults.
            case Interpolation::Linear:
                if (k > 0)
                    key.inTangent =
                        (key.value - track.Value(k - 1)[component]) / (key.time - track.times[k - 1]);
                if (k + 1 < n)
                    key.outTangent =
                        (track.Value(k + 1)[component] - key.value) / (track.times[k + 1] - key.time);
                break;
        }
    }
    return AnimationCurve(std::move(keys));
}

}  // namespace

// Returns false at the first broken channel; clips finished before that stay in context.out. A
// clip is added even if all its channels were skipped, so clip order follows the model's animation
// order.
bool ConvertAnimations(ConvertContext& context) {
    const tinygltf::Model& model = context.model;
    for (size_t a = 0; a < model.animations.size(); ++a) {
        const tinygltf::Animation& animation = model.animations[a];
        ClipData clip;
        clip.name = animation.name.empty() ? "Animation" + std::to_string(a) : animation.name;
        for (size_t c = 0; c < animation.channels.size(); ++c) {
            const tinygltf::AnimationChannel& channel = animation.channels[c];
            const std::string where = "animation " + std::to_string(a) + " channel " + std::to_string(c);
            if (channel.target_node < 0) continue;  // targets something other than a node
            if (static_cast<size_t>(channel.target_node) >= context.out.nodes.size())
                return context.Fail(where + ": node " + std::to_string(channel.target_node) +
                                    " does not exist");
            if (channel.sampler < 0 || static_cast<size_t>(channel.sampler) >= animation.samplers.size())
                return context.Fail(where + ": sampler " + std::to_string(channel.sampler) +
                                    " does not exist");
            const tinygltf::AnimationSampler& sampler =
                animation.samplers[static_cast<size_t>(channel.sampler)];

            Interpolation interpolation = Interpolation::Linear;
            if (sampler.interpolation == "STEP")
                interpolation = Interpolation::Step;
            else if (sampler.interpolation == "CUBICSPLINE")
                interpolation = Interpolation::CubicSpline;
            else if (sampler.interpolation != "LINEAR")
                context.warnings.push_back(where + ": interpolation '" + sampler.interpolation +
                                           "' read as LINEAR");

            const NodeData& node = context.out.nodes[static_cast<size_t>(channel.target_node)];
            size_t width = 0;
            std::vector<std::string> properties;
            const std::string& path = channel.target_path;
            if (path == "translation") {
                properties = {"localPosition.x", "localPosition.y", "localPosition.z"};
            } else if (path == "rotation") {
                properties = {"localRotation.x", "localRotation.y", "localRotation.z", "localRotation.w"};
            } else if (path == "scale") {
                properties = {"localScale.x", "localScale.y", "localScale.z"};
            } else if (path == "weights") {
                // target_node was checked against context.out.nodes, so this relies on both node
                // lists using the same indices.
                const tinygltf::Node& source = model.nodes[static_cast<size_t>(channel.target_node)];
                size_t targets = 0;
                // Primitives of one mesh may list different numbers of targets; the largest number
                // decides how many names are requested.
                if (source.mesh >= 0 && static_cast<size_t>(source.mesh) < model.meshes.size())
                    for (const auto& p : model.meshes[static_cast<size_t>(source.mesh)].primitives)
                        targets = std::max(targets, p.targets.size());
                if (targets == 0 || node.mesh < 0) {
                    context.warnings.push_back(
                        where + ": morph weights for a node without morph targets were left out");
                    continue;
                }
                for (const auto& name : TargetNames(context, source.mesh, targets))
                    properties.push_back("blendShape." + name);
            } else {
                context.warnings.push_back(where + ": unknown target path '" + path + "' was left out");
                continue;
            }
            // The number of curves this channel produces is also the number of values expected per
            // key.
            width = properties.size();

            std::vector<float> times, output;
            int components = 0;
            if (!context.reader.ReadFloats(sampler.input, times, components, 1, where + " input"))
                return context.FailRead(where + ": bad input");
            // Any component count is accepted, since weights come as single numbers with several
            // per key. The total is checked below instead: 5 cubic rotation keys need 5 * 4 * 3 =
            // 60 floats.
            if (!context.reader.ReadFloats(sampler.output, output, components, 0, where + " output"))
                return context.FailRead(where + ": bad output");
            const size_t perKey = width * (interpolation == Interpolation::CubicSpline ? 3 : 1);
            if (output.size() != times.size() * perKey)
                return context.Fail(where + ": " + std::to_string(output.size()) + " output values for " +
                                    std::to_string(times.size()) + " keys");

            // Keys, dropping any whose time does not increase.
            Track track;
            track.width = width;
            bool dropped = false;
            for (size_t k = 0; k < times.size(); ++k) {
                // Compares with the last key kept, not the last one read. Times 0, 0.5, 0.5, 1
                // keep three keys, and the first of the equal pair wins.
                if (!std::isfinite(times[k]) || (!track.times.empty() && times[k] <= track.times.back())) {
                    dropped = true;
                    continue;
                }
                track.times.push_back(times[k]);
                const float* e = &output[k * perKey];
                // glTF stores each cubic key as in-tangent, value, out-tangent, each width floats
                // long.
                if (interpolation == Interpolation::CubicSpline) {
                    track.in.insert(track.in.end(), e, e + width);
                    track.values.insert(track.values.end(), e + width, e + 2 * width);
                    track.out.insert(track.out.end(), e + 2 * width, e + 3 * width);
                } else {
                    track.values.insert(track.values.end(), e, e + width);
                }
            }
            if (dropped) context.warnings.push_back(where + ": keys out of time order were left out");
            // Skips only this channel. The conversions below may therefore count on at least one
            // key.
            if (track.times.empty()) continue;

            const size_t keys = track.times.size();
            // Applies f to each value and, for splines, to its tangents too, as slopes must change
            // with the values they belong to. The count was taken before conversion, so this must
            // not be used after ConvertRotations.
            auto each = [&](auto&& f) {
                for (size_t k = 0; k < keys; ++k) {
                    f(track.Value(k));
                    if (interpolation == Interpolation::CubicSpline) f(track.In(k)), f(track.Out(k));
                }
            };
            // Scale has no branch here: its values go into the curves unchanged.
            if (path == "translation") {
                each([](float* v) {
                    Vector3 p = ToEngineVector({v[0], v[1], v[2]});
                    v[0] = p.x, v[1] = p.y, v[2] = p.z;
                });
            } else if (path == "rotation") {
                ConvertRotations(track, interpolation);
            } else if (path == "weights") {
                // Weights become percentages, so 0.25 is stored as 25. The code that builds the
                // clips rescales them if its morph frame weight is not 100.
                each([&](float* v) {
                    for (size_t i = 0; i < width; ++i) v[i] *= 100.0f;
                });
            }
            for (size_t i = 0; i < width; ++i)
                clip.curves.push_back(
                    {channel.target_node, properties[i], MakeCurve(track, i, interpolation)});
        }
        context.out.clips.push_back(std::move(clip));
    }
    return true;
}

}  // namespace engine::gltf
