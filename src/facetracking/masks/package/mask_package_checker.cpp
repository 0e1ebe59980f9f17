/*
 * Turns a mask package's JSON into a tree of ObjectDescription, stopping at the first bad value by
 * throwing a Refusal. CheckDescription makes a Checker, whose Root walks the objects depth first
 * and reads each JSON object through a Fields, which remembers the keys asked for so that
 * leftovers can be refused. File names go through ResolvePackageFile, which reports a bad name by
 * its return value, and the Checker turns that into a Refusal. Effect targets are looked up in a
 * second pass, once the whole tree exists. The folder and the running object count are shared by
 * the whole walk.
 */
#include "facetracking/masks/package/mask_package_checker.h"

#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <utility>

#include "engine/data/file_listing.h"
#include "engine/data/files.h"
#include "facetracking/effects/face_action_units_controller.h"
#include "facetracking/masks/package/mask_package.h"
#include "platform/facetracker/face_model.h"

namespace fs = std::filesystem;
using engine::Vector3;
using engine::json::Json;

namespace FaceTracker::package {
namespace {
// The refusal messages below spell these limits out as plain text (16, 256, 1 to 8), so a change
// here needs the same change there.
constexpr int kMaxDepth = 16;
constexpr size_t kMaxObjects = 256;
constexpr size_t kMaxConditions = 8;
// Upper bound for the controller and effect delays and for the particle duration and lifetime.
constexpr float kMaxSeconds = 60;

// Keys are matched exactly, case included, and they are the spelling packages must use:
// LeftInnerBrowsRaiser has an s that RightInnerBrowRaiser lacks. The map is built on the first
// call and lives on, so iterators into it stay valid.
const std::map<std::string, ActionUnitType>& ActionUnitNames() {
    static const std::map<std::string, ActionUnitType> names = {
        {"NoseWrinkles", ActionUnitType::NoseWrinkles},
        {"JawXPush", ActionUnitType::JawXPush},
        {"JawDrop", ActionUnitType::JawDrop},
        {"LowerLipDrop", ActionUnitType::LowerLipDrop},
        {"UpperLipDrop", ActionUnitType::UpperLipDrop},
        {"LipStretcherLeft", ActionUnitType::LipStretcherLeft},
        {"LipCornerDepressor", ActionUnitType::LipCornerDepressor},
        {"LeftOuterBrowRaiser", ActionUnitType::LeftOuterBrowRaiser},
        {"LeftInnerBrowsRaiser", ActionUnitType::LeftInnerBrowsRaiser},
        {"LeftBrowLowerer", ActionUnitType::LeftBrowLowerer},
        {"LeftEyeClosed", ActionUnitType::LeftEyeClosed},
        {"RotateEyesLeft", ActionUnitType::RotateEyesLeft},
        {"RotateEyesDown", ActionUnitType::RotateEyesDown},
        {"LowerLipXPush", ActionUnitType::LowerLipXPush},
        {"LipStretcherRight", ActionUnitType::LipStretcherRight},
        {"RightOuterBrowRaiser", ActionUnitType::RightOuterBrowRaiser},
        {"RightInnerBrowRaiser", ActionUnitType::RightInnerBrowRaiser},
        {"RightBrowLowerer", ActionUnitType::RightBrowLowerer},
        {"RightEyeClosed", ActionUnitType::RightEyeClosed},
        {"RotationX", ActionUnitType::RotationX},
        {"RotationY", ActionUnitType::RotationY},
        {"RotationZ", ActionUnitType::RotationZ},
    };
    return names;
}

// Maps a point name to the vertex index the face model gives for it; an unknown name yields
// nullopt, and the caller turns that into a refusal.
std::optional<int> LandmarkVertex(const std::string& name) {
    const auto& l = platform::facemodel::Model().landmarks;
    const std::pair<const char*, int> points[] = {
        {"noseTip", l.noseTip},
        {"chin", l.chin},
        {"leftEyeCentre", l.leftEyeCentre},
        {"rightEyeCentre", l.rightEyeCentre},
        {"mouthLeftCorner", l.mouthLeftCorner},
        {"mouthRightCorner", l.mouthRightCorner},
        {"forehead", l.forehead},
    };
    for (auto [n, v] : points)
        if (name == n) return v;
    return std::nullopt;
}

// Words the kind of a value so that it completes "expected ..., got ...".
std::string TypeName(const Json& v) {
    if (v.is_object()) return "an object";
    if (v.is_array()) return "a list";
    if (v.is_string()) return "text";
    if (v.is_boolean()) return "true or false";
    if (v.is_number()) return "a number";
    return "null";
}

// Reads the fields of one JSON object, refusing unknown keys and values of the wrong kind.
class Fields {
public:
    // Keeps a reference to the JSON, so the JSON must outlive this reader, and expects an object:
    // callers test is_object first. The prefix is where this JSON object sits inside its scene
    // object, empty for the scene object itself.
    Fields(const Json& object, std::string objectPath, std::string prefix)
        : json_(object), object_(std::move(objectPath)), prefix_(std::move(prefix)) {}

