// The part of FaceMaskController that lays a mask document over the instance: the face material and
// its three layer textures, the 3D-object layers hung on their anchor points, the expression
// watchers of gesture layers and the layers' animations.

#include <charconv>
#include <cmath>
#include <set>

#include "backend/sticker_loading_tool.h"
#include "arworld/imported_model_setup.h"
#include "backend/store/object3d_loading_tool.h"
#include "engine/anim/animation.h"
#include "engine/core/asset.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/data/files.h"
#include "engine/gfx/material.h"
#include "engine/gltf/gltf_importer.h"
#include "engine/physics/layer_mask.h"
#include "facetracking/catalogue/mask_data.h"
#include "facetracking/effects/face_effect_controller.h"
#include "facetracking/masks/face_mask_controller.h"
#include "facetracking/masks/mask_events.h"
#include "facetracking/masks/pivot_animations.h"

using engine::Vector3;

namespace FaceTracker {
namespace {
constexpr const char* kLayerTextureSlots[] = {"_FLayerTex", "_SLayerTex", "_TLayerTex"};
// Two clips that quiet the half of a layer that is not playing. PlaceLoadedModel adds the rest
// pose to the model, and PlayDefaultAnimation plays it; the static clip is looked up on the pivot
// by PlayCustomAnimation and is there if defaultAnimations has a record of that name.
constexpr const char* kRestPoseClip = "__ResetToDefaultState";
constexpr const char* kStaticPivotClip = "None (Static Model)";

// The prompt goes into the call to action, the rest into a FaceEffectController. value and arValue
// are two limits for the same unit and may differ, as Smile's 0.3 and 0.5 do.
struct Gesture {
    const char* prompt;
    ActionUnitType unit;
    float value, arValue;
    float activationDelay, deactivationDelay;
};

// Gestures 1 to 5; any other number above 0 watches nothing.
std::optional<Gesture> GestureFor(int facialExpression) {
    switch (facialExpression) {
        case 1: return Gesture{"Blink", ActionUnitType::RightEyeClosed, 0.3f, 0.3f, 1, 0};
        case 2: return Gesture{"Open Your Mouth", ActionUnitType::JawDrop, 0.5f, 0.5f, 1, 0};
        case 3: return Gesture{"Smile", ActionUnitType::LipStretcherRight, 0.3f, 0.5f, 1, 0};
        case 4: return Gesture{"Wink", ActionUnitType::LeftEyeClosed, 0.3f, 0.4f, 1, 2};
        case 5: return Gesture{"Rize Your Eyebrows", ActionUnitType::RightOuterBrowRaiser, 0.2f, 0.3f, 1, 0};
        default: return std::nullopt;
    }
}

// The fields an instance takes from a document; the live objects are bound afterwards.
newMaskData CopyDocument(const newMaskData& from) {
    // Fields are copied by name, so live objects, textures and isActive start at their defaults. A
    // new document field must be added here too, or both SetupNewMask and ConvertMaskDataCopy will
    // drop it.
    newMaskData to;
    for (const LayerData& l : from.layers) {
        LayerData c;
        c.facialExpression = l.facialExpression;
        c.firstAnim = l.firstAnim;
        c.objectFileName = l.objectFileName;
        c.objectID = l.objectID;
        c.offset = l.offset;
        c.point = l.point;
        c.rotation = l.rotation;
        c.scale = l.scale;
        c.secondAnim = l.secondAnim;
        c.textureLayer = l.textureLayer;
        c.triggerOnce = l.triggerOnce;
        c.type = l.type;
        c.isMirrored = l.isMirrored;
        c.pointMirrored = l.pointMirrored;
        c.rotation_mirrored = l.rotation_mirrored;
        c.scale_mirrored = l.scale_mirrored;
        c.offset_mirrored = l.offset_mirrored;
        to.layers.push_back(std::move(c));
    }
    to.author = from.author;
    to.id = from.id;
    to.name = from.name;
    to.token = from.token;
    to.maskDataVersion = from.maskDataVersion;
    to.UVversion = from.UVversion;
    return to;
}

// The whole text must be one number that is not negative: "42" gives 42, while "", "42a", " 42",
// "-1" and a value too large for 64 bits give none. "007" gives 7, and SetupNewMask goes on with
// the text "7".
std::optional<int64_t> ParseMaskId(const std::string& text) {
    int64_t id = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
    if (text.empty() || ec != std::errc{} || end != text.data() + text.size() || id < 0) return std::nullopt;
    return id;
}

// One NaN or infinity rejects the layer, and the mirrored values count even when the layer is not
// mirrored.
bool FiniteLayer(const LayerData& l) {
    for (const Vector3* v : {&l.offset, &l.scale, &l.rotation, &l.offset_mirrored, &l.scale_mirrored, &l.rotation_mirrored})
        if (!std::isfinite(v->x) || !std::isfinite(v->y) || !std::isfinite(v->z)) return false;
    return true;
}

// fmod keeps the sign of its input, hence the added turn: 450 gives 90 and -90 gives 270.
float Wrap360(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    return d < 0 ? d + 360 : d;
}

engine::Animation* AnimationOf(const engine::Ref<engine::GameObject>& object) {
    return object ? object->GetComponent<engine::Animation>() : nullptr;
}

// Takes null and passes it on, so calls can be chained down a tree that may end early.
engine::Transform* FirstChild(engine::Transform* t) { return t && t->childCount() > 0 ? t->GetChild(0) : nullptr; }

}  // namespace

// Runs over several frames, so it takes its arguments by value and outlives the caller's. Layers
// are handled one after another, in document order, since the members that carry a model load's
// settings and result hold one load at a time. A failure reports through onEnd(false, why) and
// ends the routine with MaskInited untouched.
engine::Routine FaceMaskController::SetupNewMask(newMaskData document, std::optional<std::string> maskId,
                                                 SetupEndCallback onEnd) {
    auto fail = [&](const std::string& why) {
        engine::Log::Error("mask set-up: " + why);
        if (onEnd) onEnd(false, why);
    };

    md = CopyDocument(document);
    LegacyUV = md.UVversion != 2;

    // Without an id the files come from the working folder of the mask being built, here and in
    // the store calls below.
    std::optional<int64_t> id;
    if (maskId) {
        id = ParseMaskId(*maskId);
        if (!id) {
            fail("not a mask id: '" + *maskId + "'");
            co_return;
        }
    }
    const std::string idText = id ? std::to_string(*id) : std::string{};
    const std::filesystem::path maskFolder =
        id ? MaskData::GetMaskDirectoryPathById(*id) : MaskData::GetCurrentLocalMaskFolderPath(false);

    if (!faceSMR) faceSMR = GetComponent<engine::SkinnedMeshRenderer>();
    engine::Material* source = md.UVversion == 2 ? instanceMatNewUV.get() : instanceMat.get();
    if (!faceSMR || !source) {
        fail(faceSMR ? "the mask template has no face material" : "the mask has no face renderer");
        co_return;
    }
    // A copy of the template's material, so the layer textures set below do not show on other
    // masks that use the same one.
    auto& material = engine::AssetStore::Create<engine::Material>(*source);
    faceSMR->SetSharedMaterial(&material);
    if (engine::Texture* first = material.GetTexture("_FLayerTex")) {
        // One copy of the template's first layer texture fills the three slots, so a slot that no
        // layer claims still has a defined picture. The copy left by an earlier set-up is
        // destroyed before it is replaced.
        if (EmptyTexture) engine::Object::DestroyImmediate(EmptyTexture.get());
        auto& empty = engine::AssetStore::Create<engine::Texture2D>(first->width(), first->height());
        empty.SetName("EmptyLayerTexture");
        empty.SetPixels32(first->GetPixels32());
        empty.Apply();
        EmptyTexture = &empty;
        for (const char* slot : kLayerTextureSlots) material.SetTexture(slot, &empty);
    }

    UVInited = false;
    std::string prompt;
    auto* store = Backend::Object3DLoadingTool::Instance();
    for (size_t i = 0; i < md.layers.size(); ++i) {
        const int n = static_cast<int>(i);
        // Type 1 is a 3D object; any other type is a face texture. The folder number is the
        // layer's position in the document, so layers cannot be reordered without moving their
        // folders.
        if (md.layers[i].type != 1) {
            const std::filesystem::path file = maskFolder / "layers" / std::to_string(n) / "texture.png";
            std::string why;
            auto bytes = engine::files::ReadFile(file, &why);
            if (!bytes) {
                fail("layer " + std::to_string(n) + " has no readable texture '" + file.string() + "': " + why);
                co_return;
            }
            auto& texture = engine::AssetStore::Create<engine::Texture2D>(2, 2);
            texture.SetName("LayerTexture" + std::to_string(n));
            if (!texture.LoadImage(*bytes)) {
                // No layer holds the texture yet, so it has to be destroyed here.
                engine::Object::DestroyImmediate(&texture);
                fail("layer " + std::to_string(n) + ": '" + file.string() + "' is not a readable image");
                co_return;
            }
            md.layers[i].layerTexture = &texture;
            // A slot outside 0 to 2 leaves the texture on the layer but off the face. When two
            // layers name the same slot, the later one wins.
            const int slot = md.layers[i].textureLayer;
            if (slot >= 0 && slot < 3)
                material.SetTexture(kLayerTextureSlots[slot], _debugTexture ? _debugTexture.get() : &texture);
            continue;
        }

        if (!FiniteLayer(md.layers[i])) {
            fail("layer " + std::to_string(n) + " has a placement that is not a finite number");
            co_return;
        }
        // Both are reset before the load starts, because the wait below ends on either one and a
        // leftover from the previous layer would end it at once.
        lastLoadingFineished = false;
        lastLoadingError.clear();
        std::string why;
        auto sticker = id ? store->loadStickerDataByLayer(idText, n, &why) : store->loadTmpMaskStickerData(n, &why);
        if (!sticker) {
            fail("layer " + std::to_string(n) + " has no readable " + Sticker3D::StickerData::kFileName +
                 (why.empty() ? std::string{} : ": " + why));
            co_return;
        }
        // onFinish receives the import alone, so the settings and the layer number reach
        // PlaceLoadedModel through these members and must be set before LoadModelAsync is called.
        lastStickerData = ARTracking::CheckedSettings(*sticker);
        lastLayerID = n;
        auto model = id ? store->getModelGLTForGLB(idText, n) : store->getTmpMaskModelGLTForGLB(n);
        if (!model) {
            fail("layer " + std::to_string(n) + " has no glTF or GLB model");
            co_return;
        }
        // The import can end after the mask is gone. Nobody would then take over the model, so it
        // is destroyed on the spot.
        store->LoadModelAsync(*model, [self = engine::Ref<FaceMaskController>(this)](const engine::GltfImport& import) {
            if (FaceMaskController* mask = self.get())
                mask->onFinish(import);
            else
                StickerLoadingTool::DestroyImportedModel(import);
        });
        while (!lastLoadingFineished && lastLoadingError.empty()) {
            // On a mask being destroyed onFinish drops the model and sets neither the flag nor the
            // error, so without this check the wait would not end.
            if (isDestroying) {
                fail("the mask was removed while it was set up");
                co_return;
            }
            co_await engine::NextFrame{};
        }
        if (!lastLoadingError.empty()) {
            fail(lastLoadingError);
            co_return;
        }
        // Added after the model is placed, so the gesture finds objects to animate. Texture layers
        // have already gone on to the next round and get no watcher.
        if (md.layers[i].facialExpression > 0) AddGestureWatcher(n, md.layers[i].facialExpression, prompt);
    }

    co_await engine::NextFrame{};
    // onEnd and the prompt's handlers run before MaskInited is set, so they must not count on it.
    // The prompt is raised even when empty, as it is for a mask without gestures.
    if (onEnd) onEnd(true, {});
    MaskEvents::CallToAction.RaiseIfExists(prompt);
    MaskInited = true;
}

// Takes over the import: it ends up on the mask or is destroyed here. The wait in SetupNewMask
// looks for a non-empty error, so PlaceLoadedModel must write a text whenever it returns false.
void FaceMaskController::onFinish(const engine::GltfImport& import) {
    if (md.layers.empty() || isDestroying) {
        StickerLoadingTool::DestroyImportedModel(import);
        return;
    }
    std::string error;
    if (!PlaceLoadedModel(import, &error)) {
        StickerLoadingTool::DestroyImportedModel(import);
        lastLoadingError = error;
        return;
    }
    lastLoadingFineished = true;
}

// Builds the chain anchor, animation pivot, lp pivot, model. ConvertMaskDataCopy finds these parts
// again by taking the first child at each step, so the nesting must stay as it is. Both failures
// return before anything is changed, which lets onFinish destroy the import whole.
bool FaceMaskController::PlaceLoadedModel(const engine::GltfImport& import, std::string* error) {
    const int n = lastLayerID;
    if (n < 0 || n >= static_cast<int>(md.layers.size())) {
        *error = "a model arrived for layer " + std::to_string(n) + ", which the mask does not have";
        return false;
    }
    engine::GameObject* model = import.root().get();
    if (!import.ok() || !model) {
        *error = "layer " + std::to_string(n) + ": the model '" + import.path().string() +
                 "' did not import: " + (import.error().empty() ? "no model" : import.error());
        return false;
    }
    for (const auto& missing : import.missingFiles())
        engine::Log::Warning("mask set-up: layer " + std::to_string(n) + " model lacks '" + missing + "'");

    LayerData& layer = md.layers[static_cast<size_t>(n)];
    const Sticker3D::StickerData& sticker = lastStickerData;
    layer.layerObject_obj = model;
    // The default animations play on this outer pivot and the model's own clips on the model, so
    // the two kinds move different objects.
    if (!layer.layerObject) {
        auto& pivot = engine::GameObject::Create("defaultAnimationPivot-" + model->name());
        auto& animation = pivot.AddComponent<engine::Animation>();
        for (const auto& record : defaultAnimations) {
            if (!record.clip) continue;
            record.clip->wrapMode = record.canBeLooped ? engine::WrapMode::Loop : engine::WrapMode::Once;
            record.clip->legacy = true;
            animation.AddClip(record.clip.get(), record.name);
        }
        layer.layerObject = &pivot;
        layer.defaultAnimation = &pivot;
    }
    if (!layer.layerObject_lp)
        layer.layerObject_lp = &engine::GameObject::Create("pivot-" + model->name(), &layer.layerObject->transform());

    engine::Transform& obj = model->transform();
    engine::Transform& lp = layer.layerObject_lp->transform();
    obj.SetParent(&lp, true);
    // The offset goes on the model before lp is turned and scaled, so those later changes carry it
    // along.
    obj.Translate(sticker.offset, true);

    // Version 1 documents turn the model itself, later ones the pivot above it.
    engine::Transform& target = md.maskDataVersion == 1 ? obj : lp;
    if (sticker.stiackerDataVersion == 1) {
        Vector3 e = target.localEulerAngles();
        e = Vector3{Wrap360(e.x), Wrap360(e.y), Wrap360(e.z)};
        const float ox = sticker.orientation.x;
        // A tilt of exactly 90 or -90 is left out; others are added. With a local x of -10,
        // wrapped to 350, an orientation of 30 gives 380, the same angle as 20.
        e.x += (ox == 90 || ox == -90) ? 0 : ox;
        e.y += sticker.orientation.y;
        target.SetLocalEulerAngles(e);
    } else {
        target.SetEulerAngles(sticker.finalRotation);
    }
    // Before version 3 the size comes from the sticker settings and goes on the model; from
    // version 3 on it comes from the layer and goes on the pivot.
    if (md.maskDataVersion < 3)
        obj.SetLocalScale(sticker.scale);
    else
        lp.SetLocalScale(layer.scale);
    // A negative number means there is no layer of that name, and the model then keeps the layers
    // it has.
    if (const int worn = engine::LayerMask::NameToLayer("ARObject"); worn >= 0)
        StickerLoadingTool::recursiveChangeLayer(obj, worn);
    // Set before the pivot is hung on its anchor, so the angles are measured on the free-standing
    // pivot and not against the face's present pose.
    lp.SetEulerAngles(layer.rotation);

    // Gives an object its own anchor under the mask and lists it in anchorPoints. A mirrored layer
    // calls this twice with the same layerId, and the original must come first:
    // ConvertMaskDataCopy tells the two apart by that order alone.
    auto hang = [&](engine::GameObject& object, int vertex, const Vector3& offset) {
        auto& anchor = engine::GameObject::Create("AnchorPoint");
        auto& point = anchor.AddComponent<FakeAnchorPoint>();
        point.layerId = n;
        point.vertexN = vertex;
        anchorPoints.emplace_back(&point);
        object.transform().SetParent(&anchor.transform(), false);
        object.transform().SetLocalPosition(offset);
        anchor.transform().SetParent(&transform(), false);
        anchor.transform().SetLocalPosition({});
    };
    hang(*layer.layerObject, layer.point, layer.offset);

    auto* clips = model->GetComponent<engine::Animation>();
    if (!clips) clips = &model->AddComponent<engine::Animation>();
    for (const auto& clip : import.clips()) {
        if (!clip) continue;
        clip->legacy = true;
        clips->AddClip(clip.get(), clip->name());
    }
    // Taken after the offset, rotation and scale are in place, so the clip holds the placed pose,
    // and before the mirrored copy is made, so the copy has it too.
    clips->AddClip(&Backend::Object3DLoadingTool::GenerateClipFromState(obj), kRestPoseClip);
    layer.objAnimation = model;

    if (layer.isMirrored) {
        // Copies from the animation pivot down, without the anchor; hang gives the copy an anchor
        // of its own. Size and angles come from the mirrored fields, while the clips come with the
        // copy.
        auto& copy = engine::GameObject::Instantiate(*layer.layerObject);
        layer.layerObject_mirrored = &copy;
        engine::Transform* copyLp = FirstChild(&copy.transform());
        if (copyLp) {
            layer.layerObject_lp_mirrored = &copyLp->gameObject();
            copyLp->SetLocalScale(layer.scale_mirrored);
            copyLp->SetEulerAngles(layer.rotation_mirrored);
            if (engine::Transform* copyObj = FirstChild(copyLp)) {
                layer.layerObject_obj_mirrored = &copyObj->gameObject();
                layer.objAnimation_mirrored = &copyObj->gameObject();
            }
        }
        layer.defaultAnimation_mirrored = &copy;
        hang(copy, layer.pointMirrored, layer.offset_mirrored);
    }
    return true;
}

// Appends to the prompt across layers: a Smile layer followed by a Blink layer gives "Smile or
// Blink". The callbacks hold a reference that is checked at each call, so a watcher does nothing
// once its mask is gone.
void FaceMaskController::AddGestureWatcher(int layer, int facialExpression, std::string& prompt) {
    auto& watcher = gameObject().AddComponent<FaceEffectController>();
    watcher.Effect.Type = EffectType::LayerCallback;
    engine::Ref<FaceMaskController> self(this);
    watcher.Effect.activateAction = [self](int n) {
        if (auto* mask = self.get()) mask->Activate(n);
    };
    watcher.Effect.deactivateAction = [self](int n) {
        if (auto* mask = self.get()) mask->Deactivate(n);
    };
    watcher.Effect.forLayer = layer;
    if (auto gesture = GestureFor(facialExpression)) {
        watcher.FaceActions.push_back({gesture->unit, ConditionType::BiggerThan, gesture->value, gesture->arValue});
        watcher.activationDelay = gesture->activationDelay;
        watcher.deactivationDelay = gesture->deactivationDelay;
        prompt += prompt.empty() ? gesture->prompt : std::string(" or ") + gesture->prompt;
    } else {
        // Numbers above 5 still get a watcher, but one without a condition, and they add nothing
        // to the prompt.
        watcher.FaceActions.push_back({ActionUnitType::None, ConditionType::None, 0, 0});
    }
}

// Makes a copied instance stand on its own: the document is copied afresh, then the layers are
// bound to this instance's objects, found by walking down from its anchors. The anchors must
// already be this instance's own.
void FaceMaskController::ConvertMaskDataCopy(const newMaskData& original) {
    md = CopyDocument(original);
    std::set<int> seen;
    for (const auto& ref : anchorPoints) {
        FakeAnchorPoint* point = ref.get();
        // Anchors that belong to no document layer keep a layerId of -1 and are passed over.
        if (!point || point->layerId < 0 || point->layerId >= static_cast<int>(md.layers.size())) continue;
        LayerData& layer = md.layers[static_cast<size_t>(point->layerId)];
        engine::Transform* object = FirstChild(&point->transform());
        engine::Transform* lp = FirstChild(object);
        engine::Transform* obj = FirstChild(lp);
        auto bind = [&](engine::Ref<engine::GameObject>& o, engine::Ref<engine::GameObject>& d,
                        engine::Ref<engine::GameObject>& l, engine::Ref<engine::GameObject>& m,
                        engine::Ref<engine::GameObject>& a) {
            o = object ? &object->gameObject() : nullptr;
            d = o;
            l = lp ? &lp->gameObject() : nullptr;
            m = obj ? &obj->gameObject() : nullptr;
            a = m;
        };
        // The first anchor seen for a layer is the original, the next one its mirrored twin: layer
        // ids 0, 0, 2 bind layer 0, then its mirrored side, then layer 2.
        if (seen.insert(point->layerId).second)
            bind(layer.layerObject, layer.defaultAnimation, layer.layerObject_lp, layer.layerObject_obj,
                 layer.objAnimation);
        else
            bind(layer.layerObject_mirrored, layer.defaultAnimation_mirrored, layer.layerObject_lp_mirrored,
                 layer.layerObject_obj_mirrored, layer.objAnimation_mirrored);
    }
    // Copied watchers would still call the instance they were copied from.
    engine::Ref<FaceMaskController> self(this);
    for (auto* watcher : gameObject().GetComponents<FaceEffectController>()) {
        if (watcher->Effect.Type != EffectType::LayerCallback) continue;
        watcher->Effect.activateAction = [self](int n) {
            if (auto* mask = self.get()) mask->Activate(n);
        };
        watcher->Effect.deactivateAction = [self](int n) {
            if (auto* mask = self.get()) mask->Deactivate(n);
        };
    }
}

void FaceMaskController::OnFGStateChanged(bool activated, int layer) {
    if (layer < 0 || layer >= static_cast<int>(md.layers.size())) return;
    LayerData& l = md.layers[static_cast<size_t>(layer)];
    // Skips repeats of the same state. With triggerOnce an active layer also ignores the end of
    // the gesture, so it stays on its second animation.
    if (l.isActive == activated || (l.isActive && l.triggerOnce)) return;
    const LayerObjectAnimation& next = activated ? l.secondAnim : l.firstAnim;
    engine::Log::Info("Mask layer " + std::to_string(layer) + (activated ? ": result animation " : ": start animation ") +
                      next.name);
    PreviewAnimation(next, layer);
    l.isActive = activated;
}

// Plays on the layer and its mirrored copy without touching isActive, so a preview does not count
// as a gesture.
void FaceMaskController::PreviewAnimation(const LayerObjectAnimation& animation, int layer) {
    if (layer < 0 || layer >= static_cast<int>(md.layers.size())) return;
    LayerData& l = md.layers[static_cast<size_t>(layer)];
    auto play = [&](engine::Animation* pivot, engine::Animation* model) {
        if (animation.isDefault)
            PlayDefaultAnimation(pivot, model, animation.name, animation.loop);
        else
            PlayCustomAnimation(pivot, model, animation.name, animation.loop);
    };
    if (animation.isDefault ? !l.defaultAnimation : !l.objAnimation) return;
    play(AnimationOf(l.defaultAnimation), AnimationOf(l.objAnimation));
    if (l.defaultAnimation_mirrored)
        play(AnimationOf(l.defaultAnimation_mirrored), AnimationOf(l.objAnimation_mirrored));
}

void FaceMaskController::PlayDefaultAnimation(engine::Animation* pivot, engine::Animation* model,
                                              const std::string& name, bool loop) {
    if (defaultAnimations.empty() || !pivot) return;
    // An unknown clip name leaves the model as it was. Once the pivot plays, the model returns to
    // its rest pose, so a clip of its own does not run on underneath.
    if (!PlayClipNamed(*pivot, name, loop)) return;
    if (model && model->GetState(kRestPoseClip)) model->Play(kRestPoseClip);
}

void FaceMaskController::PlayCustomAnimation(engine::Animation* pivot, engine::Animation* model,
                                             const std::string& name, bool loop) {
    // The reverse of PlayDefaultAnimation: the model plays and the pivot is brought to rest, if it
    // has the static clip.
    if (!model || !PlayClipNamed(*model, name, loop)) return;
    if (pivot && pivot->GetState(kStaticPivotClip)) pivot->Play(kStaticPivotClip);
}

}  // namespace FaceTracker
