#include "engine/core/lifecycle.h"

#include <algorithm>
#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace engine {
namespace {
struct State {
    std::vector<Component*> updating;
    size_t holes = 0;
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
    if (s.iterating || s.holes == 0) return;
    size_t out = 0;
    for (Component* c : s.updating) {
        if (!c) continue;
        c->updateSlot_ = static_cast<int>(out);
        s.updating[out++] = c;
    }
    s.updating.resize(out);
    s.holes = 0;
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
    c.updateSlot_ = static_cast<int>(s.updating.size());
    s.updating.push_back(&c);
    if (!c.started_ && !c.startQueued_) {
        c.startQueued_ = true;
        s.startQueue.emplace_back(&c);
    }
    Guarded(c, "OnEnable", [&] { c.OnEnable(); });
}

void Lifecycle::Disable(Component& c) {
    if (!c.enableCalled_) return;
    auto& s = St();
    c.enableCalled_ = false;
    if (c.updateSlot_ >= 0) {
        auto slot = static_cast<size_t>(c.updateSlot_);
        if (slot < s.updating.size() && s.updating[slot] == &c) {
            s.updating[slot] = nullptr;
            ++s.holes;
        }
        c.updateSlot_ = -1;
    }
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

namespace {
template <class Call>
void RunUpdates(const char* what, Call call) {
    auto& s = St();
    ++s.iterating;
    size_t n = s.updating.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = s.updating[i];
        if (!c || !c->enabled() || !Lifecycle::Started(*c)) continue;
        Guarded(*c, what, [&] { call(*c); });
    }
    --s.iterating;
    Lifecycle::Compact();
}
}  // namespace

bool Lifecycle::Started(const Component& c) { return c.started_; }

void Lifecycle::RunFixedUpdate() {
    RunUpdates("FixedUpdate", [](Component& c) { c.FixedUpdate(); });
}
void Lifecycle::RunUpdate() {
    RunUpdates("Update", [](Component& c) { c.Update(); });
}
void Lifecycle::RunLateUpdate() {
    RunUpdates("LateUpdate", [](Component& c) { c.LateUpdate(); });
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
    s.updating.clear();
    s.holes = 0;
    s.iterating = 0;
    s.startQueue.clear();
    s.pendingDestroys.clear();
    holdBack = 0;
}

size_t Lifecycle::updatingCount() { return St().updating.size() - St().holes; }

}  // namespace engine
