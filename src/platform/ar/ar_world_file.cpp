/*
 * Reads a world from JSON text and refuses anything it does not fully understand. ParseARWorld
 * parses the text and gives the root to ReadWorld, which calls one reader per kind of entry; each
 * reader gets a value and the key path leading to it. A failed check throws a Refusal holding that
 * path, and ParseARWorld turns it into false and a message. LoadARWorld puts a size limit and the
 * file's name around this. Optional keys that are left out keep the defaults of the structs in
 * ar_world.h.
 */
#include "platform/ar/ar_world_file.h"

#include <cmath>
#include <functional>
#include <initializer_list>
#include <set>

#include "engine/data/files.h"
#include "engine/data/json_parse.h"
#include "engine/data/json_value.h"

namespace platform::ar {
namespace {
using engine::json::Json;

// Thrown inside the reader only; carries the key path and the reason.
struct Refusal {
    std::string message;
};

// Being noreturn, it can end a function that must return a value, as in ReadAlignment, and code
// after a null check can use the pointer without an else.
[[noreturn]] void Refuse(const std::string& where, const std::string& why) { throw Refusal{where + ": " + why}; }

// At the root the path is empty and no dot is written: "light" stays "light", while "planes[2]"
// and "id" give "planes[2].id".
std::string Member(const std::string& where, std::string_view key) {
    return where.empty() ? std::string(key) : where + "." + std::string(key);
}
std::string Item(const std::string& where, size_t i) { return where + "[" + std::to_string(i) + "]"; }

// Readers call this before any Find, so it also settles that the value is an object. A misspelt
// optional key is refused here; otherwise its default would silently apply.
void OnlyKeys(const Json& object, const std::string& where, std::initializer_list<std::string_view> known) {
    if (!object.is_object()) Refuse(where.empty() ? "the file" : where, "must be an object");
    for (auto it = object.begin(); it != object.end(); ++it) {
        bool ok = false;
        for (auto k : known) ok = ok || it.key() == k;
        if (!ok) Refuse(Member(where, it.key()), "unknown key");
    }
}

// The pointer leads into the parsed document and lives no longer than it. A key written with the
// value null counts as found, so its reader refuses it for its type and no default is taken.
const Json* Find(const Json& object, std::string_view key) {
    auto it = object.find(std::string(key));
    return it == object.end() ? nullptr : &*it;
}

float Number(const Json& v, const std::string& where) {
    if (!v.is_number()) Refuse(where, "must be a number");
    double d = v.get<double>();
    float f = static_cast<float>(d);
    // Both forms are tested because the value is kept as a float: 1e39 is finite as a double but
    // beyond the range of a float.
    if (!std::isfinite(d) || !std::isfinite(f)) Refuse(where, "must be a finite number");
    return f;
}

double Seconds(const Json& v, const std::string& where) {
    float s = Number(v, where);
    if (s < 0) Refuse(where, "must not be negative");
    return s;
}

std::string Text(const Json& v, const std::string& where) {
    if (!v.is_string()) Refuse(where, "must be a text");
    return v.get<std::string>();
}

template <size_t N>
std::array<float, N> Numbers(const Json& v, const std::string& where) {
    // The length must match exactly, so neither a missing nor an extra component is quietly
    // accepted. The array test comes first because the size of another kind of value would say
    // nothing about its components.
    if (!v.is_array() || v.size() != N) Refuse(where, "must be an array of " + std::to_string(N) + " numbers");
    std::array<float, N> out{};
    for (size_t i = 0; i < N; ++i) out[i] = Number(v[i], Item(where, i));
    return out;
}

engine::Vector3 Vec3(const Json& v, const std::string& where) {
    auto a = Numbers<3>(v, where);
    return {a[0], a[1], a[2]};
}

// All four components must be given, the last one too. Their range is not limited here, so values
// above 1 pass.
engine::Color Colour(const Json& v, const std::string& where) {
    auto a = Numbers<4>(v, where);
    return {a[0], a[1], a[2], a[3]};
}

// Hands back the same value so that the check can sit inside an expression. The limit is applied
// before any entry is read.
const Json& Array(const Json& v, const std::string& where, size_t most) {
    if (!v.is_array()) Refuse(where, "must be an array");
    if (v.size() > most) Refuse(where, "more than " + std::to_string(most) + " entries");
    return v;
}

// A timed list: each entry's "t" is read by `read`; times must not decrease.
template <class Key>
std::vector<Key> TimedKeys(const Json& v, const std::string& where,
                           const std::function<Key(const Json&, const std::string&)>& read) {
    std::vector<Key> keys;
    // The check in the loop condition runs before the first entry is touched, and also for an
    // empty list, so a value that is not an array is refused before v[i] is used.
    for (size_t i = 0; i < Array(v, where, kMaxWorldKeys).size(); ++i) {
        keys.push_back(read(v[i], Item(where, i)));
        // Lookups such as the binary search in BodiesAt need this order. Equal times pass: 1, 2, 2
        // is accepted, while 1, 3, 2 is refused at the "t" of entry [2].
        if (i > 0 && keys[i].t < keys[i - 1].t) Refuse(Member(Item(where, i), "t"), "earlier than the key before it");
    }
    return keys;
}

// The key's name is a parameter because probes and subsumptions call their time "at"; the path in
// a refusal then names the key the file really uses.
double RequiredTime(const Json& entry, const std::string& where, std::string_view key = "t") {
    const Json* t = Find(entry, key);
    if (!t) Refuse(Member(where, key), "required");
    return Seconds(*t, Member(where, key));
}

// Both members are optional, so {} is a valid pose with the defaults of Pose. The angles become a
// quaternion at once, whereas track and body keys keep theirs as angles.
Pose ReadPose(const Json& v, const std::string& where) {
    OnlyKeys(v, where, {"position", "euler"});
    Pose pose;
    if (auto* p = Find(v, "position")) pose.position = Vec3(*p, Member(where, "position"));
    if (auto* e = Find(v, "euler")) pose.rotation = engine::Quaternion::Euler(Vec3(*e, Member(where, "euler")));
    return pose;
}

PoseTrack ReadTrack(const Json& v, const std::string& where) {
    OnlyKeys(v, where, {"keys"});
    const Json* keys = Find(v, "keys");
    if (!keys) Refuse(Member(where, "keys"), "required");
    PoseTrack track;
    track.keys = TimedKeys<PoseKey>(*keys, Member(where, "keys"), [](const Json& k, const std::string& at) {
        OnlyKeys(k, at, {"t", "position", "euler"});
        PoseKey key;
        key.t = RequiredTime(k, at);
        if (auto* p = Find(k, "position")) key.position = Vec3(*p, Member(at, "position"));
        if (auto* e = Find(k, "euler")) key.euler = Vec3(*e, Member(at, "euler"));
        return key;
    });
    // Sampling clamps to the first and last key, so a track must have one. A single key is enough
    // and gives a fixed pose.
    if (track.keys.empty()) Refuse(Member(where, "keys"), "needs at least one key");
    return track;
}

// 3..64 finite points of a convex polygon with some area.
std::vector<engine::Vector2> ReadBoundary(const Json& v, const std::string& where) {
    // The lower limit also protects the corner loop below, which takes three points at a time.
    if (!v.is_array() || v.size() < kMinBoundaryPoints || v.size() > kMaxBoundaryPoints)
        Refuse(where, "must be an array of " + std::to_string(kMinBoundaryPoints) + " to " +
                          std::to_string(kMaxBoundaryPoints) + " points");
    std::vector<engine::Vector2> points;
    for (size_t i = 0; i < v.size(); ++i) {
        auto p = Numbers<2>(v[i], Item(where, i));
        points.push_back({p[0], p[1]});
    }
    // The direction of the first real turn, 1 or -1, and 0 until one is found. Both ways round are
    // accepted, as long as every later turn agrees.
    int sign = 0;
    const size_t n = points.size();
    for (size_t i = 0; i < n; ++i) {
        // Indexes wrap so that the corners at the seam are tested too: with 4 points, i = 3 takes
        // points 3, 0 and 1.
        auto a = points[i], b = points[(i + 1) % n], c = points[(i + 2) % n];
        // Cross product of two successive edges. For (0,0), (1,0), (1,1) it is 1*1 - 0*0 = 1, a
        // left turn; the same square listed the other way round gives -1 at each corner.
        double cross = double(b.x - a.x) * (c.y - b.y) - double(b.y - a.y) * (c.x - b.x);
        int s = cross > 0 ? 1 : cross < 0 ? -1 : 0;
        // In (0,0), (2,0), (2,2), (1,0.5) the first two corners give 4 and 2, the third gives -1,
        // and the boundary is refused. Corners on a straight edge give 0 and are passed over.
        if (s != 0 && sign != 0 && s != sign) Refuse(where, "must be convex");
        if (s != 0) sign = s;
    }
    // No corner turned, so the points all lie on one line or coincide.
    if (sign == 0) Refuse(where, "encloses no area");
    return points;
}

// Matches the exact spelling, case included. There is no text for PlaneAlignment::None, so a file
// cannot ask for it; a plane without the key keeps HorizontalUp.
PlaneAlignment ReadAlignment(const Json& v, const std::string& where) {
    std::string t = Text(v, where);
    if (t == "horizontalUp") return PlaneAlignment::HorizontalUp;
    if (t == "horizontalDown") return PlaneAlignment::HorizontalDown;
    if (t == "vertical") return PlaneAlignment::Vertical;
    if (t == "notAxisAligned") return PlaneAlignment::NotAxisAligned;
    Refuse(where, "unknown alignment '" + t + "'");
}

std::string ReadId(const Json& v, const std::string& where) {
    std::string id = Text(v, where);
    if (id.empty() || id.size() > kMaxWorldIdLength) Refuse(where, "must be 1 to 64 characters");
    // The cast matters where char is signed: bytes of non-ASCII UTF-8 text would be negative there
    // and wrongly count as below 0x20. Plane and probe ids become part of object names, and '/'
    // separates the names in an object path.
    for (char c : id)
        if (static_cast<unsigned char>(c) < 0x20 || c == '/' || c == 0x7f) Refuse(where, "holds a control character or '/'");
    return id;
}

PlaneEntry ReadPlane(const Json& v, const std::string& where) {
    OnlyKeys(v, where, {"id", "alignment", "appearAt", "pose", "boundary", "updates", "subsumedBy", "removeAt",
                        "trackingState"});
    PlaneEntry plane;
    // Returns a reference into the parsed document, so a required value can be passed straight to
    // its reader; a missing key never gets as far as the return.
    auto required = [&](std::string_view key) -> const Json& {
        const Json* j = Find(v, key);
        if (!j) Refuse(Member(where, key), "required");
        return *j;
    };
    plane.id = ReadId(required("id"), Member(where, "id"));
    if (auto* a = Find(v, "alignment")) plane.alignment = ReadAlignment(*a, Member(where, "alignment"));
    if (auto* a = Find(v, "appearAt")) plane.appearAt = Seconds(*a, Member(where, "appearAt"));
    plane.pose = ReadPose(required("pose"), Member(where, "pose"));
    plane.boundary = ReadBoundary(required("boundary"), Member(where, "boundary"));
    if (auto* u = Find(v, "updates"))
        plane.updates = TimedKeys<PlaneUpdate>(*u, Member(where, "updates"), [](const Json& k, const std::string& at) {
            OnlyKeys(k, at, {"t", "boundary", "pose"});
            PlaneUpdate update;
            update.t = RequiredTime(k, at);
            // Each of the two stays empty when its key is missing, which lets an update move a
            // plane without reshaping it, or the reverse.
            if (auto* b = Find(k, "boundary")) update.boundary = ReadBoundary(*b, Member(at, "boundary"));
            if (auto* p = Find(k, "pose")) update.pose = ReadPose(*p, Member(at, "pose"));
            return update;
        });
    if (auto* s = Find(v, "subsumedBy")) {
        const std::string at = Member(where, "subsumedBy");
        OnlyKeys(*s, at, {"id", "at", "removeDelay"});
        PlaneSubsumption sub;
        const Json* id = Find(*s, "id");
        if (!id) Refuse(Member(at, "id"), "required");
        // Only the form of the id is checked here. Whether such a plane exists is settled in
        // ReadWorld, once all planes are read.
        sub.id = ReadId(*id, Member(at, "id"));
        sub.at = RequiredTime(*s, at, "at");
        if (auto* d = Find(*s, "removeDelay")) sub.removeDelay = Seconds(*d, Member(at, "removeDelay"));
        plane.subsumedBy = sub;
    }
    if (auto* r = Find(v, "removeAt")) plane.removeAt = Seconds(*r, Member(where, "removeAt"));
    if (auto* s = Find(v, "trackingState")) {
        std::string t = Text(*s, Member(where, "trackingState"));
        // Only these two states have a text; without the key the plane counts as tracking.
        if (t == "tracking") plane.trackingState = TrackingState::Tracking;
        else if (t == "limited") plane.trackingState = TrackingState::Limited;
        else Refuse(Member(where, "trackingState"), "unknown tracking state '" + t + "'");
    }
    return plane;
}

// Nothing is carried over from the key before: a key with only "averageBrightness" leaves the
// other members empty for as long as it is in force.
LightKey ReadLightKey(const Json& v, const std::string& where) {
    OnlyKeys(v, where, {"t", "averageBrightness", "averageColorTemperature", "colorCorrection", "mainLightDirection",
                        "mainLightColor"});
    LightKey key;
    key.t = RequiredTime(v, where);
    if (auto* b = Find(v, "averageBrightness")) key.averageBrightness = Number(*b, Member(where, "averageBrightness"));
    if (auto* c = Find(v, "averageColorTemperature"))
        key.averageColorTemperature = Number(*c, Member(where, "averageColorTemperature"));
    if (auto* c = Find(v, "colorCorrection")) key.colorCorrection = Colour(*c, Member(where, "colorCorrection"));
    if (auto* d = Find(v, "mainLightDirection")) {
        auto dir = Vec3(*d, Member(where, "mainLightDirection"));
        // Compares the squared length, so a vector shorter than about one millionth is refused
        // because it points nowhere. Other lengths are kept as written, not normalised.
        if (dir.sqrMagnitude() < 1e-12f) Refuse(Member(where, "mainLightDirection"), "has no length");
        key.mainLightDirection = dir;
    }
    if (auto* c = Find(v, "mainLightColor")) key.mainLightColor = Colour(*c, Member(where, "mainLightColor"));
    return key;
}

GyroSpec ReadGyro(const Json& v, const std::string& where) {
    GyroSpec gyro;
    // A text picks a mode without keys; anything else must be an object with a "keys" list, and
    // OnlyKeys refuses other kinds of value.
    if (v.is_string()) {
        std::string t = v.get<std::string>();
        if (t == "none") gyro.kind = GyroSpec::Kind::None;
        else if (t == "camera") gyro.kind = GyroSpec::Kind::Camera;
        else Refuse(where, "must be \"none\", \"camera\" or an object with keys");
        return gyro;
    }
    OnlyKeys(v, where, {"keys"});
    const Json* keys = Find(v, "keys");
    if (!keys) Refuse(Member(where, "keys"), "required");
    gyro.kind = GyroSpec::Kind::Keys;
    gyro.keys = TimedKeys<AttitudeKey>(*keys, Member(where, "keys"), [](const Json& k, const std::string& at) {
        OnlyKeys(k, at, {"t", "attitude"});
        AttitudeKey key;
        key.t = RequiredTime(k, at);
        const Json* a = Find(k, "attitude");
        if (!a) Refuse(Member(at, "attitude"), "required");
        auto q = Numbers<4>(*a, Member(at, "attitude"));
        engine::Quaternion attitude{q[0], q[1], q[2], q[3]};
        // The dot product with itself is the squared length. It is tested before normalising,
        // which would otherwise divide by almost nothing; [0, 0, 0, 2] passes and becomes [0, 0,
        // 0, 1].
        if (engine::Quaternion::Dot(attitude, attitude) < 1e-12f) Refuse(Member(at, "attitude"), "has no length");
        key.attitude = engine::Quaternion::Normalize(attitude);
        return key;
    });
    if (gyro.keys.empty()) Refuse(Member(where, "keys"), "needs at least one key");
    return gyro;
}

engine::DeviceOrientation ReadOrientation(const Json& v, const std::string& where) {
    using O = engine::DeviceOrientation;
    static const std::pair<const char*, O> kNames[] = {
        {"portrait", O::Portrait},           {"portraitUpsideDown", O::PortraitUpsideDown},
        {"landscapeLeft", O::LandscapeLeft}, {"landscapeRight", O::LandscapeRight},
        {"faceUp", O::FaceUp},               {"faceDown", O::FaceDown},
    };
    std::string t = Text(v, where);
    for (const auto& [name, value] : kNames)
        if (t == name) return value;
    Refuse(where, "unknown orientation '" + t + "'");
}

BodyKey ReadBodyKey(const Json& v, const std::string& where) {
    OnlyKeys(v, where, {"t", "position", "euler", "joints"});
    BodyKey key;
    key.t = RequiredTime(v, where);
    if (auto* p = Find(v, "position")) key.position = Vec3(*p, Member(where, "position"));
    if (auto* e = Find(v, "euler")) key.euler = Vec3(*e, Member(where, "euler"));
    if (auto* j = Find(v, "joints")) {
        const std::string at = Member(where, "joints");
        if (!j->is_object()) Refuse(at, "must be an object of joint names and Euler angles");
        // Checked before the loop, so an oversized list is refused without converting any of its
        // joints.
        if (j->size() > static_cast<size_t>(kMaxBodyJoints))
            Refuse(at, "more than " + std::to_string(kMaxBodyJoints) + " joints");
        for (auto it = j->begin(); it != j->end(); ++it) {
            const std::string joint = Member(at, it.key());
            // The key is wrapped as a JSON text so that joint names obey the same rules as ids:
            // not empty, limited in length, no control character and no '/'.
            const std::string name = ReadId(Json(it.key()), joint);
            // Stored as a quaternion so that BodiesAt can slerp it directly, unlike the root's
            // angles, which it converts on each sample.
            key.joints[name] = engine::Quaternion::Euler(Vec3(it.value(), joint));
        }
    }
    return key;
}

BodyEntry ReadBody(const Json& v, const std::string& where) {
    OnlyKeys(v, where, {"id", "keys", "removeAt"});
    BodyEntry body;
    const Json* id = Find(v, "id");
    if (!id) Refuse(Member(where, "id"), "required");
    // The type test comes first and cuts the rest short, so get is not called on a text or a
    // fraction. Up to 2^53 a double can hold every whole number exactly.
    if (!id->is_number_integer() || id->get<long long>() < 1 || id->get<long long>() > kMaxBodyId)
        Refuse(Member(where, "id"), "must be a whole number from 1 to 2^53");
    body.id = static_cast<uint64_t>(id->get<long long>());
    const Json* keys = Find(v, "keys");
    if (!keys) Refuse(Member(where, "keys"), "required");
    body.keys = TimedKeys<BodyKey>(*keys, Member(where, "keys"), ReadBodyKey);
    if (body.keys.empty()) Refuse(Member(where, "keys"), "needs at least one key");
    if (auto* r = Find(v, "removeAt")) {
        body.removeAt = Seconds(*r, Member(where, "removeAt"));
        // Equal times are accepted; BodiesAt then never shows the body, because removal wins at
        // that moment.
        if (*body.removeAt < body.keys.front().t) Refuse(Member(where, "removeAt"), "earlier than the first key");
    }
    return body;
}

ARWorld ReadWorld(const Json& root) {
    OnlyKeys(root, "", {"version", "trackingStartsAfter", "camera", "frontCamera", "planes", "light", "gyro", "probes",
                        "orientation", "bodies"});
    ARWorld world;
    // The version may be left out, which means 1. The number 1 is the only one accepted.
    if (auto* v = Find(root, "version")) {
        if (!v->is_number_integer() || v->get<long long>() != 1) Refuse("version", "must be 1");
    }
    if (auto* t = Find(root, "trackingStartsAfter")) world.trackingStartsAfter = Seconds(*t, "trackingStartsAfter");
    if (auto* c = Find(root, "camera")) world.camera = ReadTrack(*c, "camera");
    if (auto* c = Find(root, "frontCamera")) world.frontCamera = ReadTrack(*c, "frontCamera");
    if (auto* p = Find(root, "planes")) {
        const Json& planes = Array(*p, "planes", kMaxWorldPlanes);
        std::set<std::string> ids;
        for (size_t i = 0; i < planes.size(); ++i) {
            world.planes.push_back(ReadPlane(planes[i], Item("planes", i)));
            // insert reports false in second when the id is already there. The entry is already in
            // the list by then, but the refusal throws the whole unfinished world away.
            if (!ids.insert(world.planes.back().id).second)
                Refuse(Member(Item("planes", i), "id"), "'" + world.planes.back().id + "' is used twice");
        }
        // A second pass, because a plane may be taken in by one listed after it: planes[0] can
        // name the id of planes[3], which is not in ids while planes[0] is being read.
        for (size_t i = 0; i < world.planes.size(); ++i) {
            const auto& sub = world.planes[i].subsumedBy;
            if (!sub) continue;
            const std::string at = Member(Member(Item("planes", i), "subsumedBy"), "id");
            if (!ids.count(sub->id)) Refuse(at, "no plane has the id '" + sub->id + "'");
            if (sub->id == world.planes[i].id) Refuse(at, "a plane cannot take in itself");
        }
    }
    // Unlike camera tracks, this list may be empty; LightAt gives null when no key is in force.
    if (auto* l = Find(root, "light")) world.light = TimedKeys<LightKey>(*l, "light", ReadLightKey);
    if (auto* g = Find(root, "gyro")) world.gyro = ReadGyro(*g, "gyro");
    if (auto* p = Find(root, "probes")) {
        // A set of its own, so a probe may carry the same id as a plane.
        std::set<std::string> ids;
        const Json& probes = Array(*p, "probes", kMaxWorldKeys);
        for (size_t i = 0; i < probes.size(); ++i) {
            const std::string at = Item("probes", i);
            OnlyKeys(probes[i], at, {"id", "at", "updatedAt", "removedAt"});
            ProbeSpec probe;
            const Json* id = Find(probes[i], "id");
            if (!id) Refuse(Member(at, "id"), "required");
            probe.id = ReadId(*id, Member(at, "id"));
            if (!ids.insert(probe.id).second) Refuse(Member(at, "id"), "'" + probe.id + "' is used twice");
            probe.at = RequiredTime(probes[i], at, "at");
            if (auto* u = Find(probes[i], "updatedAt")) probe.updatedAt = Seconds(*u, Member(at, "updatedAt"));
            if (auto* r = Find(probes[i], "removedAt")) probe.removedAt = Seconds(*r, Member(at, "removedAt"));
            // Both are compared with the probe's own start, and equal times pass: with at 2, a
            // removedAt of 2 is accepted and 1.5 is refused. The two are not compared with each
            // other.
            if (probe.updatedAt && *probe.updatedAt < probe.at) Refuse(Member(at, "updatedAt"), "earlier than at");
            if (probe.removedAt && *probe.removedAt < probe.at) Refuse(Member(at, "removedAt"), "earlier than at");
            world.probes.push_back(probe);
        }
    }
    if (auto* o = Find(root, "orientation"))
        world.orientation = TimedKeys<OrientationKey>(*o, "orientation", [](const Json& k, const std::string& at) {
            OnlyKeys(k, at, {"t", "value"});
            OrientationKey key;
            key.t = RequiredTime(k, at);
            const Json* value = Find(k, "value");
            if (!value) Refuse(Member(at, "value"), "required");
            key.value = ReadOrientation(*value, Member(at, "value"));
            return key;
        });
    if (auto* b = Find(root, "bodies")) {
        const Json& bodies = Array(*b, "bodies", kMaxWorldBodies);
        // Ids must be unique because ARHumanBodyManager matches bodies from one report to the next
        // by id alone.
        std::set<uint64_t> ids;
        for (size_t i = 0; i < bodies.size(); ++i) {
            world.bodies.push_back(ReadBody(bodies[i], Item("bodies", i)));
            if (!ids.insert(world.bodies.back().id).second)
                Refuse(Member(Item("bodies", i), "id"), std::to_string(world.bodies.back().id) + " is used twice");
        }
    }
    return world;
}
}  // namespace

bool ParseARWorld(std::string_view text, ARWorld& world, std::string* error) {
    Json root;
    std::string reason;
    // Broken syntax is reported through the return value, not a Refusal, so it is handled before
    // the try block and marked "not JSON".
    if (!engine::json::ParseChecked(text, root, &reason)) {
        if (error) *error = "not JSON: " + reason;
        return false;
    }
    try {
        // The assignment happens only after ReadWorld has returned, so a refused text leaves the
        // caller's world as it was.
        world = ReadWorld(root);
        return true;
    } catch (const Refusal& refusal) {
        // error may be null when the caller wants only the result. Only a Refusal is caught; any
        // other exception passes through to the caller.
        if (error) *error = refusal.message;
        return false;
    }
}

bool LoadARWorld(const std::filesystem::path& file, ARWorld& world, std::string* error) {
    std::error_code ec;
    // The error_code form does not throw. If the size cannot be read, the check is skipped and
    // ReadTextFile below gets to report the reason; otherwise an oversized file is refused before
    // it is loaded into memory.
    auto size = std::filesystem::file_size(file, ec);
    if (!ec && size > kMaxWorldFileBytes) {
        if (error) *error = file.string() + ": larger than " + std::to_string(kMaxWorldFileBytes) + " bytes";
        return false;
    }
    std::string reason;
    auto text = engine::files::ReadTextFile(file, &reason);
    if (!text) {
        if (error) *error = reason;
        return false;
    }
    if (!ParseARWorld(*text, world, &reason)) {
        // ParseARWorld knows only key paths, so the file's name is put in front here, as in
        // "room.json: planes[2].id: required".
        if (error) *error = file.string() + ": " + reason;
        return false;
    }
    return true;
}

}  // namespace platform::ar
