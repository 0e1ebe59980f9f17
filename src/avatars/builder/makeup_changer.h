#pragma once
// A small makeup switcher: each MakeupChanger button raises `makeupChanged`, and every
// MakeupHeadController steps its mesh's "colorSampler" texture to the next of its textures.
// Also the makeup history, declared as the stack's record: nothing records into it.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"

namespace engine {
class Button;
class SkinnedMeshRenderer;
class Texture;
}  // namespace engine

namespace Velmorant::Avatars {

class MakeupChanger : public engine::Component {
public:
    static inline engine::StaticEvent<> makeupChanged;

    engine::Ref<engine::Button> button;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    std::string typeName() const override { return "MakeupChanger"; }

private:
    void Changed();
    bool bound_ = false;
};

class MakeupHeadController : public engine::Component {
public:
    engine::Ref<engine::SkinnedMeshRenderer> smr;
    std::vector<engine::Ref<engine::Texture>> textures;
    int currentTexture = 0;

    void Start() override;
    void OnDestroy() override;
    void Next();
    std::string typeName() const override { return "MakeupHeadController"; }

private:
    void Show();
    bool listening_ = false;
};

enum class HistoryActionType { none, newLayer, replaceLayer, color, order };

struct MakeupHistoryAction {
    HistoryActionType type = HistoryActionType::none;
    int layerIndex = -1;
};

struct MakeupHistory {
    std::vector<MakeupHistoryAction> actions;
    int currentStep = -1;
    int FindHistoryActionByType(HistoryActionType) const { return 0; }
};

}  // namespace Velmorant::Avatars
