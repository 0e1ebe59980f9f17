/*
 * Maps animation records to value trees and back, without touching bytes or files. Writing builds
 * the tree from the inside out: samples, then bones or blendshapes, then the root. Reading walks
 * the same shape with one Mapper per recording, whose key count runs on through nested lists. A
 * broken limit throws Refused from any depth, and the two public readers catch it and return none
 * with the rule as error text.
 */
#include "avatars/formats/animation_streams.h"

#include "avatars/formats/avatar_streams.h"

namespace Velmorant::Avatars {
namespace {

using engine::nrbf::Array;
using engine::nrbf::MakeArray;
using engine::nrbf::MakeObject;
using engine::nrbf::Object;
using engine::nrbf::Value;
using namespace VLAnimations;

// Thrown while mapping a tree; turned into the caller's error.
struct Refused {
    // The rule alone, without a file name; StreamError can add one.
    std::string rule;
};

// An empty vector becomes an array of no items, not a null value, which keeps an empty bone list
// distinct from an absent one when it is read back.
template <typename T, typename F>
Value ListOf(const std::vector<T>& items, F&& each) {
    std::vector<Value> values;
    values.reserve(items.size());
    for (const T& item : items) values.emplace_back(each(item));
    return MakeArray(std::move(values));
}

Value Vector3Value(const VLAnimationVector3& v) {
    return MakeObject(classes::kVector3,
                      {{"timeOffset", v.timeOffset}, {"local", v.local}, {"x", v.x}, {"y", v.y}, {"z", v.z}});
}

Value Vector4Value(const VLAnimationVector4& v) {
    return MakeObject(classes::kVector4, {{"timeOffset", v.timeOffset},
                                          {"local", v.local},
                                          {"x", v.x},
                                          {"y", v.y},
                                          {"z", v.z},
                                          {"w", v.w}});
}

// These member names, "tranlations" included, must match both the schema in avatar_streams.cpp and
// the lookups in Mapper::Bone; a spelling changed in one place alone breaks the format.
Value BoneValue(const VLAnimationBone& bone) {
    return MakeObject(classes::kBone, {{"path", bone.path},
                                       {"tranlations", ListOf(bone.tranlations, Vector3Value)},
                                       {"rotations", ListOf(bone.rotations, Vector4Value)},
                                       {"scales", ListOf(bone.scales, Vector3Value)}});
}

Value BlendshapeValue(const VLBlendshape& shape) {
    return MakeObject(classes::kBlendshape,
                      {{"type", shape.type}, {"values", ListOf(shape.values, [](const VLBlendshapeValue& v) {
                           return Value(MakeObject(classes::kBlendshapeValue,
                                                   {{"value", v.value}, {"timeOffset", v.timeOffset}}));
                       })}});
}

// Reading: counts keys of the whole recording against kMaxClipKeys.
class Mapper {
public:
    // Converts the objects of an array with `each`; a null value gives an empty list. Items that
    // are not objects are dropped, so the result can be shorter than the array and later items
    // move down.
    template <typename T, typename F>
    std::vector<T> List(const Value& value, F&& each) {
        std::vector<T> out;
        const Array* array = value.AsArray();
        if (array == nullptr) return out;
        if (array->items.size() > kMaxTrackSamples) throw Refused{"a track over 10^6 samples"};
        // Items at each level count, not only samples: two bones with 100 translations, 100
        // rotations and no scales add 2 + 2 x 200 = 402. Both limits are tested before the
        // reserve, so a refused list allocates nothing here, and a count exactly at a limit
        // passes.
        keys_ += array->items.size();
        if (keys_ > kMaxClipKeys) throw Refused{"a recording over 8 x 10^6 keys"};
        out.reserve(array->items.size());
        for (const Value& item : array->items)
            if (const Object* object = item.AsObject()) out.push_back(each(*object));
        return out;
    }

    // A null path reads as empty, which is also how a bone without a name comes back. The limit
    // counts bytes, not characters.
    static std::string Path(const Value& value) {
        const std::string* path = value.AsString();
        if (path == nullptr) return {};
        if (path->size() > kMaxPathBytes) throw Refused{"a path over 4 KiB"};
        return *path;
    }

