/*
 * Passes `thisFameSMR` to whichever slider and panel the scene search finds. The reference has to
 * be set before `Start`, which hands it over once; `SpawnTweakers` reads it again at each call.
 */
#include "tools/authoring/tool_bs_slider_initializer.h"

#include "engine/core/game_object.h"
#include "tools/authoring/tool_face_bs_controller_slider.h"
#include "tools/authoring/tool_new_bs_tweek.h"

void TOOL_BSSliderInitializer::Start() {
    if (auto* slider = engine::GameObject::FindObjectOfType<TOOL_FaceBSControllerSlider>())
        slider->InitSlider(thisFameSMR.get());
}

void TOOL_BSSliderInitializer::SpawnTweakers() {
    if (auto* panel = engine::GameObject::FindObjectOfType<TOOL_NewBSTweek>()) panel->Init(thisFameSMR.get());
}
