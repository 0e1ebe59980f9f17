#include "engine/core/lifecycle.h"

#include <algorithm>
#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace engine {
namespace {
enum Phase { kFixedUpdate, kUpdate, kLateUpdate, kPhases };

// The components called in one phase, in the order they were enabled. A component leaves the list
// when disabled or once it shows it has no such call.
struct UpdateList {
    std::vector<Component*> items;
    size_t holes = 0;
};

struct State {
    UpdateList phases[kPhases];
    int iterating = 0;
    std::vector<Ref<Component>> startQueue;
    std::vector<std::shared_ptr<detail::Life>> pendingDestroys;
};
State& St() {
    static State s;
    return s;
}

template <class F>
void Guarded(Component& c, const char* what, F&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        Log::Error(std::string(what) + " of " + c.typeName() + " on '" + c.gameObject().name() + "' failed: " + e.what());
    }
}

std::vector<Ref<Component>> Snapshot(const GameObject& go) {
    std::vector<Ref<Component>> out;
    out.reserve(go.components().size());
    for (const auto& c : go.components()) out.emplace_back(c.get());
    return out;
}
}  // namespace

void Lifecycle::Compact() {
    auto& s = St();
    if (s.iterating) return;
    for (int p = 0; p < kPhases; ++p) {
        auto& list = s.phases[p];
        // Holes are skipped cheaply; compacting once they are half the list keeps teardown linear.
        if (list.holes == 0 || list.holes * 2 < list.items.size()) continue;
        size_t out = 0;
        for (Component* c : list.items) {
            if (!c) continue;
            c->updateSlot_[p] = static_cast<int>(out);
            list.items[out++] = c;
        }
        list.items.resize(out);
        list.holes = 0;
    }
}

bool Lifecycle::deferDestroys = false;
int Lifecycle::holdBack = 0;

void Lifecycle::Awake(Component& c) {
    c.awoken_ = true;
    Guarded(c, "Awake", [&] { c.Awake(); });
}

void Lifecycle::Enable(Component& c) {
    auto& s = St();
    c.enableCalled_ = true;
    for (int p = 0; p < kPhases; ++p) {
        if (c.lacks_ & (1 << p)) continue;
        c.updateSlot_[p] = static_cast<int>(s.phases[p].items.size());
        s.phases[p].items.push_back(&c);
    }
    if (!c.started_ && !c.startQueued_) {
        c.startQueued_ = true;
        s.startQueue.emplace_back(&c);
    }
    Guarded(c, "OnEnable", [&] { c.OnEnable(); });
}

void Lifecycle::Disable(Component& c) {
    if (!c.enableCalled_) return;
    c.enableCalled_ = false;
    for (int p = 0; p < kPhases; ++p) Leave(p, c);
    Guarded(c, "OnDisable", [&] { c.OnDisable(); });
    Compact();
}

void Lifecycle::ActivateOne(GameObject& go) {
    if (holdBack) return;
    for (auto& ref : Snapshot(go)) {
        Component* c = ref.get();
        if (!c || !c->receivesLifecycle_ || !go.activeInHierarchy()) continue;
        if (!c->awoken_) Awake(*c);
        if (ref && c->enabled_ && !c->enableCalled_ && go.activeInHierarchy()) Enable(*c);
    }
}

namespace {
// Visits `root`, then depth first in child order each child that `enter` accepts, without recursion
// (hierarchies may be deep). An object's children are read after it was visited; objects destroyed
// by an earlier visit are skipped.
template <class Enter, class Visit>
void WalkSubtree(GameObject& root, Enter enter, Visit visit) {
    std::vector<Ref<GameObject>> pending{Ref<GameObject>(&root)};
    bool first = true;
    while (!pending.empty()) {
        Ref<GameObject> ref = std::move(pending.back());
        pending.pop_back();
        GameObject* go = ref.get();
        if (!go || (!first && !enter(*go))) continue;
        first = false;
        visit(*go);
        if (!ref) continue;
        const auto& children = go->transform().children();
        for (auto child = children.rbegin(); child != children.rend(); ++child)
            pending.emplace_back(&(*child)->gameObject());
    }
}
}  // namespace

void Lifecycle::Activate(GameObject& go) {
    if (holdBack) return;
    WalkSubtree(
        go, [](GameObject& child) { return child.activeInHierarchy(); },
        [](GameObject& object) { ActivateOne(object); });
}

void Lifecycle::Deactivate(GameObject& go) {
    WalkSubtree(
        go, [](GameObject& child) { return child.activeSelf(); },
        [](GameObject& object) {
            for (auto& ref : Snapshot(object)) {
                if (Component* c = ref.get()) {
                    Disable(*c);
                    RoutineScheduler::StopAll(*c);
                }
            }
        });
}