    // Joins prefix and key: "components[2]" and "clip" report as "components[2].clip", while an
    // empty key reports the prefix alone. As it never returns, callers may use a pointer or
    // optional right after the test that refuses.
    [[noreturn]] void Refuse(const std::string& key, const std::string& message) const {
        throw Refusal{object_, prefix_.empty() ? key : (key.empty() ? prefix_ : prefix_ + "." + key),
                      message};
    }
    // Marks the key as known even when it is absent. A key present with the value null still gives
    // a pointer, so it fails the type check instead of taking the fallback.
    const Json* Get(const std::string& key) {
        seen_.insert(key);
        auto it = json_.find(key);
        return it == json_.end() ? nullptr : &*it;
    }
    // Must run after every field has been asked for, because a key not yet passed to Get counts as
    // unknown.
    void RejectUnknown() const {
        for (auto it = json_.begin(); it != json_.end(); ++it)
            if (!seen_.count(it.key())) Refuse(it.key(), "unknown field");
    }

    std::string Text(const std::string& key, bool required, const std::string& fallback = "") {
        const Json* v = Get(key);
        if (!v) {
            if (required) Refuse(key, "is required");
            return fallback;
        }
        if (!v->is_string()) Refuse(key, "expected text, got " + TypeName(*v));
        return v->get<std::string>();
    }
    // The fallback covers only a missing key; a present value of the wrong kind is refused, never
    // replaced.
    bool Bool(const std::string& key, bool fallback) {
        const Json* v = Get(key);
        if (!v) return fallback;
        if (!v->is_boolean()) Refuse(key, "expected true or false, got " + TypeName(*v));
        return v->get<bool>();
    }
    float Number(const std::string& key, float lo, float hi, float fallback) {
        const Json* v = Get(key);
        if (!v) return fallback;
        return CheckNumber(*v, key, lo, hi);
    }
    int Integer(const std::string& key, int lo, int hi, int fallback) {
        const Json* v = Get(key);
        if (!v) return fallback;
        if (!v->is_number_integer()) Refuse(key, "expected a whole number, got " + TypeName(*v));
        // Read as 64 bits and compared before narrowing, so 5000000000 is refused as out of range
        // instead of wrapping into a valid int.
        int64_t n = v->get<int64_t>();
        if (n < lo || n > hi) Refuse(key, OutOfRange(static_cast<double>(n), lo, hi));
        return static_cast<int>(n);
    }
    // An empty result means the key is absent, which lets callers keep the description's own
    // default. Otherwise the list holds exactly count values, so callers index it without a size
    // test.
    std::vector<float> Numbers(const std::string& key, size_t count, float lo, float hi) {
        const Json* v = Get(key);
        if (!v) return {};
        if (!v->is_array() || v->size() != count)
            Refuse(key, "expected a list of " + std::to_string(count) + " numbers");
        std::vector<float> out;
        for (size_t i = 0; i < count; ++i) out.push_back(CheckNumber((*v)[i], key, lo, hi));
        return out;
    }

