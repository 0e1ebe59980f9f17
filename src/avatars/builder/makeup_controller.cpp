/*
 * Turns taps on grid cells and colour panel events into changes of a layer stack, has the renderer
 * compose the stack into maps, and puts those on the face material. The grid shows either types or
 * one type's options, and both reuse the same cells list. Stack changes go through FullRedraw,
 * which also sets up the colour panel again, while colour and slider changes only recompose. Each
 * of these paths ends in ApplyTextures. The renderer is made on first use, so code that must not
 * create it tests renderer_ instead of calling renderer().
 */
#include "avatars/builder/makeup_controller.h"

#include <algorithm>
#include <system_error>

#include "avatars/builder/builder_lists.h"
#include "avatars/builder/face_builder_controller.h"
#include "avatars/builder/preset_list_item.h"
#include "avatars/builder/preview_generator.h"
#include "engine/core/game_object.h"
#include "engine/data/paths.h"
#include "engine/gui/layout_rebuilder.h"
#include "engine/gui/rect_transform.h"
#include "engine/gfx/material.h"
#include "engine/gfx/render_texture.h"
#include "ui/colours/color_picker_controller.h"
#include "ui/popups/error_message_controller.h"

namespace Velmorant::Avatars {

namespace fs = std::filesystem;

namespace {
engine::Ref<MakeupController>& FirstController() {
    static engine::Ref<MakeupController> first;
    return first;
}

std::vector<engine::Color> ToVector(const std::array<engine::Color, 4>& colours) {
    return {colours.begin(), colours.end()};
}
}  // namespace

void ChangeFaceMakeupTextures(engine::Material& face, engine::Texture* diffuse, engine::Texture* alpha,
                              engine::Texture* emissive, engine::Texture* metallic) {
    // Makeup is switched on even when the maps are null; only glow and gloss have flags of their
    // own, which go to 0 without a map.
    face.SetFloat("_HasMakeup", 1);
    face.SetTexture("_MakeupDiffuse", diffuse);
    face.SetTexture("_MakeupAlpha", alpha);
    face.SetTexture("_MakeupEmissive", emissive);
    face.SetFloat("_HasMakeupEmissive", emissive ? 1 : 0);
    face.SetTexture("_MakeupMetallic", metallic);
    face.SetFloat("_HasMakeupMetallic", metallic ? 1 : 0);
}

MakeupPanelSliders SlidersFor(const LayerImages& images) {
    const size_t base = images.baseColor.size();
    // Two base images, two metallic and one emissive give two samplers, gloss and no glow. Without
    // base images there is still one sampler, and both sliders are offered because 0 >= 0.
    return {static_cast<int>(std::clamp<size_t>(base, 1, LayerImages::kMostPerKind)), images.metallic.size() >= base,
            images.emissive.size() >= base};
}

MakeupController* MakeupController::Instance() { return FirstController().get(); }

void MakeupController::Awake() {
    // The first instance wins; a later one destroys its whole game object and loads no settings.
    if (FirstController() && FirstController().get() != this) {
        engine::Object::Destroy(&gameObject());
        return;
    }
    FirstController() = this;
    LoadSettings();
}

void MakeupController::OnDestroy() {
    ClearItems();
    // Handlers come off only if ShowPanel added them.
    if (listening_ && colorPicker) {
        colorPicker->OnColorPicked.Remove(this, &MakeupController::UpdateCurrentLayerColors);
        colorPicker->OnColorPickedPreview.Remove(this, &MakeupController::UpdateCurrentLayerColor);
    }
    listening_ = false;
    renderer_.reset();
    // A duplicate being destroyed must not clear the registration of the first instance.
    if (FirstController().get() == this) FirstController() = nullptr;
}

fs::path MakeupController::MakeupFolder() const {
    return makeupFolder.empty() ? engine::Paths::persistentDataPath() / "AvatarsTextures" / "Makeup" : makeupFolder;
}

MakeupRenderer& MakeupController::renderer() {
    // makeupTextureSize is read only here, so changing it after the first use has no effect until
    // this controller is replaced.
    if (!renderer_) renderer_ = std::make_unique<MakeupRenderer>(makeupTextureSize);
    return *renderer_;
}

void MakeupController::LoadSettings() { makeupSettingsManager.Load(MakeupFolder()); }

int MakeupController::OptionCount(MakeupLayerType type) const {
    // The error code keeps a missing or unreadable folder from throwing: the loop ends and the
    // count so far is returned. Plain files are not counted. SpawnOptions uses the result as the
    // id range, so three sub-folders give options 0, 1 and 2.
    std::error_code ec;
    int count = 0;
    for (fs::directory_iterator it(MakeupFolder() / MakeupTypeFolder(type), ec), end; !ec && it != end;
         it.increment(ec))
        count += it->is_directory(ec);
    return count;
}

void MakeupController::ShowPanel(bool show) {
    ShowObject(panel, show);
    ShowObject(colorBnt, show);
    if (show) {
        // The previews pack, with the settings, may have been unpacked since the last showing.
        LoadSettings();
        SpawnTypes();
        // The panel can be switched on while a parent is hidden; the colour panel is then left
        // alone and no handlers are added.
        if (panel && panel->activeInHierarchy() && colorPicker) {
            colorPicker->SpawnColors(true, false, false, false, defaultMakeupColors, engine::Color::white);
            // Once while shown: a second showing adds nothing.
            if (!listening_) {
                colorPicker->OnColorPicked.Add(this, &MakeupController::UpdateCurrentLayerColors);
                colorPicker->OnColorPickedPreview.Add(this, &MakeupController::UpdateCurrentLayerColor);
                listening_ = true;
            }
            // The colour panel is shared: the current layer gets its sliders back.
            if (const MakeupLayer* layer = lManager.CurrentLayer(); layer && renderer_)
                InitColorPanel(*layer, renderer_->currentImages());
        }
        return;
    }
    if (auto* previews = AvatarPreviewGeneratorController::Instance()) previews->CancelCurrentTasks();
    ClearItems();
    // The colour panel is touched only while this controller listens, since another editor may be
    // using it.
    if (listening_ && colorPicker) colorPicker->HideColorPanel(true);
    if (listening_ && colorPicker && !(panel && panel->activeInHierarchy())) {
        colorPicker->OnColorPicked.Remove(this, &MakeupController::UpdateCurrentLayerColors);
        colorPicker->OnColorPickedPreview.Remove(this, &MakeupController::UpdateCurrentLayerColor);
        listening_ = false;
    }
}

// The old cells leave the grid at once (destroying ends with the frame), so the new ones are laid
// out where they show in the frame they are made.
void MakeupController::ClearItems() {
    for (auto& item : items)
        if (item) item->gameObject().SetActive(false);
    DestroyAll(items);
}

void MakeupController::LayOutItems() {
    if (auto* rect = engine::AsRectTransform(container.get()))
        engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
}

void MakeupController::SpawnTypes() {
    ClearItems();
    if (!cellTemplate) return;
    // Starts at 1 because 0 is the "none" type, which gets no cell.
    for (int value = 1; value < MakeupLayer::kTypeCount; ++value) {
        const MakeupLayerType type = static_cast<MakeupLayerType>(value);
        auto& cell = SpawnFrom(cellTemplate, container.get(), "Type-" + std::to_string(value));
        // A type cell takes its colours from the option whose id equals the type's number: type 3
        // shows the colours of its option 3.
        cell.InitMakeupTypeOption(MakeupTypeCaption(type), value, ToVector(makeupSettingsManager.GetColors(type, value)),
                                  value, [this](int64_t id) { TypeSelected(id); });
        items.emplace_back(&cell);
    }
    LayOutItems();
}

void MakeupController::TypeSelected(int64_t id) {
    // An id outside the known types becomes none, and SpawnOptions then leaves the grid empty.
    currentType = MakeupTypeFromValue(id);
    SpawnOptions();
}

void MakeupController::SpawnOptions() {
    ClearItems();
    if (!cellTemplate || currentType == MakeupLayerType::none) return;
    const int count = OptionCount(currentType);
    for (int n = 0; n < count; ++n) {
        auto& cell = SpawnFrom(cellTemplate, container.get(), "Option-" + std::to_string(n));
        cell.InitMakeupOption(makeupSettingsManager.GetEntityName(currentType, n), static_cast<int>(currentType),
                              ToVector(makeupSettingsManager.GetColors(currentType, n)), n,
                              [this](int64_t id) { OptionSelected(id); });
        items.emplace_back(&cell);
    }
    LayOutItems();
    // New cells know nothing of the stack, so options already chosen are marked again after each
    // rebuild.
    HighlightChosen();
}

void MakeupController::HighlightChosen() {
    // An option is lit while the stack holds a layer of this type and id, so several can be lit at
    // once.
    for (auto& item : items)
        if (item) item->Highlight(lManager.GetLayerIndex(currentType, item->GetID()) >= 0);
}

void MakeupController::OptionSelected(int64_t id) {
    if (currentType == MakeupLayerType::none) return;
    // Tapping an option already in the stack takes it off; any other tap adds, replaces or is
    // refused.
    const int existing = lManager.GetLayerIndex(currentType, id);
    if (existing >= 0) {
        lManager.layers[static_cast<size_t>(existing)].Clear();
        lManager.layers.erase(lManager.layers.begin() + existing);
        // The top layer becomes current: removing one of three leaves index 1, and removing the
        // only one gives -1, for which CurrentLayer returns null.
        lManager.currentLayer = static_cast<int>(lManager.layers.size()) - 1;
    } else {
        MakeupLayer layer;
        layer.entityId = id;
        layer.lType = currentType;
        // The layer starts from the option's settings but owns its values, so later edits change
        // this layer and not the settings.
        layer.parameters.colors = ToVector(makeupSettingsManager.GetColors(currentType, id));
        layer.parameters.emission = makeupSettingsManager.GetEmissive(currentType, id);
        layer.parameters.gloss = makeupSettingsManager.GetMetallic(currentType, id);
        layer.parameters.alpha = makeupSettingsManager.GetAlpha(currentType, id);
        // Adding is tried first, so a layer is replaced only when the type has no room left.
        if (lManager.CanAddLayer(currentType)) {
            lManager.layers.push_back(std::move(layer));
            lManager.currentLayer = static_cast<int>(lManager.layers.size()) - 1;
        } else if (lManager.CanReplaceLayer(currentType)) {
            // The new layer takes the old one's place, so the painting order of the others is
            // kept. This relies on CanReplaceLayer being true only when a layer of the type
            // exists, as the index would otherwise be -1.
            const int at = lManager.GetFirstIndexOfType(currentType);
            lManager.layers[static_cast<size_t>(at)].Clear();
            lManager.layers[static_cast<size_t>(at)] = std::move(layer);
            lManager.currentLayer = at;
        } else {
            if (multiTapNotification) multiTapNotification->ShowMessage(std::nullopt, true);
            // The stack is unchanged, so highlights and textures need no refresh and the new layer
            // is dropped.
            return;
        }
    }
    HighlightChosen();
    PrepareTexturesAndUpdate();
}

void MakeupController::UpdateCurrentLayerColor(engine::Color newColor, int colorID) {
    MakeupLayer* layer = lManager.CurrentLayer();
    // The id comes from the panel's sampler and indexes the layer's colours; one outside the list
    // is ignored.
    if (!layer || colorID < 0 || colorID >= static_cast<int>(layer->parameters.colors.size())) return;
    layer->parameters.colors[static_cast<size_t>(colorID)] = newColor;
    RedrawTexturesUpdate();
}

void MakeupController::UpdateCurrentLayerColors(std::vector<std::optional<engine::Color>> colors) {
    MakeupLayer* layer = lManager.CurrentLayer();
    if (!layer) return;
    // Unset entries keep the layer's colour and surplus ones are dropped: three picks for a layer
    // of two colours change at most the first two.
    for (size_t i = 0; i < colors.size() && i < layer->parameters.colors.size(); ++i)
        if (colors[i]) layer->parameters.colors[i] = *colors[i];
    RedrawTexturesUpdate();
}

void MakeupController::MetallicChanged(float newVal) {
    if (MakeupLayer* layer = lManager.CurrentLayer()) {
        // The slider value is stored as given, with no clamping here; without a current layer
        // nothing is redrawn.
        layer->parameters.gloss = newVal;
        UpdateTextures();
    }
}

void MakeupController::EmissiveChanged(float newVal) {
    if (MakeupLayer* layer = lManager.CurrentLayer()) {
        layer->parameters.emission = newVal;
        UpdateTextures();
    }
}

void MakeupController::AlphaChanged(float newVal) {
    if (MakeupLayer* layer = lManager.CurrentLayer()) {
        layer->parameters.alpha = newVal;
        UpdateTextures();
    }
}

void MakeupController::ResetDefaults() {
    // Empties the stack and forgets the current images, but redraws nothing: the face material is
    // not touched here.
    for (MakeupLayer& layer : lManager.layers) layer.Clear();
    lManager = LayerManager{};
    if (renderer_) renderer_->ForgetCurrentImages();
}

void MakeupController::TryApplyTextures() {
    // An empty stack leaves the face material as it is.
    if (!lManager.layers.empty()) ApplyTextures();
}

const MakeupTextureSet& MakeupController::GetPreview(MakeupLayerType type, int64_t id) {
    // Previews share the renderer with the face, and asking for one creates it if needed.
    return renderer().GetPreview(type, id, makeupSettingsManager, MakeupFolder());
}

void MakeupController::PrepareTexturesAndUpdate() { StartRoutine(FullRedraw()); }

void MakeupController::RedrawTexturesUpdate() { StartRoutine(LightRedraw()); }

engine::Routine MakeupController::FullRedraw() {
    // The stack is read after the wait, so the redraw paints the layers as they stand then, not as
    // they were when it was requested.
    co_await engine::NextFrame{};
    // The colour panel is set up from this callback because the sliders on offer depend on the
    // images the renderer has loaded for the layer.
    renderer().PrepareTextures(lManager, MakeupFolder(), [this](const MakeupLayer& layer, const LayerImages& images) {
        InitColorPanel(layer, images);
    });
    ApplyTextures();
}

engine::Routine MakeupController::LightRedraw() {
    // Waiting lets colour changes made later in the same frame be included when the stack is
    // composed.
    co_await engine::EndOfFrame{};
    UpdateTextures();
}

void MakeupController::UpdateTextures() {
    // Recomposes without the PrepareTextures step, which is enough while only colours or slider
    // values have changed.
    renderer().UpdateTextures(lManager);
    ApplyTextures();
}

void MakeupController::InitColorPanel(const MakeupLayer& layer, const LayerImages& images) {
    if (!colorPicker) return;
    const MakeupPanelSliders offer = SlidersFor(images);
    // A function left empty tells the panel that the slider has no handler; opacity always gets
    // one.
    std::function<void(float)> gloss, glow;
    if (offer.gloss) gloss = [this](float v) { MetallicChanged(v); };
    if (offer.glow) glow = [this](float v) { EmissiveChanged(v); };
    colorPicker->Initialize(layer.parameters.colors, offer.samplers, &layer.parameters, std::move(gloss),
                            std::move(glow), [this](float v) { AlphaChanged(v); });
}

void MakeupController::ApplyTextures() {
    // Without a renderer nothing has been composed yet, so there is nothing to put on the face.
    if (!renderer_ || !faceBuilderController) return;
    engine::Material* face = faceBuilderController->GetFaceMaterial();
    if (!face) return;
    const MakeupTextureSet& result = renderer_->result();
    ChangeFaceMakeupTextures(*face, result[kMakeupColour].get(), result[kMakeupOpacity].get(),
                             result[kMakeupGlow].get(), result[kMakeupGloss].get());
    // The preview generator is handed the same face material after its maps are set, so it sees
    // the new makeup.
    if (auto* previews = AvatarPreviewGeneratorController::Instance()) previews->UpdateFaceMaterials(face);
}

}  // namespace Velmorant::Avatars
