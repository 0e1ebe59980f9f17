/*
 * Holds the morph names as one table and turns it, together with the face options, into the
 * blendshape lists of the face, eyes and eyelashes. The order of those lists follows the order of
 * the calls below, and a repeated name keeps its first place.
 */
#include "app/scenes/head_shapes.h"

#include <algorithm>

namespace app::scenes {
namespace av = Velmorant::Avatars;

namespace {
struct MorphRow {
    const char* name;
    const char* face;
    const char* eyes;
    const char* eyelashes;
};

// Row order is the morph's index in each list of the table, so inserting or moving a row renumbers
// the morphs after it.
constexpr MorphRow kMorphs[] = {
    {"Alien", "morph_alien", "morph_alien_eyes", "morph_alien_eyelashes"},
    {"Elf", "morph_elf", "", ""},
    {"Orc", "morph_orc", "", ""},
    {"Goblin", "morph_goblin", "morph_goblin_eyes", ""},
    {"Cyborg", "morph_cyborg", "", ""},
    {"Vampire", "morph_vampire", "morph_vampire_eyes", ""},
    {"Zombie", "morph_zombie", "morph_zombie_eyes", "morph_zombie_eyelashes"},
    {"Baby", "morph_baby", "morph_baby_eyes", "morph_baby_eyelashes"},
    {"Elder", "morph_elder", "", "morph_elder_eyelashes"},
};
}  // namespace

// The four lists run parallel: index 3 is Goblin in all of them. Empty names are appended too,
// since skipping one would shift the later morphs.
av::MorphTable HeadMorphTable() {
    av::MorphTable morphs;
    for (const MorphRow& row : kMorphs) {
        morphs.morphNmaes.emplace_back(row.name);
        morphs.morphBS.emplace_back(row.face);
        morphs.morphBSEyes.emplace_back(row.eyes);
        morphs.morphBSEyelashes.emplace_back(row.eyelashes);
    }
    return morphs;
}

av::HeadShapeLists HeadShapeNames(const av::FaceOptions& options, const av::MorphTable& morphs) {
    av::HeadShapeLists lists;
    // Drops empty names and duplicates, so the results, unlike the morph table, can't be indexed
    // by morph.
    auto addTo = [](std::vector<std::string>& names, const std::string& n) {
        if (!n.empty() && std::find(names.begin(), names.end(), n) == names.end()) names.push_back(n);
    };
    auto add = [&](const std::string& n) { addTo(lists.face, n); };
    auto forms = [&](const auto& list) {
        for (const auto& f : list)
            for (const auto& n : f.blendshapes) add(n);
    };
    forms(options.Presets);
    // Base forms keep separate male and female lists, so they can't go through `forms`; both are
    // added, whichever the head uses.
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
    for (const auto& n : morphs.morphBSEyes) addTo(lists.eyes, n);
    for (const auto& n : morphs.morphBSEyelashes) addTo(lists.eyelashes, n);
    return lists;
}

}  // namespace app::scenes