    VLAnimationBone Bone(const Object& o) {
        VLAnimationBone bone;
        bone.path = Path(o["path"]);
        // The constructor takes the time last, while the stream lists timeOffset first, so the
        // arguments are matched by name and not by stream order.
        bone.tranlations = List<VLAnimationVector3>(o["tranlations"], [](const Object& v) {
            return VLAnimationVector3(v["x"].AsSingle(), v["y"].AsSingle(), v["z"].AsSingle(), v["local"].AsBool(),
                                      v["timeOffset"].AsSingle());
        });
        bone.rotations = List<VLAnimationVector4>(o["rotations"], [](const Object& v) {
            return VLAnimationVector4(v["x"].AsSingle(), v["y"].AsSingle(), v["z"].AsSingle(), v["w"].AsSingle(),
                                      v["local"].AsBool(), v["timeOffset"].AsSingle());
        });
        bone.scales = List<VLAnimationVector3>(o["scales"], [](const Object& v) {
            return VLAnimationVector3(v["x"].AsSingle(), v["y"].AsSingle(), v["z"].AsSingle(), v["local"].AsBool(),
                                      v["timeOffset"].AsSingle());
        });
        return bone;
    }

    // The inner value lists go through the same Mapper as the outer one, so mouth, eye and brow
    // tracks all add to one total.
    std::vector<VLBlendshape> Blendshapes(const Value& value) {
        return List<VLBlendshape>(value, [this](const Object& o) {
            VLBlendshape shape;
            if (const std::string* type = o["type"].AsString()) shape.type = *type;
            shape.values = List<VLBlendshapeValue>(o["values"], [](const Object& v) {
                return VLBlendshapeValue{v["value"].AsSingle(), v["timeOffset"].AsSingle()};
            });
            return shape;
        });
    }

private:
    size_t keys_ = 0;
};

}  // namespace

// An absent `bones` or `root` is written as a null value, which AnimationFromStream turns back
// into an absent one.
std::shared_ptr<const Object> ToStream(const VLAnimation& animation) {
    std::vector<Value> bonesToRecord(animation.bonesToRecord.begin(), animation.bonesToRecord.end());
    return MakeObject(classes::kAnimation,
                      {{"recordedHipsHeight", animation.recordedHipsHeight},
                       {"bonesToRecord", MakeArray(std::move(bonesToRecord))},
                       {"bones", animation.bones ? ListOf(*animation.bones, BoneValue) : Value()},
                       {"root", animation.root ? BoneValue(*animation.root) : Value()}});
}

std::shared_ptr<const Object> ToStream(const VLFaceAnimation& animation) {
    return MakeObject(classes::kFaceAnimation, {{"mBlendshapes", ListOf(animation.mBlendshapes, BlendshapeValue)},
                                                {"eBlendshapes", ListOf(animation.eBlendshapes, BlendshapeValue)},
                                                {"bBlendshapes", ListOf(animation.bBlendshapes, BlendshapeValue)},
                                                {"eyeBones", ListOf(animation.eyeBones, BoneValue)}});
}

std::optional<VLAnimation> AnimationFromStream(const Object& root, std::string* error) {
    try {
        // One Mapper serves both the bones and the root, so the key limit covers them together; a
        // second one would start again from zero.
        Mapper map;
        VLAnimation animation;
        animation.recordedHipsHeight = root["recordedHipsHeight"].AsSingle();
        // A new record starts with the default joints; clearing them makes a null list read as
        // empty instead of as those defaults.
        animation.bonesToRecord.clear();
        if (const Array* joints = root["bonesToRecord"].AsArray())
            for (const Value& joint : joints->items) animation.bonesToRecord.push_back(joint.AsInt32());
        // A new record holds an empty bone list, so it is reset first: a null in the stream must
        // stay absent, since GetClip gives no clip without a list.
        animation.bones.reset();
        // List would return an empty vector for null, so the test for an array has to come before
        // the call.
        if (root["bones"].AsArray())
            animation.bones = map.List<VLAnimationBone>(root["bones"], [&](const Object& o) { return map.Bone(o); });
        if (const Object* rootBone = root["root"].AsObject()) animation.root = map.Bone(*rootBone);
        return animation;
    } catch (const Refused& refused) {
        // `error` is written only on refusal; on success it keeps what the caller had in it.
        if (error) *error = refused.rule;
        return std::nullopt;
    }
}

std::optional<VLFaceAnimation> FaceAnimationFromStream(const Object& root, std::string* error) {
    try {
        Mapper map;
        VLFaceAnimation face;
        face.mBlendshapes = map.Blendshapes(root["mBlendshapes"]);
        face.eBlendshapes = map.Blendshapes(root["eBlendshapes"]);
        face.bBlendshapes = map.Blendshapes(root["bBlendshapes"]);
        // The place in this list tells the left eye from the right, and these bones add to the
        // count already reached by the three blendshape groups.
        face.eyeBones = map.List<VLAnimationBone>(root["eyeBones"], [&](const Object& o) { return map.Bone(o); });
        return face;
    } catch (const Refused& refused) {
        if (error) *error = refused.rule;
        return std::nullopt;
    }
}

}  // namespace Velmorant::Avatars
