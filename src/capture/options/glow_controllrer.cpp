/*
 * Passes the switch to the bloom component, then picks the sprite from that component's own flag,
 * so the button follows the real state; without a bloom component it shows Inactive.
 */
#include "capture/options/glow_controllrer.h"

void glowControllrer::toggleGlow() {
    if (fmb) fmb->toggleBloom();
    setState();
}

void glowControllrer::TurnGlow(bool on) {
    if (fmb) fmb->turnBloom(on);
    setState();
}

void glowControllrer::setState() {
    if (!bg) return;
    const bool on = fmb && fmb->isBloomMode;
    bg->SetSprite((on ? Active : Inactive).get());
}