    float CheckNumber(const Json& v, const std::string& key, float lo, float hi) const {
        if (!v.is_number()) Refuse(key, "expected a number, got " + TypeName(v));
        double d = v.get<double>();
        // NaN compares false with both bounds, so it needs the isfinite test. The range is checked
        // on the double, before the cast to float could round or overflow.
        if (!std::isfinite(d) || d < lo || d > hi) Refuse(key, OutOfRange(d, lo, hi));
        return static_cast<float>(d);
    }
    static std::string OutOfRange(double value, double lo, double hi) {
        auto text = [](double x) {
            // to_string writes six decimals: 0.5 becomes "0.500000" and is cut to "0.5", while 60
            // becomes "60.000000", then "60." and "60". The point stops the loop, so the zero in
            // 60 survives.
            std::string s = std::to_string(x);
            while (s.size() > 1 && s.back() == '0') s.pop_back();
            if (!s.empty() && s.back() == '.') s.pop_back();
            return s;
        };
        return text(value) + " is outside " + text(lo) + ".." + text(hi);
    }

private:
    const Json& json_;
    std::string object_, prefix_;
    std::set<std::string> seen_;
};

}  // namespace

// Checks the name's text first and the disk after, since a link can only be followed once the file
// is known to exist. The reason is written to why only on failure.
std::optional<fs::path> ResolvePackageFile(const fs::path& folder, const std::string& name, std::string& why) {
    fs::path relative(name);
    if (name.empty()) {
        why = "names no file";
        return std::nullopt;
    }
    // The three tests differ on Windows: "C:a.png" has a root name and "\a.png" a root directory,
    // yet neither is absolute.
    if (relative.is_absolute() || relative.has_root_name() || relative.has_root_directory()) {
        why = "'" + name + "' is an absolute path; files are named inside the package";
        return std::nullopt;
    }
    // Any ".." part is refused, even where the path would end up inside again, as in "a/../b.png".
    for (const auto& part : relative) {
        if (part == "..") {
            why = "'" + name + "' leaves the package";
            return std::nullopt;
        }
    }
    auto joined = engine::files::JoinUnder(folder, relative);
    if (!joined) {
        why = "'" + name + "' leaves the package";
        return std::nullopt;
    }
    if (!engine::files::IsFile(*joined)) {
        why = "the file '" + name + "' is missing";
        return std::nullopt;
    }
    std::error_code ec;
    // The folder is resolved too, because it may itself be reached through a link; comparing a
    // resolved file with an unresolved folder would then refuse good files. If resolving the
    // folder fails, it is compared as given.
    fs::path canonicalFolder = fs::weakly_canonical(folder, ec);
    if (ec) canonicalFolder = folder;
    // Follows links to the real file, so a link inside the folder that points outside it is caught
    // here.
    fs::path real = fs::weakly_canonical(*joined, ec);
    if (ec || !engine::files::IsUnder(canonicalFolder, real)) {
        why = "'" + name + "' leaves the package through a link";
        return std::nullopt;
    }
    // Returns the path built from the caller's folder, not the resolved one, which served only for
    // the comparison.
    return joined;
}

namespace {

// Turns the description into descriptions, checking every value and every file it names.
class Checker {
public:
    explicit Checker(fs::path folder) : folder_(std::move(folder)) {}