void Lifecycle::ComponentAdded(Component& c) {
    if (holdBack || !c.receivesLifecycle_ || !c.gameObject().activeInHierarchy()) return;
    Ref<Component> ref(&c);
    Awake(c);
    if (ref && c.enabled_ && !c.enableCalled_ && c.gameObject().activeInHierarchy()) Enable(c);
}

void Lifecycle::EnabledChanged(Component& c) {
    if (holdBack || !c.awoken_ || !c.gameObject().activeInHierarchy()) return;
    if (c.enabled_ && !c.enableCalled_)
        Enable(c);
    else if (!c.enabled_ && c.enableCalled_)
        Disable(c);
}

void Lifecycle::ComponentDestroying(Component& c) {
    Disable(c);
    RoutineScheduler::StopAll(c);
    if (c.awoken_) Guarded(c, "OnDestroy", [&] { c.OnDestroy(); });
    RoutineScheduler::StopAll(c);
}

void Lifecycle::RunStarts() {
    auto& s = St();
    // Components enabled by a Start start in the same pass.
    for (int round = 0; round < 64 && !s.startQueue.empty(); ++round) {
        std::vector<Ref<Component>> batch;
        batch.swap(s.startQueue);
        for (auto& ref : batch) {
            Component* c = ref.get();
            if (!c) continue;
            c->startQueued_ = false;
            if (c->started_ || !c->enableCalled_) continue;
            c->started_ = true;
            Guarded(*c, "Start", [&] { c->Start(); });
        }
    }
}

void Lifecycle::Leave(int phase, Component& c) {
    auto& list = St().phases[phase];
    int& slot = c.updateSlot_[phase];
    if (slot < 0) return;
    auto at = static_cast<size_t>(slot);
    if (at < list.items.size() && list.items[at] == &c) {
        list.items[at] = nullptr;
        ++list.holes;
    }
    slot = -1;
}

namespace {
constexpr size_t kLookAhead = 16;
// The object's header (its type) and the component's flags and first fields, which follow it: the
// lines an update reads. Fetching more only crowds out the lines of the calls in flight.
void Prefetch(const Component* c) {
    if (!c) return;
    __builtin_prefetch(c);
    __builtin_prefetch(reinterpret_cast<const char*>(c) + 64);
}
}  // namespace

void Lifecycle::HasNoCall(Component& c, int phase) {
    c.lacks_ |= static_cast<uint8_t>(1 << phase);
    Leave(phase, c);
}

template <class Call>
void Lifecycle::RunUpdates(int phase, const char* what, Call call) {
    auto& s = St();
    auto& list = s.phases[phase];
    ++s.iterating;
    // A call may add to the list (and move it): items are read afresh each time. A component
    // reaching the base call leaves the list itself (HasNoCall).
    const size_t n = list.items.size();
    for (size_t i = 0; i < n; ++i) {
        // Components are scattered over the heap: fetch the ones a few calls ahead.
        Prefetch(list.items[std::min(i + kLookAhead, n - 1)]);
        Component* c = list.items[i];
        if (!c || !c->enabled_ || !c->started_) continue;
        Guarded(*c, what, [&] { call(*c); });
    }
    --s.iterating;
    Compact();
}

bool Lifecycle::Started(const Component& c) { return c.started_; }

void Lifecycle::RunFixedUpdate() {
    RunUpdates(kFixedUpdate, "FixedUpdate", [](Component& c) { c.FixedUpdate(); });
}
void Lifecycle::RunUpdate() {
    RunUpdates(kUpdate, "Update", [](Component& c) { c.Update(); });
}
void Lifecycle::RunLateUpdate() {
    RunUpdates(kLateUpdate, "LateUpdate", [](Component& c) { c.LateUpdate(); });
}

void Lifecycle::Broadcast(void (*call)(Component&)) {
    std::vector<Ref<Component>> all;
    for (GameObject* go : GameObject::AllObjects()) {
        if (!go->activeInHierarchy()) continue;
        for (const auto& c : go->components())
            if (c->awoken_) all.emplace_back(c.get());
    }
    for (auto& ref : all)
        if (Component* c = ref.get()) Guarded(*c, "callback", [&] { call(*c); });
}

void Lifecycle::RequestDestroy(Object& object) { St().pendingDestroys.push_back(object.life()); }

void Lifecycle::ApplyDestroys() {
    auto& s = St();
    for (int round = 0; round < 64 && !s.pendingDestroys.empty(); ++round) {
        std::vector<std::shared_ptr<detail::Life>> batch;
        batch.swap(s.pendingDestroys);
        for (auto& life : batch)
            if (life->object) Object::DestroyImmediate(life->object);
    }
}

void Lifecycle::Reset() {
    auto& s = St();
    for (auto& list : s.phases) list = {};
    s.iterating = 0;
    s.startQueue.clear();
    s.pendingDestroys.clear();
    holdBack = 0;
}

size_t Lifecycle::updatingCount() {
    const auto& list = St().phases[kUpdate];
    return list.items.size() - list.holes;
}

}  // namespace engine
