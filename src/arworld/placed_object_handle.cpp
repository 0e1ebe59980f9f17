/*
 * Decides from a stored counter whether a showing blinks, and runs the blink as one routine
 * tracked by blink_. Blink replaces a running sequence, while Clicked and OnDisable stop it.
 */
#include "arworld/placed_object_handle.h"

#include "engine/core/clone_map.h"
#include "engine/core/transform.h"
#include "engine/data/prefs.h"

void PlacedObjectHandle::SetColor(bool normal) {
    if (!plane) return;
    if (auto* m = plane->material()) m->SetColor(normal ? normalC : blinkC);
}

void PlacedObjectHandle::OnEnable() {
    if (textMesh) textMesh->SetActive(false);
    SetColor(true);
    const char* key = TipKey();
    if (!engine::Prefs::HasKey(key)) {
        engine::Prefs::SetInt(key, 1);
        Blink();
        return;
    }
    const int shown = engine::Prefs::GetInt(key, 0);
    // The first showing stored 1 above; showings two to six raise the count from 1 to 6, and from
    // then on 6 < 6 fails and the handle stays still.
    if (shown < kBlinkShowings) {
        engine::Prefs::SetInt(key, shown + 1);
        Blink();
    }
}

// Colour and label may be left as they were in mid-blink; OnEnable resets both.
void PlacedObjectHandle::OnDisable() {
    if (blink_) StopRoutine(blink_);
    blink_ = {};
}

void PlacedObjectHandle::Blink() {
    if (blink_) StopRoutine(blink_);
    blink_ = StartRoutine(BlinkSequence());
}

void PlacedObjectHandle::Clicked() {
    if (blink_) StopRoutine(blink_);
    blink_ = {};
    SetColor(true);
    if (textMesh) textMesh->SetActive(false);
}

engine::Routine PlacedObjectHandle::BlinkSequence() {
    if (textMesh) textMesh->SetActive(true);
    co_await engine::WaitForSeconds(1);
    SetColor(false);
    co_await engine::WaitForSeconds(3);
    SetColor(true);
    co_await engine::WaitForSeconds(1);
    SetColor(false);
    co_await engine::WaitForSeconds(3);
    SetColor(true);
    if (textMesh) textMesh->SetActive(false);
    blink_ = {};
}

void PlacedObjectHandle::FollowBox() {
    if (!boundB) return;
    // The box's limits are measured anew before maxX and maxY are read, so the handle does not
    // follow an old size.
    boundB->Measure();
    transform().SetPosition({boundB->maxX, boundB->maxY, boundB->transform().position().z});
}

void PlacedObjectHandle::RemapHandle(const engine::CloneMap& map) {
    map.Remap(plane);
    map.Remap(boundB);
    map.Remap(textMesh);
}
