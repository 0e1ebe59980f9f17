#pragma once
// The makeup layer stack: layers in stacking order (first at the bottom), each an option of a
// makeup type with its own colours and material values, with a per-type limit on how many the
// stack may hold. `currentLayer` is the layer the colour panel edits (-1 when none).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "ui/colours/makeup_layer_parameters.h"

namespace Velmorant::Avatars {

struct MakeupLayer {
    enum class MakeupLayerType {
        none = 0,
        Lips = 1,
        Blush = 2,
        Eyeliners = 3,
        Eyeshadows = 4,
        Contouring = 5,
        Glitter = 6,
        Full_Face = 7,
        Glow_In_The_Dark = 8
    };
    static constexpr int kTypeCount = 9;

    int64_t entityId = 0;  // the option's index in its type
    MakeupLayerType lType = MakeupLayerType::none;
    MakeupLayerParameters parameters;

    void Clear() { parameters.Clear(); }
};

using MakeupLayerType = MakeupLayer::MakeupLayerType;

// The type's name as the type list shows it ("Full Face"), and the folder of its options under
// the makeup folder ("" for none: the makeup folder itself).
std::string MakeupTypeCaption(MakeupLayerType type);
const char* MakeupTypeFolder(MakeupLayerType type);
// A type from its value; none for anything outside 0..8.
MakeupLayerType MakeupTypeFromValue(int64_t value);

class LayerManager {
public:
    static constexpr std::array<int, MakeupLayer::kTypeCount> LayerLimits{0, 1, 1, 2, 2, 1, 2, 3, 3};

    std::vector<MakeupLayer> layers;
    int currentLayer = -1;

    static int LimitOf(MakeupLayerType type) { return LayerLimits[static_cast<size_t>(type)]; }
    int LayersOfType(MakeupLayerType type) const;
    bool CanAddLayer(MakeupLayerType type) const { return LayersOfType(type) < LimitOf(type); }
    bool CanReplaceLayer(MakeupLayerType type) const { return LimitOf(type) == 1; }
    int GetFirstIndexOfType(MakeupLayerType type) const;
    int GetLayerIndex(MakeupLayerType type, int64_t id) const;
    MakeupLayer* CurrentLayer();
};

}  // namespace Velmorant::Avatars
