/*
 * Each fixed step turns the enabled colliders into solids, finds the overlapping pairs and
 * compares them with the contacts kept from the step before to choose between enter, stay and
 * exit. Run and End share that contact map, which is held per engine run. Both bring the map up to
 * date before they make a call, because a receiver may disable or destroy colliders and so change
 * the contacts while calls are still going out.
 */
#include "engine/physics/trigger_pass.h"

#include <algorithm>
#include <exception>
#include <map>
#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/per_run.h"
#include "engine/physics/collider.h"
#include "engine/physics/solid.h"
#include "engine/physics/trigger_receiver.h"

namespace engine {
namespace {

enum class Call { Enter, Stay, Exit };

// Pairs by their colliders' instance ids, the older first.
using Key = std::pair<int64_t, int64_t>;

// A contact outlives the step that found it, so it holds Refs, which can be tested after a
// collider is gone. Run clears seen and sets it again for each pair still overlapping.
struct Contact {
    Ref<Collider> first, second;
    bool seen = false;
};

struct State {
    std::map<Key, Contact> contacts;
    bool installed = false;
};

const PerRun<State> state;

// Holds its own Refs, so delivery does not depend on a map entry that an earlier call may have
// erased.
struct Event {
    Key key;
    Call call;
    Ref<Collider> first, second;
};

// Every receiver on self's object hears the call about `other`; later receivers are skipped once
// `other` is gone.
void Tell(Collider& self, Collider& other, Call call) {
    const Ref<Collider> otherRef(&other);
    // Receivers are gathered before the first call, since a call may add or remove components and
    // upset a walk over the live list.
    std::vector<Ref<Component>> receivers;
    for (const auto& component : self.gameObject().components())
        if (dynamic_cast<TriggerReceiver*>(component.get())) receivers.emplace_back(component.get());
    for (const auto& ref : receivers) {
        Component* component = ref.get();
        if (!component || !otherRef) continue;
        auto* receiver = dynamic_cast<TriggerReceiver*>(component);
        try {
            switch (call) {
                case Call::Enter: receiver->OnTriggerEnter(other); break;
                case Call::Stay: receiver->OnTriggerStay(other); break;
                case Call::Exit: receiver->OnTriggerExit(other); break;
            }
        } catch (const std::exception& e) {
            // A throwing receiver is logged and the loop goes on, so the others still hear the
            // call.
            Log::Error(component->typeName() + " trigger call failed: " + e.what());
        }
    }
}

// Both Refs are tested again before the second call, because the first may have destroyed either
// collider.
void TellBoth(const Ref<Collider>& first, const Ref<Collider>& second, Call call) {
    if (first && second) Tell(*first, *second, call);
    if (first && second) Tell(*second, *first, call);
}

// The raw pointer is good only while no receiver runs; Run turns it into a Ref before making
// calls.
struct Entry {
    Collider* collider;
    Bounds bounds;
    shapes::Solid solid;
};

// Gives one key whichever way round the pair is passed: ids 7 and 3 yield {3, 7} both times.
Key KeyOf(const Collider& a, const Collider& b) {
    const int64_t x = a.instanceId(), y = b.instanceId();
    return x < y ? Key{x, y} : Key{y, x};
}

}  // namespace

void TriggerPass::Install() {
    State& s = state.get();
    if (s.installed) return;
    // With no current engine installed stays false, so a later call can still add the hook.
    if (Engine* engine = Engine::Current()) {
        engine->AddPhaseHook(FramePhase::FixedStep, [] { Run(); });
        s.installed = true;
    }
}

void TriggerPass::Run() {
    State& s = state.get();
    // Nothing to do without a trigger or an overlap to end.
    const auto& all = Collider::Registered();
    // Remaining contacts keep the pass going even when no trigger is left, so that their exits are
    // sent.
    if (s.contacts.empty() &&
        std::none_of(all.begin(), all.end(), [](const Collider* c) { return c->isTrigger && c->isActiveAndEnabled(); }))
        return;
    std::vector<Entry> entries;
    for (Collider* collider : all) {
        if (!collider->isActiveAndEnabled()) continue;
        Entry entry{collider, {}, {}};
        if (!collider->WorldSolid(entry.solid)) continue;
        entry.bounds = collider->bounds();
        entries.push_back(entry);
    }

    // Sweep along x: only boxes whose x spans meet are tested further.
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.bounds.min().x < b.bounds.min().x; });
    std::vector<std::pair<Key, std::pair<Collider*, Collider*>>> found;
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& a = entries[i];
        const float reach = a.bounds.max().x;
        // Entries are sorted by their least x, so the first one starting beyond reach ends the
        // search. With spans 0..2, 1..3 and 5..6, the first is tested against the second and stops
        // at the third.
        for (size_t j = i + 1; j < entries.size() && entries[j].bounds.min().x <= reach; ++j) {
            const Entry& b = entries[j];
            if (!a.collider->isTrigger && !b.collider->isTrigger) continue;
            if (&a.collider->gameObject() == &b.collider->gameObject()) continue;
            if (!a.bounds.Intersects(b.bounds) || !shapes::Overlap(a.solid, b.solid)) continue;
            const bool aFirst = a.collider->instanceId() < b.collider->instanceId();
            found.push_back({KeyOf(*a.collider, *b.collider),
                             aFirst ? std::pair{a.collider, b.collider} : std::pair{b.collider, a.collider}});
        }
    }
    // The sweep finds pairs by position; sorting by key makes the order of calls independent of
    // where the objects stand.
    std::sort(found.begin(), found.end(), [](const auto& x, const auto& y) { return x.first < y.first; });

    std::vector<Event> ends, others;
    for (auto& [key, contact] : s.contacts) contact.seen = false;
    for (const auto& [key, pair] : found) {
        // try_emplace leaves an existing contact untouched, so added is true only for a pair that
        // was not in contact before this step.
        auto [it, added] = s.contacts.try_emplace(key, Contact{pair.first, pair.second});
        it->second.seen = true;
        others.push_back({key, added ? Call::Enter : Call::Stay, it->second.first, it->second.second});
    }
    for (auto it = s.contacts.begin(); it != s.contacts.end();) {
        if (it->second.seen) {
            ++it;
            continue;
        }
        ends.push_back({it->first, Call::Exit, it->second.first, it->second.second});
        it = s.contacts.erase(it);
    }

    for (const Event& e : ends) TellBoth(e.first, e.second, Call::Exit);
    for (const Event& e : others) {
        // A call before this one may have ended the overlap (a collider disabled or destroyed).
        if (!state->contacts.count(e.key)) continue;
        TellBoth(e.first, e.second, e.call);
    }
}

// The contacts leave the map before anyone is told, so a receiver that causes another End or makes
// Run check the key finds them gone, and the exit is not sent twice.
void TriggerPass::End(Collider& collider) {
    State& s = state.get();
    if (s.contacts.empty()) return;
    std::vector<Contact> ended;
    for (auto it = s.contacts.begin(); it != s.contacts.end();) {
        if (it->second.first.get() == &collider || it->second.second.get() == &collider) {
            ended.push_back(it->second);
            it = s.contacts.erase(it);
        } else {
            ++it;
        }
    }
    for (const Contact& c : ended) TellBoth(c.first, c.second, Call::Exit);
}

}  // namespace engine
