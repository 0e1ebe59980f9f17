#include "app/scenes/head_shapes.h"

#include <algorithm>

namespace app::scenes {
namespace av = Velmorant::Avatars;

av::MorphTable HeadMorphTable() {
    av::MorphTable morphs;
    for (int m = 0; m < 9; ++m) {
        morphs.morphNmaes.push_back("Morph " + std::to_string(m + 1));
        morphs.morphBS.push_back("morph_" + std::to_string(m + 1));
        morphs.morphBSEyes.push_back("");
        morphs.morphBSEyelashes.push_back("");
    }
    return morphs;
}

std::vector<std::string> HeadShapeNames(const av::FaceOptions& options, const av::MorphTable& morphs) {
    std::vector<std::string> names;
    auto add = [&](const std::string& n) {
        if (!n.empty() && std::find(names.begin(), names.end(), n) == names.end()) names.push_back(n);
    };
    auto forms = [&](const auto& list) {
        for (const auto& f : list)
            for (const auto& n : f.blendshapes) add(n);
    };
    forms(options.Presets);
    for (const auto& b : options.BaseForms) {
        for (const auto& n : b.blendshapes_male) add(n);
        for (const auto& n : b.blendshapes_female) add(n);
    }
    for (auto* list : {&options.EyesForms, &options.EyebrowsForms, &options.NoseForms, &options.EarsForms,
                       &options.LipsForms})
        forms(*list);
    for (auto* list : {&options.BaseFormsAdvanced, &options.EyesFormsAdvanced, &options.EyebrowsFormsAdvanced,
                       &options.NoseFormsAdvanced, &options.EarsFormsAdvanced, &options.LipsFormsAdvanced})
        forms(*list);
    for (const auto& n : morphs.morphBS) add(n);
    add("shape_ears_no_ears");
    return names;
}

}  // namespace app::scenes
