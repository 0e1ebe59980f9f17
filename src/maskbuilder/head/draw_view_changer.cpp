/*
 * Resolves a slot number to one of three paintable textures and passes clearing, undo, redo and
 * copying on to it; an unknown or unbound slot gives null, false or no effect. The slots are bound
 * in OnEnable from the components on faceViewObj, so they are empty before that. Separately, one
 * index, currColor, picks matching entries from two colour lists. Start reads it from the
 * preferences, and ChangeSkinColor advances, applies and stores it.
 */
#include "maskbuilder/head/draw_view_changer.h"

#include <climits>
#include <optional>

#include "engine/core/clone_map.h"
#include "engine/core/game_object.h"
#include "engine/data/prefs.h"
#include "engine/gfx/material.h"

namespace MaskBuilder {

std::optional<int32_t> ReadStoredTone(const std::string& key) {
    if (!engine::Prefs::HasKey(key)) return std::nullopt;
    // A key of another type answers with the default, whichever it is.
    const int32_t a = engine::Prefs::GetInt(key, INT_MIN), b = engine::Prefs::GetInt(key, INT_MAX);
    // Reads with two different defaults agree only on a real stored integer: a stored 3 gives 3
    // and 3, while a key of another type gives INT_MIN and INT_MAX, so no value.
    if (a != b) return std::nullopt;
    return a;
}

engine::PaintableTexture* DrawViewChanger::GetPaintableTexture(int slot) const {
    switch (slot) {
        case 0: return firstPTexture.get();
        case 1: return secondPTexture.get();
        case 2: return thirdPTexture.get();
        default: return nullptr;
    }
}

engine::Texture2D* DrawViewChanger::GetTexture2d(int slot) const {
    const engine::PaintableTexture* layer = GetPaintableTexture(slot);
    return layer ? Texture2DFromTargetTexture(*layer) : nullptr;
}

engine::Texture2D* DrawViewChanger::Texture2DFromTargetTexture(const engine::PaintableTexture& layer) {
    const engine::RenderTexture* current = layer.Current();
    // Null is therefore possible for a valid slot too, as long as its layer has no current render
    // texture.
    if (!current) return nullptr;
    auto& copy = engine::AssetStore::Create<engine::Texture2D>(current->width(), current->height());
    copy.LoadRawTextureData(current->GetRawTextureData());
    copy.Apply();
    return &copy;
}

void DrawViewChanger::ClearPaintableTexture(int slot) {
    engine::PaintableTexture* layer = GetPaintableTexture(slot);
    if (!layer) return;
    layer->Clear();
    // Dropped after the clear, so no state recorded up to this point can bring the old content
    // back.
    layer->ClearStates();
}

void DrawViewChanger::DoAction(int slot, bool undo) {
    engine::PaintableTexture* layer = GetPaintableTexture(slot);
    if (!layer) return;
    if (undo)
        layer->Undo();
    else
        layer->Redo();
}

bool DrawViewChanger::HasAction(int slot, bool undo) const {
    const engine::PaintableTexture* layer = GetPaintableTexture(slot);
    return layer && (undo ? layer->CanUndo() : layer->CanRedo());
}

engine::Renderer* DrawViewChanger::renderer() const {
    return drawingMesh ? drawingMesh->gameObject().GetComponent<engine::Renderer>() : nullptr;
}

void DrawViewChanger::Awake() { ChangeSkinColorE.Create().Add(this, &DrawViewChanger::ChangeSkinColor); }

void DrawViewChanger::OnDestroy() {
    if (auto* e = ChangeSkinColorE.get()) e->Remove(this, &DrawViewChanger::ChangeSkinColor);
}

void DrawViewChanger::OnEnable() {
    // A bound first slot means the layers are already activated, so enabling again doesn't repeat
    // it.
    if (firstPTexture || !faceViewObj) return;
    auto layers = faceViewObj->GetComponents<engine::PaintableTexture>();
    engine::Ref<engine::PaintableTexture>* slots[] = {&firstPTexture, &secondPTexture, &thirdPTexture};
    // Component order decides the slot; with fewer than three layers the remaining slots stay
    // null.
    for (size_t i = 0; i < 3 && i < layers.size(); ++i) {
        *slots[i] = layers[i];
        layers[i]->Activate();
    }
}

void DrawViewChanger::Start() {
    if (auto stored = ReadStoredTone(PPSkinColor)) currColor = *stored;
    SetSkinColor();
}

void DrawViewChanger::SetSkinColor() {
    // Gives the wrap-around for ChangeSkinColor: with five mask colours, 4 becomes 5 and then 0.
    // It also catches a stored index that no longer fits the list.
    if (currColor < 0 || currColor >= static_cast<int32_t>(maskColors.size())) currColor = 0;
    const size_t tone = static_cast<size_t>(currColor);
    if (smr && tone < maskColors.size())
        if (engine::Material* m = smr->sharedMaterial()) {
            m->SetColor("_Color", maskColors[tone]);
            m->SetRenderQueue(1960);
        }
    if (occluder && tone < headColors.size())
        if (engine::Material* m = occluder->sharedMaterial()) {
            // A shared material colours everything that uses it; in the generated head that
            // includes the "MBArrows" bar.
            m->SetColor("_Color", headColors[tone]);
            m->SetRenderQueue(1960);
        }
}

void DrawViewChanger::ChangeSkinColor() {
    ++currColor;
    SetSkinColor();
    // Stored after SetSkinColor, which has wrapped the index by now; storing it earlier would save
    // 5 where 0 is shown.
    engine::Prefs::SetInt(PPSkinColor, currColor);
}

void DrawViewChanger::Remap(const engine::CloneMap& map) {
    // A reference into the head's objects that is missing from this list would leave a clone
    // working on the source's object.
    map.Remap(faceViewObj);
    map.Remap(drawingMesh);
    map.Remap(smr);
    map.Remap(occluder);
    map.Remap(firstPTexture);
    map.Remap(secondPTexture);
    map.Remap(thirdPTexture);
}

}  // namespace MaskBuilder
