/*
 * Polls the input for the current frame and converts pixel positions for the camera and the
 * interface. Nothing is kept between calls.
 */
#include "arworld/screen_pointer.h"

#include "engine/core/application.h"
#include "engine/core/input.h"
#include "engine/gui/event_system.h"

namespace ARTracking {

PrimaryPointer PrimaryPointer::Current() {
    PrimaryPointer p;
    // While a finger is on the screen the mouse is not read at all.
    if (engine::Input::touchCount() > 0) {
        const engine::Touch t = engine::Input::GetTouch(0);
        p.down = t.phase == engine::TouchPhase::Began;
        // A cancelled touch counts as a release, so state that waits for one, such as the gizmo's
        // rotation block, still ends.
        p.up = t.phase == engine::TouchPhase::Ended || t.phase == engine::TouchPhase::Canceled;
        p.position = t.position;
        return p;
    }
    p.down = engine::Input::GetMouseButtonDown(0);
    p.up = engine::Input::GetMouseButtonUp(0);
    p.position = engine::Input::mousePosition();
    return p;
}

engine::Vector2 ScreenToViewport(engine::Vector2 s) {
    return {s.x / static_cast<float>(engine::Screen::width()), s.y / static_cast<float>(engine::Screen::height())};
}

engine::Ray ScreenRay(const engine::Camera& camera, engine::Vector2 screenPixels) {
    const engine::Vector2 v = ScreenToViewport(screenPixels);
    return camera.ViewportPointToRay({v.x, v.y, 0});
}

bool OverInterface(engine::Vector2 screenPixels) {
    // Without an event system no point counts as over the interface.
    auto* events = engine::EventSystem::current();
    return events && !events->RaycastAll(screenPixels).empty();
}

}  // namespace ARTracking
