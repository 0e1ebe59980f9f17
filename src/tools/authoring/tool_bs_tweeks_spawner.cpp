/*
 * Rebuilds a container of slider rows whenever a group button is pressed. Each `Show...Group`
 * method passes its search texts to `BuildGroup`, which clears the container and makes a row for
 * each matching coefficient name. A row starts at the coefficient's current value and writes
 * changes straight back to it. Until `Initialize` has supplied the coefficients, a group button
 * only empties the container.
 */
#include "tools/authoring/tool_bs_tweeks_spawner.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "tools/authoring/tool_bs_tweeker.h"

void TOOL__BSTweeksSpawner::Start() {
    if (FaceMode) FaceMode->onClick.Add(this, &TOOL__BSTweeksSpawner::ShowFaceGroup);
    if (MouthMode) MouthMode->onClick.Add(this, &TOOL__BSTweeksSpawner::ShowMouthGroup);
    if (EyesMode) EyesMode->onClick.Add(this, &TOOL__BSTweeksSpawner::ShowEyesGroup);
    if (ShowTweeksBtn) ShowTweeksBtn->onClick.Add(this, &TOOL__BSTweeksSpawner::ToggleTweaks);
}

// Mirrors `Start`: each handler added there is removed here, so that no button calls into a
// destroyed spawner.
void TOOL__BSTweeksSpawner::OnDestroy() {
    if (FaceMode) FaceMode->onClick.Remove(this, &TOOL__BSTweeksSpawner::ShowFaceGroup);
    if (MouthMode) MouthMode->onClick.Remove(this, &TOOL__BSTweeksSpawner::ShowMouthGroup);
    if (EyesMode) EyesMode->onClick.Remove(this, &TOOL__BSTweeksSpawner::ShowEyesGroup);
    if (ShowTweeksBtn) ShowTweeksBtn->onClick.Remove(this, &TOOL__BSTweeksSpawner::ToggleTweaks);
}

void TOOL__BSTweeksSpawner::Initialize(platform::ar::ARFaceCoefficients* coefficients) {
    visualiser = coefficients;
    ShowMouthGroup();
}

void TOOL__BSTweeksSpawner::ShowFaceGroup() { BuildGroup({"cheec", "nose"}); }
void TOOL__BSTweeksSpawner::ShowMouthGroup() { BuildGroup({"mouth", "jaw", "tongue"}); }
void TOOL__BSTweeksSpawner::ShowEyesGroup() { BuildGroup({"eye", "brow"}); }

void TOOL__BSTweeksSpawner::ToggleTweaks() {
    if (TweaksHolder) TweaksHolder->SetActive(!TweaksHolder->activeSelf());
}

// Every child of `container` is destroyed first, so `rowTemplate` must not be one of them.
void TOOL__BSTweeksSpawner::BuildGroup(const std::vector<const char*>& texts) {
    if (!container) return;
    // Gone at once, so that the new rows are the only ones.
    for (int i = container->childCount() - 1; i >= 0; --i)
        engine::Object::DestroyImmediate(&container->GetChild(i)->gameObject());
    if (!visualiser || !rowTemplate) return;
    // The rows capture this reference rather than the spawner, and test it on each change, so they
    // depend on neither object staying alive.
    const engine::Ref<platform::ar::ARFaceCoefficients> coefficients = visualiser;
    for (const auto& name : platform::ar::ARFaceCoefficients::Names()) {
        bool kept = false;
        // A text may match anywhere in the name, and a name matching several texts still gets one
        // row.
        for (const char* text : texts) kept = kept || name.find(text) != std::string::npos;
        if (!kept) continue;
        engine::Log::Info(name);
        auto& row = engine::GameObject::Instantiate(*rowTemplate, container.get());
        row.SetActive(true);
        if (auto* tweeker = row.GetComponent<TOOL_BSTweeker>())
            tweeker->Init(name, visualiser->value(name), [coefficients](const std::string& n, float v) {
                if (coefficients) coefficients->Set(n, v);
            });
    }
}