    // Entry point of the walk; a Checker serves one document, since the object count is not reset.
    ObjectDescription Root(const Json& document) {
        if (!document.is_object()) throw Refusal{"", "", "the description is not a JSON object"};
        Fields top(document, "", "");
        // A missing format counts as the current one. It is checked before the rest, so a package
        // of another format is refused for its format and not for some field unknown here.
        int format = top.Integer("format", 1, 1000, MaskPackage::kFormat);
        if (format != MaskPackage::kFormat)
            top.Refuse("format", "format " + std::to_string(format) + " is not known (expected 1)");
        const Json* root = top.Get("root");
        if (!root) top.Refuse("root", "is required");
        top.RejectUnknown();
        ObjectDescription node = Object(*root, "", 0);
        // Runs only after the tree is complete, because a target may be an object listed anywhere
        // below the root.
        CheckEffects(node, node);
        return node;
    }

private:
    // Builds one object and, through recursion, everything below it. The root has depth 0, so
    // depth 16 is still accepted and 17 refused; the object limit counts the whole tree, root
    // included.
    ObjectDescription Object(const Json& json, const std::string& parentPath, int depth) {
        if (!json.is_object())
            throw Refusal{parentPath, "", "an object must be a JSON object, got " + TypeName(json)};
        if (depth > kMaxDepth) throw Refusal{parentPath, "children", "objects nest deeper than 16"};
        if (++objects_ > kMaxObjects) throw Refusal{parentPath, "children", "more than 256 objects"};
        ObjectDescription node;
        {
            // The path needs the name, but reading the name can already fail. This short-lived
            // reader reports such a failure at "Hat/?", or at "?" for the root.
            Fields probe(json, parentPath.empty() ? "?" : parentPath + "/?", "");
            node.name = probe.Text("name", true);
        }
        node.path = parentPath.empty() ? node.name : parentPath + "/" + node.name;
        Fields f(json, node.path, "");
        // Marks the name as known to this second reader; without it RejectUnknown would refuse the
        // field.
        f.Get("name");
        // Paths are joined and split on '/', and Find looks children up by name, so a slash or an
        // empty name would make an object impossible to target.
        if (node.name.empty() || node.name.find('/') != std::string::npos)
            f.Refuse("name", "must be non-empty and hold no '/'");
        node.active = f.Bool("active", true);
        if (auto p = f.Numbers("position", 3, -100, 100); !p.empty()) node.position = {p[0], p[1], p[2]};
        if (auto r = f.Numbers("rotation", 3, -360, 360); !r.empty()) node.rotation = {r[0], r[1], r[2]};
        if (auto s = f.Numbers("scale", 3, -1000, 1000); !s.empty()) {
            // Negative factors pass, so mirroring is allowed; only values within a millionth of
            // zero are refused, on each axis.
            for (float v : s)
                if (std::abs(v) < 1e-6f) f.Refuse("scale", "a scale of 0 hides the object");
            node.scale = {s[0], s[1], s[2]};
        }
        if (const Json* list = f.Get("components")) {
            if (!list->is_array()) f.Refuse("components", "expected a list, got " + TypeName(*list));
            // Components are added one at a time, and Component looks at the owner to see what
            // came before. The list order therefore matters.
            for (size_t i = 0; i < list->size(); ++i)
                node.components.push_back(
                    Component((*list)[i], node, depth == 0, "components[" + std::to_string(i) + "]"));
        }
        if (const Json* list = f.Get("children")) {
            if (!list->is_array()) f.Refuse("children", "expected a list, got " + TypeName(*list));
            // Siblings must differ in name, or a target path could mean two objects. The same name
            // under different parents is fine.
            std::set<std::string> names;
            for (const Json& child : *list) {
                node.children.push_back(Object(child, node.path, depth + 1));
                if (!names.insert(node.children.back().name).second)
                    f.Refuse("children", "two children are named '" + node.children.back().name + "'");
            }
        }
        f.RejectUnknown();
        return node;
    }

