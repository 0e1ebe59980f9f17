/*
 * Checks how events deliver calls: in which order, what a raise does when listeners come or go
 * while it runs, and when a static event exists at all. Listeners append strings to one shared
 * vector, and the tests compare it with the sequence they expect. Instance events live inside a
 * test, while the two static events sit at namespace scope and depend on the engine that the
 * fixture holds.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {
std::vector<std::string> calls;

// A component, so that its subscription can be tied to an object that is later destroyed. The tag
// shows which instance was called.
struct Listener : Component {
    std::string tag;
    void OnValue(int v) { calls.push_back(tag + std::to_string(v)); }
};

// Does not exist until Create or Recreate is called, whereas the one built with true exists
// without either.
StaticEvent<int> lazyEvent;
StaticEvent<int> eagerEvent{true};

class EventTest : public testing_support::EngineTest {
protected:
    // The vector is global and outlives each test, so it must be emptied or strings of the
    // previous test would show up.
    EventTest() { calls.clear(); }
};
}  // namespace

TEST_F(EventTest, SnapshotOrderAndReentrancy) {
    Event<int> e;
    int depth = 0;
    ListenerId late = 0;
    e.Add([&](int v) {
        calls.push_back("first" + std::to_string(v));
        late = e.Add([&](int w) { calls.push_back("late" + std::to_string(w)); });
        if (depth++ == 0) e.Raise(v + 1);  // nested raise sees the newcomer
    });
    e.Add([&](int v) { calls.push_back("second" + std::to_string(v)); });
    // Raise(1) calls just the listeners present when it starts. The nested Raise(2) starts after
    // the newcomer was added, so first2, second2 and late2 all come before the outer raise reaches
    // second1. first2 adds one more listener, which neither running raise calls.
    e.Raise(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first1", "first2", "second2", "late2", "second1"}));
}

TEST_F(EventTest, RemoveTakesOneOccurrenceAndDestroyedListenersAreDropped) {
    Event<int> e;
    auto& a = GameObject::Create("a").AddComponent<Listener>();
    a.tag = "a";
    auto& b = GameObject::Create("b").AddComponent<Listener>();
    b.tag = "b";
    e.Add(&a, &Listener::OnValue);
    e.Add(&a, &Listener::OnValue);
    e.Add(&b, &Listener::OnValue);
    e.Remove(&a, &Listener::OnValue);
    e.Raise(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1"}));
    Object::DestroyImmediate(&b.gameObject());
    calls.clear();
    e.Raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a2"}));
    // The count drops to 1 although b was never removed by hand.
    EXPECT_EQ(e.listenerCount(), 1u);
}

TEST_F(EventTest, AddUniqueSubscribesAPairOnce) {
    Event<int> e;
    auto& a = GameObject::Create("a").AddComponent<Listener>();
    a.tag = "a";
    auto& b = GameObject::Create("b").AddComponent<Listener>();
    b.tag = "b";
    e.AddUnique(&a, &Listener::OnValue);
    e.Add(&b, &Listener::OnValue);
    e.AddUnique(&a, &Listener::OnValue);
    // b was subscribed with plain Add, and AddUnique must recognise that pair as well.
    e.AddUnique(&b, &Listener::OnValue);
    e.Raise(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1"}));
    e.Remove(&a, &Listener::OnValue);
    e.AddUnique(&a, &Listener::OnValue);
    EXPECT_EQ(e.listenerCount(), 2u);
}

TEST_F(EventTest, ListenerRemovedDuringRaiseStillRunsInThatRaise) {
    Event<> e;
    ListenerId second = 0;
    e.Add([&] {
        calls.push_back("first");
        // The second raise calls this again with an id that is already gone, which must change
        // nothing.
        e.Remove(second);
    });
    second = e.Add([&] { calls.push_back("second"); });
    e.Raise();
    e.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "first"}));
}

TEST_F(EventTest, StaticEventsMayNotExistYetAndCreatingKeepsThem) {
    EXPECT_FALSE(lazyEvent.exists());
    lazyEvent.RaiseIfExists(1);  // no-op
    lazyEvent.Create().Add([](int v) { calls.push_back("l" + std::to_string(v)); });
    lazyEvent.Create();  // keeps the listener
    lazyEvent.RaiseIfExists(2);
    EXPECT_TRUE(eagerEvent.exists());
    EXPECT_EQ(calls, (std::vector<std::string>{"l2"}));
}

TEST_F(EventTest, RecreatingAStaticEventDropsItsListeners) {
    lazyEvent.Recreate().Add([](int v) { calls.push_back("old" + std::to_string(v)); });
    lazyEvent.RaiseIfExists(1);
    lazyEvent.Recreate().Add([](int v) { calls.push_back("new" + std::to_string(v)); });
    lazyEvent.RaiseIfExists(2);
    lazyEvent.Create();  // keeps the new one
    lazyEvent.RaiseIfExists(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"old1", "new2", "new3"}));
}

TEST_F(EventTest, StaticEventsStartAfreshWithEachEngine) {
    lazyEvent.Create();
    // Ends the old engine before the next is built; assigning alone would construct the new one
    // while the old still lived.
    engine_.reset();
    engine_ = std::make_unique<Engine>();
    EXPECT_FALSE(lazyEvent.exists());
}
