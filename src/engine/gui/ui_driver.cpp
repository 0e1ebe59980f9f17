/*
 * Plays the user for scripts by finding widgets by path and turning taps, presses and gestures
 * into touches for Input. A request is checked first, then its first touches go straight to Input
 * and later ones wait in a per-run queue. A hook on the engine's input phase hands over one queued
 * set per frame, or repeats a held finger when the queue is empty. The overloads that take an
 * engine also step the frames the touches need. Click and SetSlider bypass touches and act on the
 * component directly.
 */
#include "engine/gui/ui_driver.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/per_run.h"
#include "engine/core/scene.h"
#include "engine/gui/event_interfaces.h"
#include "engine/gui/event_system.h"
#include "engine/gui/execute_events.h"
#include "engine/gui/rect_transform.h"
#include "engine/gui/selectable.h"
#include "engine/gui/slider.h"

namespace engine {
namespace {
// TouchPoint and FreeAt refuse a new touch while queued has entries or held is set. Each entry of
// queued holds the touches of all fingers for one frame.
struct TapState {
    std::vector<std::vector<Touch>> queued;  // touches for the frames after the next one
    std::optional<Touch> held;               // a pressed finger, reported stationary each frame
    bool hooked = false;
};
PerRun<TapState> taps;

// Empty parts are dropped, so "/Canvas//OK" gives Canvas and OK. The parts are views into path and
// must not outlive it.
std::vector<std::string_view> Split(std::string_view path) {
    std::vector<std::string_view> parts;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        if (!part.empty()) parts.push_back(part);
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return parts;
}

// Depth-first search in which index is the part that go must match, so it must be below
// parts.size(). A branch that fails lower down returns null and the next sibling is tried, so of
// two objects named Panel the one that holds the rest of the path is found.
GameObject* Match(GameObject& go, const std::vector<std::string_view>& parts, size_t index) {
    if (go.name() != parts[index]) return nullptr;
    if (index + 1 == parts.size()) return &go;
    for (Transform* child : go.transform().children())
        if (GameObject* found = Match(child->gameObject(), parts, index + 1)) return found;
    return nullptr;
}

// The object at path, active with a rectangle on screen, and its centre; logs otherwise.
std::optional<Vector2> TargetPoint(std::string_view what, std::string_view path, GameObject*& out) {
    out = UiDriver::Find(path);
    std::string prefix = "UiDriver." + std::string(what) + " '" + std::string(path) + "': ";
    if (!out) {
        Log::Error(prefix + "no such object");
        return std::nullopt;
    }
    if (!out->activeInHierarchy()) {
        Log::Error(prefix + "the object is inactive");
        return std::nullopt;
    }
    auto* rt = AsRectTransform(out->transform());
    if (!rt) {
        Log::Error(prefix + "not an interface object (no RectTransform)");
        return std::nullopt;
    }
    return rt->ScreenRect().center();
}

void Hook() {
    TapState& s = taps.get();
    if (s.hooked) return;
    Engine* engine = Engine::Current();
    // hooked stays false without an engine, so a later call can still install the hook.
    if (!engine) return;
    s.hooked = true;
    // After each frame's input is taken, hand the next queued touches to the following frame.
    engine->AddPhaseHook(FramePhase::Input, [] {
        TapState& state = taps.get();
        // Queued touches go first. With none left, a held finger is reported again so that it
        // stays down from frame to frame.
        if (state.queued.empty()) {
            if (state.held) Input::SetTouches({*state.held});
            return;
        }
        Input::SetTouches(std::move(state.queued.front()));
        state.queued.erase(state.queued.begin());
    });
}

void InjectTap(Vector2 point) {
    Hook();
    Touch down;
    down.fingerId = UiDriver::kFingerId;
    down.position = point;
    down.phase = TouchPhase::Began;
    Touch up = down;
    up.phase = TouchPhase::Ended;
    // The down touch bypasses the queue so that the next frame sees it; the hook then supplies the
    // up touch for the frame after.
    Input::SetTouches({down});
    taps->queued.push_back({up});
}
}  // namespace

GameObject* UiDriver::Find(std::string_view path) {
    auto parts = Split(path);
    // Match reads parts[0], so an empty path or one of slashes alone must stop here.
    if (parts.empty()) return nullptr;
    for (Scene* scene : SceneManager::AllScenes())
        for (GameObject* root : scene->GetRootGameObjects())
            if (GameObject* found = Match(*root, parts, 0)) return found;
    return nullptr;
}

// Where a finger put on the widget at path lands, when nothing else is under way; logs otherwise.
static std::optional<Vector2> TouchPoint(std::string_view what, std::string_view path) {
    std::string prefix = "UiDriver." + std::string(what) + " '" + std::string(path) + "': ";
    if (!Engine::Current()) {
        Log::Error(prefix + "no engine runs");
        return std::nullopt;
    }
    if (!taps->queued.empty() || taps->held) {
        Log::Error(prefix + "the previous touch has not finished (a tap takes two frames)");
        return std::nullopt;
    }
    GameObject* target = nullptr;
    auto point = TargetPoint(what, path, target);
    if (!point) return std::nullopt;
    Vector2 p = *point;
    // The far edges are exclusive: on a screen 800 wide, x 799.5 passes and 800 does not.
    if (p.x < 0 || p.y < 0 || p.x >= static_cast<float>(Screen::width()) ||
        p.y >= static_cast<float>(Screen::height())) {
        Log::Error(prefix + "the centre (" + std::to_string(p.x) + ", " + std::to_string(p.y) +
                   ") is off the screen");
        return std::nullopt;
    }
    // Say where the finger lands when it is not the widget; the touch goes ahead regardless.
    EventSystem* es = EventSystem::current();
    if (!es) {
        Log::Warning(prefix + "no event system; the touch reaches no widget");
    } else {
        auto hits = es->RaycastAll(p);
        GameObject* top = hits.empty() ? nullptr : hits.front().gameObject.get();
        // A hit below the target in the hierarchy counts as the widget, as with a label inside a
        // button.
        if (!top || !top->transform().IsChildOf(target->transform()))
            Log::Warning(prefix + "the touch lands on " +
                         (top ? "'" + top->name() + "'" : std::string("nothing")));
    }
    return p;
}

bool UiDriver::Tap(std::string_view path) {
    auto p = TouchPoint("Tap", path);
    if (!p) return false;
    InjectTap(*p);
    return true;
}

bool UiDriver::Press(std::string_view path) {
    auto p = TouchPoint("Press", path);
    if (!p) return false;
    Hook();
    Touch down;
    down.fingerId = kFingerId;
    down.position = *p;
    down.phase = TouchPhase::Began;
    Input::SetTouches({down});
    Touch held = down;
    held.phase = TouchPhase::Stationary;
    taps->held = held;
    return true;
}

bool UiDriver::Release() {
    if (!taps->held) {
        Log::Error("UiDriver.Release: no finger is pressed");
        return false;
    }
    Touch up = *taps->held;
    up.phase = TouchPhase::Ended;
    // Cleared along with the lift, or the hook would go on reporting the finger as stationary
    // after it has gone up.
    taps->held.reset();
    Input::SetTouches({up});
    return true;
}

bool UiDriver::isPressing() { return taps->held.has_value(); }

namespace {
// Where each finger is after step i of n; the fingers go down at step 0 and are lifted at step n.
using FingerPath = std::function<Vector2(int finger, float t)>;

// The lower bound matters to QueueAt, which divides by frames.
bool FramesInRange(std::string_view what, int frames) {
    if (frames >= 1 && frames <= 600) return true;
    Log::Error("UiDriver." + std::string(what) + ": frames must be 1 to 600, not " + std::to_string(frames));
    return false;
}

// Nothing under way, an engine running, and every point on the screen; logs otherwise.
bool FreeAt(std::string_view what, std::initializer_list<Vector2> points) {
    std::string prefix = "UiDriver." + std::string(what) + ": ";
    if (!Engine::Current()) {
        Log::Error(prefix + "no engine runs");
        return false;
    }
    if (!taps->queued.empty() || taps->held) {
        Log::Error(prefix + "the previous touch has not finished");
        return false;
    }
    // Written as a negated range test so that NaN, which fails these comparisons, is refused too.
    for (Vector2 p : points)
        if (!(p.x >= 0 && p.y >= 0 && p.x < static_cast<float>(Screen::width()) &&
              p.y < static_cast<float>(Screen::height()))) {
            Log::Error(prefix + "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ") is off the screen");
            return false;
        }
    return true;
}

// The function at gives each finger's offset from centre for t from 0 to 1, not a screen position.
// The Began set goes out at once, then the Moved sets and one Ended set are queued: 10 frames make
// 12 sets. Callers must have checked frames and that no touch is under way.
void QueueAt(Vector2 centre, int fingers, int frames, const FingerPath& at) {
    Hook();
    auto touches = [&](int step, TouchPhase phase) {
        std::vector<Touch> out;
        for (int f = 0; f < fingers; ++f) {
            Touch t;
            t.fingerId = UiDriver::kFingerId + f;
            t.phase = phase;
            // A drag of 100 pixels over 10 frames gives offsets 0, 10, 20 and so on, each Moved
            // touch with a delta of 10.
            t.position = centre + at(f, static_cast<float>(step) / static_cast<float>(frames));
            if (phase == TouchPhase::Moved)
                t.deltaPosition = t.position - (centre + at(f, static_cast<float>(step - 1) / static_cast<float>(frames)));
            out.push_back(t);
        }
        return out;
    };
    Input::SetTouches(touches(0, TouchPhase::Began));
    for (int step = 1; step <= frames; ++step) taps->queued.push_back(touches(step, TouchPhase::Moved));
    taps->queued.push_back(touches(frames, TouchPhase::Ended));
}

bool QueueGesture(std::string_view what, std::string_view path, int fingers, int frames, const FingerPath& at) {
    if (!FramesInRange(what, frames)) return false;
    auto centre = TouchPoint(what, path);
    if (!centre) return false;
    QueueAt(*centre, fingers, frames, at);
    return true;
}

Vector2 PairApart(int finger, float distance) {
    const float half = distance / 2;
    return {finger == 0 ? -half : half, 0};
}

// The upper finger `radius` above the centre turned clockwise by `degrees`, the lower opposite.
Vector2 PairTurned(int finger, float radius, float degrees) {
    // Clockwise on a screen whose y grows upward is a negative mathematical angle.
    float a = (90.0f - degrees) * 3.14159265358979f / 180.0f;
    // With radius 100, 0 degrees gives (0, 100) and 90 degrees gives (100, 0), up to rounding.
    // Finger 1 gets the negated point, so the pair stays centred.
    Vector2 top{radius * std::cos(a), radius * std::sin(a)};
    return finger == 0 ? top : top * -1.0f;
}

// The gesture call that yields queued has already run by now, so a refused gesture steps nothing.
// The 2 extra frames are for the down and the lift.
bool Stepped(Engine& engine, bool queued, int frames) {
    if (queued) engine.StepFrames(frames + 2);
    return queued;
}
}  // namespace

bool UiDriver::Drag(std::string_view path, Vector2 delta, int frames) {
    return QueueGesture("Drag", path, 1, frames, [delta](int, float t) { return delta * t; });
}

bool UiDriver::Pinch(std::string_view path, float pixels, int frames) {
    // The final gap never falls below one inch (dpi pixels), so the fingers cannot cross. At 100
    // dpi, -300 pixels starts at max(200, 400) = 400 and ends at 100, while 50 starts at 200 and
    // ends at 250.
    const float start = std::max(2 * Screen::dpi(), Screen::dpi() - pixels);
    return QueueGesture("Pinch", path, 2, frames,
                        [start, pixels](int finger, float t) { return PairApart(finger, start + pixels * t); });
}

bool UiDriver::Twist(std::string_view path, float degrees, int frames) {
    const float radius = Screen::dpi();
    return QueueGesture("Twist", path, 2, frames,
                        [radius, degrees](int finger, float t) { return PairTurned(finger, radius, degrees * t); });
}

bool UiDriver::Drag(Engine& engine, std::string_view path, Vector2 delta, int frames) {
    return Stepped(engine, Drag(path, delta, frames), frames);
}
bool UiDriver::Pinch(Engine& engine, std::string_view path, float pixels, int frames) {
    return Stepped(engine, Pinch(path, pixels, frames), frames);
}
bool UiDriver::Twist(Engine& engine, std::string_view path, float degrees, int frames) {
    return Stepped(engine, Twist(path, degrees, frames), frames);
}

bool UiDriver::TouchAt(Vector2 pos) {
    if (!FreeAt("TouchAt", {pos})) return false;
    InjectTap(pos);
    return true;
}

bool UiDriver::Drag(Vector2 from, Vector2 to, int frames) {
    // With both ends on the screen, the whole straight path between them is on it too.
    if (!FramesInRange("Drag", frames) || !FreeAt("Drag", {from, to})) return false;
    QueueAt(from, 1, frames, [delta = to - from](int, float t) { return delta * t; });
    return true;
}

bool UiDriver::Pinch(Vector2 center, float d0, float d1, int frames) {
    if (!(d0 > 0 && d1 > 0)) {
        Log::Error("UiDriver.Pinch: the finger distances must be positive");
        return false;
    }
    // The gap runs evenly from d0 to d1, so checking the larger covers each step: 100 to 300 tests
    // 150 pixels to either side.
    const Vector2 widest{std::max(d0, d1) / 2, 0};
    if (!FramesInRange("Pinch", frames) || !FreeAt("Pinch", {center - widest, center + widest})) return false;
    QueueAt(center, 2, frames, [d0, d1](int finger, float t) { return PairApart(finger, d0 + (d1 - d0) * t); });
    return true;
}

bool UiDriver::Twist(Vector2 center, float r, float degrees, int frames) {
    if (!(r > 0)) {
        Log::Error("UiDriver.Twist: the radius must be positive");
        return false;
    }
    // The two opposite corners stand for the square around the finger circle, so a turn by any
    // angle stays on the screen. The test ignores degrees: a centre closer than r to an edge is
    // refused even for a small turn.
    if (!FramesInRange("Twist", frames) || !FreeAt("Twist", {center + Vector2{-r, -r}, center + Vector2{r, r}}))
        return false;
    QueueAt(center, 2, frames, [r, degrees](int finger, float t) { return PairTurned(finger, r, degrees * t); });
    return true;
}

bool UiDriver::TouchAt(Engine& engine, Vector2 pos) {
    if (!TouchAt(pos)) return false;
    engine.StepFrames(2);
    return true;
}
bool UiDriver::Drag(Engine& engine, Vector2 from, Vector2 to, int frames) {
    return Stepped(engine, Drag(from, to, frames), frames);
}
bool UiDriver::Pinch(Engine& engine, Vector2 center, float d0, float d1, int frames) {
    return Stepped(engine, Pinch(center, d0, d1, frames), frames);
}
bool UiDriver::Twist(Engine& engine, Vector2 center, float r, float degrees, int frames) {
    return Stepped(engine, Twist(center, r, degrees, frames), frames);
}

bool UiDriver::LongPress(Engine& engine, std::string_view path, double seconds) {
    if (!Press(path)) return false;
    engine.StepSeconds(seconds);
    Release();
    // Release only sets the lift as input, so one more frame is stepped for the engine to take it.
    engine.StepFrames(1);
    return true;
}

bool UiDriver::Tap(Engine& engine, std::string_view path) {
    if (!Tap(path)) return false;
    engine.StepFrames(2);
    return true;
}

bool UiDriver::SetSlider(std::string_view path, float value) {
    GameObject* target = nullptr;
    // Called for its checks and for target; the point is not needed because no touch is made. A
    // slider covered by another widget can therefore be set.
    if (!TargetPoint("SetSlider", path, target)) return false;
    const std::string prefix = "UiDriver.SetSlider '" + std::string(path) + "': ";
    auto* slider = target->GetComponent<Slider>();
    if (!slider) {
        Log::Error(prefix + "not a slider");
        return false;
    }
    if (!slider->IsInteractable() || !std::isfinite(value)) {
        Log::Error(prefix + (std::isfinite(value) ? "the slider is not interactable" : "the value is not finite"));
        return false;
    }
    slider->SetValue(value);
    return true;
}

bool UiDriver::Click(std::string_view path) {
    GameObject* target = nullptr;
    auto point = TargetPoint("Click", path, target);
    if (!point) return false;
    // The object that takes the click may differ from the one at path, so both are recorded:
    // pointerPress gets the handler and rawPointerPress the target.
    GameObject* handler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(target);
    std::string prefix = "UiDriver.Click '" + std::string(path) + "': ";
    if (!handler) {
        Log::Error(prefix + "nothing there takes a click");
        return false;
    }
    // A handler without a Selectable has no such state to check and is clicked.
    if (auto* s = handler->GetComponent<Selectable>(); s && !s->IsInteractable()) {
        Log::Warning(prefix + "'" + handler->name() + "' is not interactable");
        return false;
    }
    PointerEventData data;
    data.position = *point;
    data.pressPosition = *point;
    data.eligibleForClick = true;
    data.clickCount = 1;
    data.pointerPress = Ref<GameObject>(handler);
    data.rawPointerPress = Ref<GameObject>(target);
    ExecuteEvents::Execute<IPointerClickHandler>(handler,
                                                 [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
    return true;
}

}  // namespace engine