    // Reads the type first, then only the fields of that type. The owner holds just the components
    // listed earlier, not this one, which is what once and the ParticleRotator test rely on.
    ComponentDescription Component(const Json& json, const ObjectDescription& owner, bool isRoot,
                            const std::string& field) {
        if (!json.is_object()) throw Refusal{owner.path, field, "a component must be a JSON object"};
        Fields f(json, owner.path, field);
        ComponentDescription c;
        c.field = field;
        c.type = f.Text("type", true);
        auto rootOnly = [&] {
            if (!isRoot) f.Refuse("type", c.type + " belongs on the root object");
        };
        auto once = [&] {
            if (owner.Has(c.type)) f.Refuse("type", "a second " + c.type + " on one object");
        };
        if (c.type == "FaceMesh") {
            rootOnly();
            once();
            c.pngName = f.Text("texture", true);
            c.png = ReadPng(f, "texture", c.pngName);
            if (auto v = f.Numbers("color", 4, 0, 1); !v.empty()) c.color = {v[0], v[1], v[2], v[3]};
        } else if (c.type == "Model") {
            once();
            c.modelName = f.Text("file", true);
            // Keeps the full path for loading, next to the name as written in the package.
            c.model = PackageFile(f, "file", c.modelName);
            if (!Backend_IsModel(c.model))
                f.Refuse("file", "'" + c.modelName + "' is not a .gltf or .glb file");
        } else if (c.type == "MaskAnchor") {
            once();
            // Takes either a landmark name or a raw vertex index; both end up as an index in
            // c.vertex.
            const Json* point = f.Get("point");
            if (!point) f.Refuse("point", "is required");
            if (point->is_string()) {
                auto v = LandmarkVertex(point->get<std::string>());
                if (!v) f.Refuse("point", "'" + point->get<std::string>() + "' is not a face point");
                c.vertex = *v;
            } else if (point->is_number_integer()) {
                int64_t n = point->get<int64_t>();
                if (n < 0 || n >= platform::facemodel::kVertexCount)
                    f.Refuse("point", Fields::OutOfRange(static_cast<double>(n), 0,
                                                         platform::facemodel::kVertexCount - 1));
                c.vertex = static_cast<int>(n);
            } else {
                f.Refuse("point", "expected a face point name or a vertex index, got " + TypeName(*point));
            }
        } else if (c.type == "FaceEffectController") {
            rootOnly();
            // There is no call to once for this type, so the root may carry several controllers,
            // each with its own conditions and effect.
            const Json* list = f.Get("conditions");
            if (!list) f.Refuse("conditions", "is required");
            if (!list->is_array() || list->empty() || list->size() > kMaxConditions)
                f.Refuse("conditions", "expected a list of 1 to 8 conditions");
            for (size_t i = 0; i < list->size(); ++i)
                c.conditions.push_back(
                    Condition((*list)[i], owner, field + ".conditions[" + std::to_string(i) + "]"));
            c.activationDelay = f.Number("activationDelay", 0, kMaxSeconds, 0);
            c.deactivationDelay = f.Number("deactivationDelay", 0, kMaxSeconds, 0);
            const Json* effect = f.Get("effect");
            if (!effect) f.Refuse("effect", "is required");
            if (!effect->is_object()) f.Refuse("effect", "expected an object, got " + TypeName(*effect));
            Fields e(*effect, owner.path, field + ".effect");
            std::string type = e.Text("type", true);
            const std::pair<const char*, EffectType> types[] = {
                {"ActivateObject", EffectType::ActivateObject},
                {"StartParticle", EffectType::StartParticle},
                {"StartAudio", EffectType::StartAudio},
                {"AnimationTrigger", EffectType::AnimationTrigger}};
            for (auto [n, t] : types)
                if (type == n) c.effect.type = t;
            // The type starts as None and is set only by a match above, so None here means the
            // text matched nothing.
            if (c.effect.type == EffectType::None) e.Refuse("type", "'" + type + "' is not an effect type");
            c.effect.target = e.Text("target", true);
            c.effect.triggerActivate = e.Text("triggerActivate", false);
            c.effect.triggerDeactivate = e.Text("triggerDeactivate", false);
            c.effect.waitBeforeDeactivate = e.Number("waitBeforeDeactivate", 0, kMaxSeconds, 0);
            // The other effect types may leave the trigger empty; triggerDeactivate is optional
            // for all of them.
            if (c.effect.type == EffectType::AnimationTrigger && c.effect.triggerActivate.empty())
                e.Refuse("triggerActivate", "is required for AnimationTrigger");
            e.RejectUnknown();
        } else if (c.type == "ParticleSystem") {
            once();
            auto& m = c.particles;
            m.loop = f.Bool("loop", false);
            m.playOnAwake = f.Bool("playOnAwake", false);
            m.duration = f.Number("duration", 0, kMaxSeconds, 1);
            m.startLifetime = f.Number("startLifetime", 0, kMaxSeconds, 1);
            m.startSpeed = f.Number("startSpeed", 0, 100, 1);
            m.startSize = f.Number("startSize", 0, 10, 0.01f);
            if (auto v = f.Numbers("startColor", 4, 0, 1); !v.empty())
                m.startColor = {v[0], v[1], v[2], v[3]};
            // These fallbacks replace whatever the particle module starts with, so a package that
            // leaves a field out gets the value written here.
            m.maxParticles = f.Integer("maxParticles", 1, 10000, 100);
        } else if (c.type == "ParticleRotator") {
            once();
            // Looks only at earlier components: a ParticleSystem listed after the rotator does not
            // count.
            if (!owner.Has("ParticleSystem"))
                f.Refuse("type", "ParticleRotator needs a ParticleSystem listed before it on its object");
            c.landscapeLeftAngle = f.Number("landscapeLeftAngle", -360, 360, 90);
            c.landscapeRightAngle = f.Number("landscapeRightAngle", -360, 360, -90);
        } else if (c.type == "AudioSource") {
            once();
            c.clip = f.Text("clip", true);
            // Called only for its refusal: the returned path is dropped and the description keeps
            // the name as written. The file's kind is not checked.
            PackageFile(f, "clip", c.clip);
            c.loop = f.Bool("loop", false);
            // Left out, this becomes false, although the description struct itself starts with
            // true.
            c.playOnAwake = f.Bool("playOnAwake", false);
            c.volume = f.Number("volume", 0, 1, 1);
        } else if (c.type == "Animator") {
            // Has no fields besides type; its presence is what lets an AnimationTrigger effect
            // target the object.
            once();
        } else {
            f.Refuse("type", "'" + c.type + "' is not a component type of mask packages");
        }
        // Also refuses fields that belong to another type, such as "volume" on a Model.
        f.RejectUnknown();
        return c;
    }

