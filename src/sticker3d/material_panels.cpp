/*
 * Lists the materials of a loaded model, edits the selected ones and slides the panel that holds
 * them. A row's toggle reports to the list, which rebuilds its selection and raises
 * OnSelectedMaterialsChanged; the settings controller takes over that selection and redraws its
 * controls from it. Edits run the other way: a control writes to the selected materials and then
 * sets off the same redraw. List, rows and settings share the StickerMaterial objects, so an edit
 * needs no copying back. Redraws use the silent setters, because a notifying one would look like
 * user input and write to the materials again.
 */
#include "sticker3d/material_panels.h"

#include <algorithm>

#include "sticker3d/panel_mover.h"
#include "backend/store/sticker_data.h"
#include "backend/store/sticker_loader.h"
#include "sticker3d/textures_panel.h"

namespace Sticker3D {
namespace {

// Compares the squared distance over all four channels with about 1e-10, so colours closer than
// roughly 0.00001 count as equal. A gap of 0.001 in one channel gives 0.000001 and counts as
// different.
bool SameColor(const engine::Color& a, const engine::Color& b) {
    const float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
    return dr * dr + dg * dg + db * db + da * da < 9.99999944e-11f;
}

void Show(const engine::Ref<engine::GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}

}  // namespace

// ---- one entry ----

MaterialSelectionObjectController& MaterialSelectionObjectController::Initialize(
    engine::GameObject& object, std::shared_ptr<StickerMaterial> material, MaterialSelectionUIController& list) {
    // The entry is a component on the row's own object, so the list removes an entry by destroying
    // that object.
    auto& entry = object.AddComponent<MaterialSelectionObjectController>();
    entry.material = std::move(material);
    entry.materialSelectionUIController = &list;
    if (auto* t = entry.toggle()) {
        // A copied toggle can come up switched on from the template. It is turned off before
        // Changed is hooked up, so that building the list selects nothing.
        t->SetIsOnWithoutNotify(false);
        t->onValueChanged.Add(&entry, &MaterialSelectionObjectController::Changed);
        entry.bound_ = true;
    }
    if (auto* label = entry.text()) label->SetText(entry.material ? entry.material->GetName() : std::string());
    entry.Recolour();
    return entry;
}

// Looks the toggle up once and keeps it. While none is found the pointer stays null and each call
// searches again, so callers have to test the result.
engine::Toggle* MaterialSelectionObjectController::toggle() {
    if (!toggle_) toggle_ = gameObject().GetComponentInChildren<engine::Toggle>(true);
    return toggle_.get();
}

engine::Text* MaterialSelectionObjectController::text() {
    if (!text_) text_ = gameObject().GetComponentInChildren<engine::Text>(true);
    return text_.get();
}

void MaterialSelectionObjectController::Recolour() {
    if (auto* label = text()) label->color = toggle() && toggle()->isOn() ? kOnColor : kOffColor;
}

void MaterialSelectionObjectController::Activate() {
    if (!toggle()) return;
    toggle()->SetIsOn(true);
    // Raised explicitly so that Changed runs, and the material is selected, even if the toggle was
    // on already and setting it changed nothing.
    toggle()->onValueChanged.Raise(true);
}

void MaterialSelectionObjectController::Deactivate() {
    if (toggle()) toggle()->SetIsOn(false);
}

// Shows the row as on without telling the list. Changed does not run here, so the colour has to be
// refreshed by hand.
void MaterialSelectionObjectController::ActivateSilently() {
    if (toggle()) toggle()->SetIsOnWithoutNotify(true);
    Recolour();
}

void MaterialSelectionObjectController::DeactivateSilently() {
    if (toggle()) toggle()->SetIsOnWithoutNotify(false);
    Recolour();
}

// Reached through the toggle's listeners. The list answers with the silent methods above, which
// keeps its corrections from coming back here and recursing.
void MaterialSelectionObjectController::Changed(bool on) {
    Recolour();
    if (!materialSelectionUIController) return;
    if (on)
        materialSelectionUIController->SelectMaterial(*this);
    else
        materialSelectionUIController->RemoveMaterialFromSelection(*this);
}

// ---- the list ----

void MaterialSelectionUIController::Start() {
    if (bound_ || !selectAllBtn) return;
    bound_ = true;
    selectAllBtn->onClick.Add(this, &MaterialSelectionUIController::SelectAll);
}

// Resets the list for another model and has to run before Fill, which reads stickerData and only
// appends rows. A null data is accepted and leaves Fill with nothing to do.
void MaterialSelectionUIController::Initialize(StickerData* data) {
    stickerData = data;
    selectedMaterials.clear();
    for (const auto& entry : uiMaterials)
        if (entry) entry->DeactivateSilently();
    // The rows are destroyed while uiMaterials still refers to them; clearing the vector first
    // would lose the only way this method has to find them.
    for (const auto& entry : uiMaterials)
        if (entry) engine::Object::DestroyImmediate(&entry->gameObject());
    uiMaterials.clear();
    // Announcing the empty selection makes the settings drop the old materials and hide their
    // panel.
    OnSelectedMaterialsChanged.Raise(selectedMaterials);
}

// Builds one row per renderer, not per distinct material, so two renderers give two rows even if
// they look the same. It returns without adding anything when the loader, the loaded object, the
// template or the parent is missing.
void MaterialSelectionUIController::Fill() {
    StickerLoader* loader = stickerData ? stickerData->GetStickerLoader() : nullptr;
    if (!loader || !loader->LoadedObject() || !entryTemplate || !parent) return;
    // A single list is handed to all the materials made below, so that they look texture ids up in
    // the same place. Its first records are borrowed: the textures belong to the loader and must
    // outlive their use here.
    textures = std::make_shared<StickerTextureList>();
    for (const auto& texture : loader->Textures())
        if (auto* t2d = dynamic_cast<engine::Texture2D*>(texture.get()))
            textures->push_back(std::make_shared<StickerTexture>(*t2d, StickerTexture::Ownership::Borrowed));
    for (const auto& renderer : loader->Renderers()) {
        if (!renderer) continue;
        auto material = std::make_shared<StickerMaterial>(*renderer, *loader->LoadedObject(), textures);
        auto& copy = engine::GameObject::Instantiate(*entryTemplate, &parent->transform());
        copy.SetName("Material-" + material->GetName());
        copy.SetActive(true);
        uiMaterials.emplace_back(&MaterialSelectionObjectController::Initialize(copy, std::move(material), *this));
    }
}

// Makes this entry the whole selection. All rows, this one included, are switched off first and
// then this one on again, so the toggles end up matching selectedMaterials whatever they showed
// before.
void MaterialSelectionUIController::SelectMaterial(MaterialSelectionObjectController& entry) {
    selectedMaterials.assign(1, entry.material);
    for (const auto& other : uiMaterials)
        if (other) other->DeactivateSilently();
    entry.ActivateSilently();
    OnSelectedMaterialsChanged.Raise(selectedMaterials);
}

// Turning a row off within a larger selection narrows the selection to that row. With A, B and C
// selected, clicking B off leaves only B selected, and SelectMaterial switches its toggle on
// again. With B alone selected, the same click empties the selection.
void MaterialSelectionUIController::RemoveMaterialFromSelection(MaterialSelectionObjectController& entry) {
    if (selectedMaterials.size() > 1) {
        SelectMaterial(entry);  // the entry just turned off becomes the only one selected
    } else {
        std::erase(selectedMaterials, entry.material);
    }
    OnSelectedMaterialsChanged.Raise(selectedMaterials);
}

void MaterialSelectionUIController::SelectAll() {
    selectedMaterials.clear();
    for (const auto& entry : uiMaterials)
        if (entry) {
            selectedMaterials.push_back(entry->material);
            // A notifying switch would run Changed and then SelectMaterial, which cuts the
            // selection back to one material in the middle of this loop.
            entry->ActivateSilently();
        }
    OnSelectedMaterialsChanged.Raise(selectedMaterials);
}

// ---- the settings ----

template <class Apply>
void StickerMaterialSettingsUIController::ForEachSelected(Apply apply) {
    // Applies one edit to all selected materials and then redraws, so that markers such as "mixed"
    // vanish once the values agree. Null materials are skipped.
    for (const auto& material : selectedMaterials)
        if (material) apply(*material);
    MaterialSelectionChanged(selectedMaterials);
}

void StickerMaterialSettingsUIController::Start() {
    if (bound_) return;
    bound_ = true;
    if (materialSelectionUIController)
        materialSelectionUIController->OnSelectedMaterialsChanged.Add(
            this, &StickerMaterialSettingsUIController::MaterialSelectionChanged);
    // The lambdas hold a Ref and test it on each call, so an event that comes after this
    // controller is gone does nothing.
    engine::Ref<StickerMaterialSettingsUIController> self(this);
    if (shadingToggle)
        shadingToggle->onValueChanged.Add([self](bool on) {
            if (self) self->ForEachSelected([on](StickerMaterial& m) { m.Shading(on); });
        });
    if (transparentToggle)
        transparentToggle->onValueChanged.Add([self](bool on) {
            if (self) self->ForEachSelected([on](StickerMaterial& m) { m.Transparent(on); });
        });
    if (metallicSlider)
        metallicSlider->onValueChanged.Add([self](float v) {
            if (self) self->ForEachSelected([v](StickerMaterial& m) { m.Metallic(v); });
        });
    if (smoothSlider)
        smoothSlider->onValueChanged.Add([self](float v) {
            if (self) self->ForEachSelected([v](StickerMaterial& m) { m.Smoothness(v); });
        });
    if (baseTextureBtn)
        baseTextureBtn->onClick.Add([self] {
            if (self) self->OpenTextures(false);
        });
    if (normalTextureBtn)
        normalTextureBtn->onClick.Add([self] {
            if (self) self->OpenTextures(true);
        });
    if (colorBtn)
        colorBtn->onClick.Add([self] {
            if (self) self->OpenColorDialog();
        });
}

void StickerMaterialSettingsUIController::OnDestroy() {
    // This subscription was made with the plain this pointer, not a tested Ref, so it has to be
    // removed before the object goes away.
    if (materialSelectionUIController)
        materialSelectionUIController->OnSelectedMaterialsChanged.Remove(
            this, &StickerMaterialSettingsUIController::MaterialSelectionChanged);
}

// Gives the colour all selected materials share, or white if they differ or nothing is selected.
// White is therefore ambiguous, and a caller that must tell a shared white from a mix has to
// compare the colours itself.
engine::Color StickerMaterialSettingsUIController::SelectionColor() const {
    if (selectedMaterials.empty() || !selectedMaterials.front()) return engine::Color::white;
    const engine::Color first = selectedMaterials.front()->Color();
    for (const auto& m : selectedMaterials)
        if (m && !SameColor(m->Color(), first)) return engine::Color::white;
    return first;
}

void StickerMaterialSettingsUIController::OpenColorDialog() {
    if (!colorPicker) return;
    engine::Ref<StickerMaterialSettingsUIController> self(this);
    // The picked colour goes to the materials selected at the moment of picking, which need not be
    // those selected when the dialog opened.
    colorPicker(SelectionColor(), [self](const engine::Color& picked) {
        if (self) self->ForEachSelected([&picked](StickerMaterial& m) { m.Color(picked); });
    });
}

void StickerMaterialSettingsUIController::OpenTextures(bool normal) {
    if (!texturesPanelController) return;
    engine::Ref<StickerMaterialSettingsUIController> self(this);
    texturesPanelController->OpenPanel(
        [self, normal](std::shared_ptr<StickerTexture> record) {
            if (!self) return;
            // A picked image joins the list the materials look ids up in, which owns it from now.
            if (record && !self->selectedMaterials.empty() && self->selectedMaterials.front()) {
                auto& list = self->selectedMaterials.front()->textures();
                // The record has to be in the list before ForEachSelected runs, because the redraw
                // at its end finds the preview by looking the id up there. The search keeps a
                // record picked twice from being listed twice.
                if (std::find(list.begin(), list.end(), record) == list.end()) list.push_back(record);
            }
            // No record means an empty id, which is then written to the selected materials like
            // any other id.
            const std::string id = record ? record->id : std::string();
            self->ForEachSelected([&](StickerMaterial& m) {
                if (normal)
                    m.NormalTextureId(id);
                else
                    m.BaseTextureId(id);
            });
        },
        nullptr);
}

void StickerMaterialSettingsUIController::MaterialSelectionChanged(MaterialSelectionUIController::Selection& selection) {
    // ForEachSelected passes selectedMaterials itself, and then there is nothing to copy. A
    // selection from the list is copied, so later changes there arrive only through the event.
    if (&selection != &selectedMaterials) selectedMaterials = selection;
    // All markers are hidden first, since the steps below only ever switch one on. A marker left
    // from the last selection would otherwise stay visible.
    for (auto* marker : {&shadingNotSpecifiedImg, &colorNotSpecifiedImg, &transparentNotSpecifiedImg,
                         &metallicNotSpecifiedImg, &smoothNotSpecifiedImg, &baseTextureNotSpecified,
                         &normalTextureNotSpecified})
        Show(*marker, false);
    std::vector<StickerMaterial*> list;
    for (const auto& m : selectedMaterials)
        if (m) list.push_back(m.get());
    // Past this point the list holds at least one material, which the front() calls below depend
    // on.
    if (list.empty()) return Show(panel, false);
    Show(panel, true);
    const bool several = list.size() > 1;

    auto drawToggle = [&](engine::Toggle* toggle, engine::GameObject* marker, auto get) {
        const bool first = get(*list.front());
        const bool mixed = std::any_of(list.begin(), list.end(), [&](StickerMaterial* m) { return get(*m) != first; });
        if (toggle) toggle->SetIsOnWithoutNotify(mixed ? false : first);
        if (marker && mixed) marker->SetActive(true);
        return mixed;
    };
    // Materials with metallic 0.2 and 0.8 show the slider at 0 with its marker on. The silent
    // setter matters here: the slider's listener would otherwise write that 0 to both materials.
    auto drawSlider = [&](engine::Slider* slider, engine::GameObject* marker, auto get) {
        const float first = get(*list.front());
        const bool mixed = std::any_of(list.begin(), list.end(), [&](StickerMaterial* m) { return get(*m) != first; });
        if (slider) slider->SetValueWithoutNotify(mixed ? 0 : first);
        if (marker && mixed) marker->SetActive(true);
    };
    auto drawTexture = [&](engine::RawImage* preview, auto get) {
        const std::string first = get(*list.front());
        const bool mixed = std::any_of(list.begin(), list.end(), [&](StickerMaterial* m) { return get(*m) != first; });
        if (!preview) return;
        if (mixed) {
            preview->texture = notSpecifiedTexture;
        } else {
            // If no record carries the id, the placeholder texture is shown, the same as for mixed
            // ids.
            engine::Texture* shown = nullptr;
            for (const auto& record : list.front()->textures())
                if (record && record->id == first) shown = record->Texture();
            preview->texture = shown ? shown : notSpecifiedTexture.get();
        }
    };

    const bool shadingMixed = drawToggle(shadingToggle.get(), shadingNotSpecifiedImg.get(),
                                         [](StickerMaterial& m) { return m.Shading(); });
    // Reads the toggle that drawToggle has just set, so this has to follow it. A mixed selection
    // counts as lit, which keeps the rows for lit materials within reach; if none is lit, those
    // rows are hidden and not redrawn.
    const bool lit = shadingMixed || (shadingToggle && shadingToggle->isOn());
    for (auto* row : {&normalTextureParent, &transparentParent, &metallicParent, &smoothParent}) Show(*row, lit);
    if (lit) {
        drawTexture(normalTexturePreview.get(), [](StickerMaterial& m) { return m.NormalTextureId(); });
        drawToggle(transparentToggle.get(), transparentNotSpecifiedImg.get(),
                   [](StickerMaterial& m) { return m.Transparent(); });
        drawSlider(metallicSlider.get(), metallicNotSpecifiedImg.get(), [](StickerMaterial& m) { return m.Metallic(); });
        drawSlider(smoothSlider.get(), smoothNotSpecifiedImg.get(), [](StickerMaterial& m) { return m.Smoothness(); });
    }
    drawTexture(baseTexturePreview.get(), [](StickerMaterial& m) { return m.BaseTextureId(); });
    const engine::Color shared = SelectionColor();
    // Compared afresh because SelectionColor returns white both for a mix and for materials that
    // are all white, and only a mix may show the marker.
    const bool colorMixed =
        several && std::any_of(list.begin(), list.end(), [&](StickerMaterial* m) { return !SameColor(m->Color(), list.front()->Color()); });
    if (colorPreview) colorPreview->color = colorMixed ? engine::Color::white : shared;
    if (colorMixed) Show(colorNotSpecifiedImg, true);
}

// ---- the sliding panel ----

void StickerMaterialSetupUIController::Start() {
    if (bound_) return;
    bound_ = true;
    engine::Ref<StickerMaterialSetupUIController> self(this);
    if (minimizePanelBtn)
        minimizePanelBtn->onClick.Add([self] {
            if (self) self->Slide(false);
        });
    if (openClosePanelBtn) openClosePanelBtn->onClick.Add(this, &StickerMaterialSetupUIController::ToggleOpen);
}

void StickerMaterialSetupUIController::OpenPanel(StickerData* data) {
    if (panel) panel->SetActive(true);
    // Placed at the minimised position first, so that the slide starts there wherever the panel
    // was left last time.
    if (movingPanel) PanelMover::SetPanelPosition(*movingPanel, kMinimisedMin, kMinimisedMax);
    if (minimizePanelBtn) minimizePanelBtn->gameObject().SetActive(false);
    Slide(true);
    if (list) {
        list->Initialize(data);
        list->Fill();
    }
}

void StickerMaterialSetupUIController::ClosePanel() {
    // The slide is stopped before hiding, so that it does not go on moving a closed panel.
    StopRoutine(slide_);
    if (panel) panel->SetActive(false);
}

// Jumps to the open position without animation. A slide still running would pull the panel away
// again, so it is stopped first.
void StickerMaterialSetupUIController::ShowPanelOpened() {
    StopRoutine(slide_);
    if (movingPanel) PanelMover::SetPanelPosition(*movingPanel, kOpenedMin, kOpenedMax);
    if (minimizePanelBtn) minimizePanelBtn->gameObject().SetActive(true);
}

void StickerMaterialSetupUIController::ToggleOpen() {
    if (!movingPanel) return;
    // The tolerance absorbs float rounding in the anchors. A panel caught halfway through a slide
    // is not minimised by this test, so a click then closes it.
    const bool minimised = (movingPanel->anchorMin() - kMinimisedMin).magnitude() <= 1e-4f &&
                           (movingPanel->anchorMax() - kMinimisedMax).magnitude() <= 1e-4f;
    Slide(minimised);
}

void StickerMaterialSetupUIController::Slide(bool open) {
    // Only one slide may run at a time; two would set the anchors against each other.
    StopRoutine(slide_);
    if (minimizePanelBtn) minimizePanelBtn->gameObject().SetActive(open);
    // The button above follows the requested state even when no slide is started here.
    if (!movingPanel || !gameObject().activeInHierarchy()) return;
    // The span of the minimised panel: a slide either way takes panelOpenTime.
    const float range = (kMinimisedMax - kMinimisedMin).magnitude();
    slide_ = StartRoutine(open ? PanelMover::PanelAnimatedCor(movingPanel, kOpenedMin, kOpenedMax, range, panelOpenTime)
                               : PanelMover::PanelAnimatedCor(movingPanel, kMinimisedMin, kMinimisedMax, range,
                                                              panelOpenTime));
}

}  // namespace Sticker3D
