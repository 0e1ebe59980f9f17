/*
 * Maps makeup types to captions and folders, and searches the layer stack. Types enter as plain
 * numbers through MakeupTypeFromValue, whose range check lets the table be indexed without
 * another. Searches return -1 when nothing matches.
 */
#include "avatars/builder/makeup_layers.h"

namespace Velmorant::Avatars {

namespace {
struct TypeNames {
    const char* name;
    const char* folder;
};
// Rows are indexed by the type's value, so their order must follow the enum. Caption and folder
// can differ: "Full_Face" is shown as "Full Face" but read from "Full-Face Design".
constexpr TypeNames kTypes[MakeupLayer::kTypeCount] = {
    {"none", ""},
    {"Lips", "Lips"},
    {"Blush", "Blush"},
    {"Eyeliners", "Eyeliners"},
    {"Eyeshadows", "Eyeshadow"},
    {"Contouring", "Contouring"},
    {"Glitter", "Glitter"},
    {"Full_Face", "Full-Face Design"},
    {"Glow_In_The_Dark", "Glow-In-The-Dark"},
};
}  // namespace

std::string MakeupTypeCaption(MakeupLayerType type) {
    std::string caption = kTypes[static_cast<size_t>(type)].name;
    for (char& c : caption)
        if (c == '_') c = ' ';
    return caption;
}

const char* MakeupTypeFolder(MakeupLayerType type) { return kTypes[static_cast<size_t>(type)].folder; }

MakeupLayerType MakeupTypeFromValue(int64_t value) {
    // Zero, negative and too large values all become none.
    return value > 0 && value < MakeupLayer::kTypeCount ? static_cast<MakeupLayerType>(value)
                                                        : MakeupLayerType::none;
}

int LayerManager::LayersOfType(MakeupLayerType type) const {
    int count = 0;
    for (const MakeupLayer& layer : layers) count += layer.lType == type;
    return count;
}

int LayerManager::GetFirstIndexOfType(MakeupLayerType type) const {
    for (size_t i = 0; i < layers.size(); ++i)
        if (layers[i].lType == type) return static_cast<int>(i);
    return -1;
}

int LayerManager::GetLayerIndex(MakeupLayerType type, int64_t id) const {
    // Ids start at 0 within each type, so the id alone would match other types' layers.
    for (size_t i = 0; i < layers.size(); ++i)
        if (layers[i].lType == type && layers[i].entityId == id) return static_cast<int>(i);
    return -1;
}

MakeupLayer* LayerManager::CurrentLayer() {
    // The pointer goes stale once layers are added or removed.
    return currentLayer >= 0 && currentLayer < static_cast<int>(layers.size()) ? &layers[currentLayer] : nullptr;
}

}  // namespace Velmorant::Avatars