    FaceAnimationAction Condition(const Json& json, const ObjectDescription& owner, const std::string& field) {
        if (!json.is_object()) throw Refusal{owner.path, field, "a condition must be a JSON object"};
        Fields f(json, owner.path, field);
        FaceAnimationAction a;
        std::string unit = f.Text("actionUnit", true);
        auto it = ActionUnitNames().find(unit);
        if (it == ActionUnitNames().end())
            f.Refuse("actionUnit", "'" + unit + "' is not an action unit of the tracker");
        a.Type = it->second;
        std::string condition = f.Text("condition", true);
        if (condition == "BiggerThan")
            a.Condition = ConditionType::BiggerThan;
        else if (condition == "SmallerThan")
            a.Condition = ConditionType::SmallerThan;
        else
            f.Refuse("condition", "'" + condition + "' is not BiggerThan or SmallerThan");
        // Rotation thresholds may run from -360 to 360, the other units only from -1 to 1; so 30
        // is fine for RotationY and refused for JawDrop.
        const bool rotation = a.Type == ActionUnitType::RotationX || a.Type == ActionUnitType::RotationY ||
                              a.Type == ActionUnitType::RotationZ;
        const float limit = rotation ? 360.0f : 1.0f;
        // Number would quietly fall back to 0 for a missing threshold, so its presence is tested
        // first. arThreshold may be missing and is then 0.
        if (!f.Get("threshold")) f.Refuse("threshold", "is required");
        a.Value = f.Number("threshold", -limit, limit, 0);
        a.ARkitValue = f.Number("arThreshold", -limit, limit, 0);
        f.RejectUnknown();
        return a;
    }

