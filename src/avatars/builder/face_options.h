#pragma once
// "FaceOptions.json" (Avatars in the streaming assets): every face choice of the head builder as
// data. Presets, base forms by gender, part shapes, the fine-tuning sliders and blendshape groups;
// an entry's position in its list is its id, weights are fractions (set on meshes times 100).
//
// Read with the plain binder: names are case-sensitive, missing members keep their defaults (a
// preset without "g" reads -1). Bad data is made harmless when read: parallel lists that differ in
// length are kept pairwise to the shorter, missing slider limits read 0.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "avatars/builder/face_parts.h"
#include "engine/core/component.h"
#include "engine/data/json_fields.h"
#include "engine/math/color.h"

namespace Velmorant::Avatars {

// A preset, or the shape of one face part.
struct FacePartForms {
    std::string name;
    std::vector<std::string> blendshapes;
    std::vector<float> values;
    int32_t g = -1;  // a preset's gender: 0 male, 1 female, 2 both
    std::string baseColor;       // skin, "RRGGBB"
    std::string secondaryColor;  // lips, "RRGGBB"
    ENGINE_FIELDS(FacePartForms, name, blendshapes, values, g, baseColor, secondaryColor)
};

// A base face form; id 0 is the neutral form.
struct BaseForm {
    std::string name;
    std::vector<std::string> blendshapes_male;
    std::vector<float> values_male;
    std::vector<std::string> blendshapes_female;
    std::vector<float> values_female;
    ENGINE_FIELDS(BaseForm, name, blendshapes_male, values_male, blendshapes_female, values_female)
};

// One fine-tuning slider: type 0 a set of any size, type 1 a pair of opposite blendshapes.
struct FacePartFormsAdvanced {
    int32_t type = 0;
    std::string name;
    std::vector<std::string> blendshapes;
    std::vector<float> min_values;
    std::vector<float> max_values;
    ENGINE_FIELDS(FacePartFormsAdvanced, type, name, blendshapes, min_values, max_values)
};

struct GroupRules {
    std::vector<std::string> groupBsNames;
    int32_t type = 0;
    float limit = 0;
    ENGINE_FIELDS(GroupRules, groupBsNames, type, limit)
};

struct FaceOptions {
    std::vector<FacePartForms> Presets;
    std::vector<BaseForm> BaseForms;
    std::vector<FacePartFormsAdvanced> BaseFormsAdvanced;
    std::vector<FacePartForms> LipsForms;
    std::vector<FacePartFormsAdvanced> LipsFormsAdvanced;
    std::vector<FacePartForms> EyesForms;
    std::vector<FacePartFormsAdvanced> EyesFormsAdvanced;
    std::vector<FacePartForms> EyebrowsForms;
    std::vector<FacePartFormsAdvanced> EyebrowsFormsAdvanced;
    std::vector<FacePartForms> NoseForms;
    std::vector<FacePartFormsAdvanced> NoseFormsAdvanced;
    std::vector<FacePartForms> EarsForms;
    std::vector<FacePartFormsAdvanced> EarsFormsAdvanced;
    std::vector<GroupRules> Groups;
    ENGINE_FIELDS(FaceOptions, Presets, BaseForms, BaseFormsAdvanced, LipsForms, LipsFormsAdvanced, EyesForms,
                  EyesFormsAdvanced, EyebrowsForms, EyebrowsFormsAdvanced, NoseForms, NoseFormsAdvanced, EarsForms,
                  EarsFormsAdvanced, Groups)

    static constexpr const char* kFileName = "FaceOptions.json";

    // The first entry with exactly that name.
    const FacePartForms* GetPresetByName(std::string_view name) const;
    const BaseForm* GetFaceFormByName(std::string_view name) const;
    // Skin then lips. Fixed colours for a morph preset; else the preset's colours, transparent
    // black for a text that does not parse and for an id outside the list.
    std::pair<engine::Color, engine::Color> GetPresetColors(int64_t presetId, bool presetIsMorph) const;
    // The groups holding the blendshape, in file order.
    std::vector<const GroupRules*> GetGroupsByBsName(std::string_view name) const;
    // The shape `id` of eyes, nose, ears or lips; none for any other part or an id outside the list.
    const FacePartForms* GetFacePartForm(FacePart part, int64_t id) const;
    // The sliders of a part (face to lips); empty for any other.
    const std::vector<FacePartFormsAdvanced>& AdvancedForms(FacePart part) const;
    // Parallel lists cut to the shorter, slider limits padded with 0 to the blendshapes.
    void Normalize();
};

// Reads the configuration when its scene object is created and keeps it for the run.
class ConfigLoader : public engine::Component {
public:
    static constexpr uintmax_t kMostFileBytes = 8u << 20;

    void Awake() override { LoadConfig(); }
    std::string typeName() const override { return "ConfigLoader"; }

    // Reads "Avatars/FaceOptions.json" of the streaming assets into currentConfig(); a missing or
    // unreadable file is logged and leaves every list empty.
    static void LoadConfig();
    // The file at `path`; nullopt with `error` for a missing file or text that is not the format.
    static std::optional<FaceOptions> Read(const std::filesystem::path& path, std::string* error);
    static const FaceOptions& currentConfig();
    static void SetCurrentConfig(FaceOptions options);
};

}  // namespace Velmorant::Avatars
