/*
 * Loads the face choices from JSON, repairs their parallel lists and answers lookups by name, id
 * or part. Read checks the file size, parses the text and normalizes the result; LoadConfig stores
 * that as the current configuration, or an empty one on failure. SetCurrentConfig normalizes too,
 * so a stored configuration has lists whose lengths agree. Lookups return pointers or references
 * into those lists rather than copies.
 */
#include "avatars/builder/face_options.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/per_run.h"
#include "engine/data/files.h"
#include "engine/data/json.h"
#include "engine/data/paths.h"

namespace Velmorant::Avatars {
namespace fs = std::filesystem;

namespace {

// The one configuration shared through ConfigLoader's static methods. Loading or setting replaces
// its content, so pointers taken into its lists must not be kept across either call.
engine::PerRun<FaceOptions> current;

// Five names with three values leave three of each; the unpaired names are dropped instead of
// getting a made-up weight.
template <class A, class B>
void CutToShorter(std::vector<A>& a, std::vector<B>& b) {
    const size_t n = std::min(a.size(), b.size());
    a.resize(n);
    b.resize(n);
}

void Normalize(FacePartForms& f) { CutToShorter(f.blendshapes, f.values); }

// Here the blendshape list sets the length: three blendshapes with one minimum get two zeros
// added, and surplus limits are cut.
void Normalize(FacePartFormsAdvanced& f) {
    f.min_values.resize(f.blendshapes.size(), 0.0f);
    f.max_values.resize(f.blendshapes.size(), 0.0f);
}

template <class T>
void NormalizeAll(std::vector<T>& list) {
    for (T& entry : list) Normalize(entry);
}

// The data holds the digits without a hash sign, so it is added before parsing. Text that fails to
// parse gives zero alpha, which tells it apart from opaque black.
engine::Color ParsedOrClear(const std::string& hex) {
    return engine::Color::FromHex("#" + hex).value_or(engine::Color{0, 0, 0, 0});
}

}  // namespace

// Code that walks blendshapes and values by one index relies on this having run, such as the
// mixing of male and female base forms, which does not check the value lists itself.
void FaceOptions::Normalize() {
    for (auto* list : {&Presets, &LipsForms, &EyesForms, &EyebrowsForms, &NoseForms, &EarsForms}) NormalizeAll(*list);
    for (auto* list : {&BaseFormsAdvanced, &LipsFormsAdvanced, &EyesFormsAdvanced, &EyebrowsFormsAdvanced,
                       &NoseFormsAdvanced, &EarsFormsAdvanced})
        NormalizeAll(*list);
    for (BaseForm& form : BaseForms) {
        CutToShorter(form.blendshapes_male, form.values_male);
        CutToShorter(form.blendshapes_female, form.values_female);
    }
}

// The pointer leads into Presets and holds only while that list is unchanged; null means no entry
// has the name.
const FacePartForms* FaceOptions::GetPresetByName(std::string_view name) const {
    auto it = std::find_if(Presets.begin(), Presets.end(), [&](const FacePartForms& p) { return p.name == name; });
    return it == Presets.end() ? nullptr : &*it;
}

const BaseForm* FaceOptions::GetFaceFormByName(std::string_view name) const {
    auto it = std::find_if(BaseForms.begin(), BaseForms.end(), [&](const BaseForm& f) { return f.name == name; });
    return it == BaseForms.end() ? nullptr : &*it;
}

std::pair<engine::Color, engine::Color> FaceOptions::GetPresetColors(int64_t presetId, bool presetIsMorph) const {
    // This test comes first because a morph preset's id counts in the morph table, and could
    // otherwise pick the colours of an unrelated entry in Presets.
    if (presetIsMorph) return {ParsedOrClear("F7BB92"), ParsedOrClear("FFAA9D")};
    if (presetId < 0 || presetId >= static_cast<int64_t>(Presets.size()))
        return {engine::Color{0, 0, 0, 0}, engine::Color{0, 0, 0, 0}};
    const FacePartForms& preset = Presets[static_cast<size_t>(presetId)];
    return {ParsedOrClear(preset.baseColor), ParsedOrClear(preset.secondaryColor)};
}

// A group is added once even if it lists the name twice. The pointers lead into Groups, and an
// unknown name gives an empty result.
std::vector<const GroupRules*> FaceOptions::GetGroupsByBsName(std::string_view name) const {
    std::vector<const GroupRules*> out;
    for (const GroupRules& group : Groups)
        if (std::find(group.groupBsNames.begin(), group.groupBsNames.end(), name) != group.groupBsNames.end())
            out.push_back(&group);
    return out;
}

const FacePartForms* FaceOptions::GetFacePartForm(FacePart part, int64_t id) const {
    const std::vector<FacePartForms>* list = nullptr;
    switch (part) {
        case FacePart::Eyes: list = &EyesForms; break;
        case FacePart::Nose: list = &NoseForms; break;
        case FacePart::Ears: list = &EarsForms; break;
        case FacePart::Lips: list = &LipsForms; break;
        default: return nullptr;
    }
    // Ids can be negative or out of range, so both ends are checked before the cast to an unsigned
    // index.
    if (id < 0 || id >= static_cast<int64_t>(list->size())) return nullptr;
    return &(*list)[static_cast<size_t>(id)];
}

const std::vector<FacePartFormsAdvanced>& FaceOptions::AdvancedForms(FacePart part) const {
    // Static, so the reference returned for a part without sliders outlives the call.
    static const std::vector<FacePartFormsAdvanced> kNone;
    switch (part) {
        case FacePart::Face: return BaseFormsAdvanced;
        case FacePart::Eyes: return EyesFormsAdvanced;
        case FacePart::Eyebrows: return EyebrowsFormsAdvanced;
        case FacePart::Nose: return NoseFormsAdvanced;
        case FacePart::Ears: return EarsFormsAdvanced;
        case FacePart::Lips: return LipsFormsAdvanced;
        default: return kNone;
    }
}

// `error` must not be null: the failure paths write through it without a check.
std::optional<FaceOptions> ConfigLoader::Read(const fs::path& path, std::string* error) {
    // The error code overload reports a missing file as a failure to return instead of throwing.
    std::error_code ec;
    const uintmax_t size = fs::file_size(path, ec);
    if (ec) {
        *error = "cannot read '" + path.string() + "': " + ec.message();
        return std::nullopt;
    }
    // The size is checked before reading, so an oversized file is never loaded into memory. The
    // limit is 8 << 20, or 8388608 bytes; a file of exactly that size passes.
    if (size > kMostFileBytes) {
        *error = "'" + path.string() + "' is larger than " + std::to_string(kMostFileBytes) + " bytes";
        return std::nullopt;
    }
    auto text = engine::files::ReadTextFile(path, error);
    if (!text) return std::nullopt;
    std::string why;
    auto options = engine::json::FromJson<FaceOptions>(*text, &why);
    if (!options) {
        *error = "'" + path.string() + "' is not a face options file: " + why;
        return std::nullopt;
    }
    options->Normalize();
    return options;
}

void ConfigLoader::LoadConfig() {
    std::string error;
    auto options = Read(engine::Paths::streamingAssetsPath() / "Avatars" / FaceOptions::kFileName, &error);
    if (!options) {
        engine::Log::Error("face options: " + error);
        // A failed load also drops the configuration held before, so old choices do not linger
        // beside the logged error.
        current.get() = {};
        return;
    }
    current.get() = std::move(*options);
    engine::Log::Info("face options: " + std::to_string(current->EarsForms.size()) + " ear forms");
}

const FaceOptions& ConfigLoader::currentConfig() { return current.get(); }

// Taken by value so the lists can be repaired and then moved in, leaving the caller's own object
// unrepaired if it passed a copy.
void ConfigLoader::SetCurrentConfig(FaceOptions options) {
    options.Normalize();
    current.get() = std::move(options);
}

}  // namespace Velmorant::Avatars