    // Effects name their targets by path below the root; the target carries what the effect needs.
    void CheckEffects(const ObjectDescription& root, const ObjectDescription& at) {
        // The root is passed along unchanged because targets are always resolved from it,
        // whichever object holds the controller.
        for (const auto& c : at.components) {
            if (c.type != "FaceEffectController") continue;
            const ObjectDescription* target = Find(root, c.effect.target);
            const std::string field = c.field + ".effect.target";
            if (!target) throw Refusal{at.path, field, "no object '" + c.effect.target + "' below the root"};
            // ActivateObject needs no component, so its target only has to exist.
            const char* needs = c.effect.type == EffectType::StartParticle      ? "ParticleSystem"
                                : c.effect.type == EffectType::StartAudio       ? "AudioSource"
                                : c.effect.type == EffectType::AnimationTrigger ? "Animator"
                                                                                : nullptr;
            if (needs && !target->Has(needs))
                throw Refusal{at.path, field, "'" + c.effect.target + "' has no " + needs};
        }
        for (const auto& child : at.children) CheckEffects(root, child);
    }
    // Walks down one name per step and leaves out the root's own name: the object with path
    // "Mask/Hat/Brim" is targeted as "Hat/Brim". The pointer returned points into the tree passed
    // in.
    static const ObjectDescription* Find(const ObjectDescription& root, const std::string& path) {
        const ObjectDescription* at = &root;
        size_t start = 0;
        // The <= gives a trailing slash one more, empty part: "Hat/" looks for a child named ""
        // under Hat and finds none, so it is refused. An empty path fails the same way.
        while (start <= path.size()) {
            size_t slash = path.find('/', start);
            std::string part =
                path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
            const ObjectDescription* next = nullptr;
            for (const auto& child : at->children)
                if (child.name == part) next = &child;
            if (!next) return nullptr;
            at = next;
            if (slash == std::string::npos) break;
            start = slash + 1;
        }
        return at == &root ? nullptr : at;
    }

    // Judges by the extension alone, ignoring case, so "Hat.GLB" passes; the content is not read.
    static bool Backend_IsModel(const fs::path& path) {
        std::string ext = path.extension().string();
        // tolower is undefined for negative values, which a plain char can hold, hence the cast to
        // unsigned char.
        for (char& ch : ext) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        return ext == ".gltf" || ext == ".glb";
    }

    // Turns a failed lookup into a Refusal on the given field, so the dereference is reached only
    // with a path.
    fs::path PackageFile(Fields& f, const std::string& key, const std::string& name) {
        std::string why;
        auto path = ResolvePackageFile(folder_, name, why);
        if (!path) f.Refuse(key, why);
        return *path;
    }

    std::vector<uint8_t> ReadPng(Fields& f, const std::string& key, const std::string& name) {
        fs::path path = PackageFile(f, key, name);
        std::string why;
        auto bytes = engine::files::ReadFile(path, &why);
        if (!bytes) f.Refuse(key, "'" + name + "' cannot be read: " + why);
        static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
        // The size test comes first so that a shorter file is not read past its end. Only the
        // signature is compared; the image data is not decoded here.
        if (bytes->size() < 8 || !std::equal(kSignature, kSignature + 8, bytes->begin()))
            f.Refuse(key, "'" + name + "' is not a PNG file");
        return std::move(*bytes);
    }

    fs::path folder_;
    size_t objects_ = 0;
};
}  // namespace

// Each call gets a new Checker, so the object count starts at zero. Throws Refusal on the first
// problem found.
ObjectDescription CheckDescription(const Json& document, const fs::path& folder) { return Checker(folder).Root(document); }

}  // namespace FaceTracker::package
