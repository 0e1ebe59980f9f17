/*
 * Works out each canvas's state afresh from the panels found, so a canvas shared by two panels
 * stays off until both have gone.
 */
#include "ui/layout/replaces_controls.h"

#include "engine/core/game_object.h"

void ReplacesControls::Apply(const ReplacesControls* leaving) {
    const auto panels = engine::GameObject::FindObjectsOfType<ReplacesControls>();
    for (const auto& canvas : replaced) {
        if (!canvas) continue;
        bool taken = false;
        for (const ReplacesControls* panel : panels) {
            // Skipped explicitly, so the result does not depend on whether a panel being disabled
            // still reads as active.
            if (panel == leaving) continue;
            for (const auto& other : panel->replaced)
                if (other.get() == canvas.get() && panel->isActiveAndEnabled()) taken = true;
        }
        canvas->SetEnabled(!taken);
    }
}
