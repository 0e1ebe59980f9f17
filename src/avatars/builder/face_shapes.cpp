/*
 * Writes presets, base forms and part shapes to the face as blendshape weights. The base form and
 * part setters first zero the blendshapes of the stored choice, then set the new ones and store
 * the id. A preset takes separate calls, one to clear and one to apply, and neither stores its id.
 * The undo methods read the configuration, so they must run while it still names the old choice.
 */
#include "avatars/builder/face_shapes.h"

#include <algorithm>

namespace Velmorant::Avatars {

namespace {
template <class List>
bool InList(const List& list, int64_t id) {
    return id >= 0 && id < static_cast<int64_t>(list.size());
}
}  // namespace

// Gives 2 for a morph preset, so both base form lists count. An id outside the presets gives -1,
// which matches no gender, so no base form weights are set or cleared.
int FaceShapes::GetGender() const {
    if (config_.presetIsMorph) return 2;
    if (!InList(options_.Presets, config_.preset)) return -1;
    return options_.Presets[static_cast<size_t>(config_.preset)].g;
}

void FaceShapes::SetAll(const std::vector<std::string>& names, const std::vector<float>& fractions) {
    const size_t n = std::min(names.size(), fractions.size());
    // The data holds fractions and the mesh takes percentages: 0.4 becomes 40.
    for (size_t i = 0; i < n; ++i) face_.SetBSValues(names[i], 100 * fractions[i]);
}

void FaceShapes::ClearAll(const std::vector<std::string>& names) {
    for (const std::string& name : names) face_.SetBSValues(name, 0);
}

void FaceShapes::UndoCurrentListPreset() {
    // A morph preset's id does not index Presets, so it is skipped here; its blendshapes are
    // cleared by FaceMorphs.
    if (config_.presetIsMorph || !InList(options_.Presets, config_.preset)) return;
    ClearAll(options_.Presets[static_cast<size_t>(config_.preset)].blendshapes);
}

void FaceShapes::ApplyPresetWeights(int64_t id) {
    if (!InList(options_.Presets, id)) return;
    const FacePartForms& preset = options_.Presets[static_cast<size_t>(id)];
    SetAll(preset.blendshapes, preset.values);
}

// The lists to clear follow the current preset's gender. This must therefore run before the preset
// changes: going from a male to a female preset first would leave the male weights on the face.
void FaceShapes::UndoCurrentOption() {
    if (config_.faceForm < 1 || !InList(options_.BaseForms, config_.faceForm)) return;
    const BaseForm& form = options_.BaseForms[static_cast<size_t>(config_.faceForm)];
    const int gender = GetGender();
    if (gender == 0 || gender == 2) ClearAll(form.blendshapes_male);
    if (gender == 1 || gender == 2) ClearAll(form.blendshapes_female);
}

void FaceShapes::SetFaceOption(int64_t id) {
    // Clearing comes before setting, since the old and new forms may share blendshapes and a later
    // clear would zero the new weights.
    UndoCurrentOption();
    if (id >= 1 && InList(options_.BaseForms, id)) {
        const BaseForm& form = options_.BaseForms[static_cast<size_t>(id)];
        const int gender = GetGender();
        if (gender == 0) {
            SetAll(form.blendshapes_male, form.values_male);
        } else if (gender == 1) {
            SetAll(form.blendshapes_female, form.values_female);
        } else if (gender == 2) {
            // For both genders the two lists are averaged by name. A blendshape at 0.8 for male
            // and 0.4 for female gets 0.4 + 0.2 = 0.6, set as 60; one found only in the male list
            // at 0.8 gets 40. The sums are built first because setting the lists in turn would let
            // the second overwrite shared names.
            std::vector<std::string> names;
            std::vector<float> values;
            for (size_t i = 0; i < form.blendshapes_male.size(); ++i) {
                names.push_back(form.blendshapes_male[i]);
                values.push_back(form.values_male[i] / 2);
            }
            for (size_t i = 0; i < form.blendshapes_female.size(); ++i) {
                auto it = std::find(names.begin(), names.end(), form.blendshapes_female[i]);
                if (it != names.end()) {
                    values[static_cast<size_t>(it - names.begin())] += form.values_female[i] / 2;
                } else {
                    names.push_back(form.blendshapes_female[i]);
                    values.push_back(form.values_female[i] / 2);
                }
            }
            SetAll(names, values);
        }
    }
    // Stored even for 0 or an id outside the list; the next undo then has nothing to clear.
    config_.faceForm = id;
}

void FaceShapes::UndoCurrentPartOption(FacePart part) {
    const int64_t* field = config_.OptionField(part);
    if (!field) return;
    if (const FacePartForms* shape = options_.GetFacePartForm(part, *field)) ClearAll(shape->blendshapes);
}

void FaceShapes::SetFacePartOption(int64_t id, FacePart part) {
    UndoCurrentPartOption(part);
    if (const FacePartForms* shape = options_.GetFacePartForm(part, id)) SetAll(shape->blendshapes, shape->values);
    // Only these four parts have shapes to look up, and each has a field, so the pointer is not
    // null. An id outside the list is stored too, with the part left cleared.
    if (part == FacePart::Eyes || part == FacePart::Nose || part == FacePart::Ears || part == FacePart::Lips)
        *config_.OptionField(part) = id;
}

}  // namespace Velmorant::Avatars
