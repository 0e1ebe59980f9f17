/*
 * Sends kPalette to the filter's material once at start, using the FilterController on its own
 * object when none is assigned.
 */
#include "capture/filters/filter_game_boy_params.h"

#include "capture/filters/filter_controller.h"
#include "engine/core/game_object.h"
#include "engine/gfx/material.h"

void FilterGameBoyParams::Start() {
    if (!filterController) filterController = gameObject().GetComponent<FilterController>();
    if (filterController && filterController->filerMat) filterController->filerMat->SetVectorArray("_Palette", kPalette);
}
