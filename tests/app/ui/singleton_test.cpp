/*
 * Exercises the lookup behind Singleton::Instance: it returns a component found on an active
 * object, otherwise creates a named object to hold one, and after the engine quits it returns
 * null. Counter records creations and what a nested read sees; Plain adds nothing of its own and
 * serves the search test.
 */
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "support/engine_fixture.h"
#include "backend/store/object3d_loading_tool.h"
#include "ui/core/singleton.h"

using namespace engine;


namespace {
class Counter : public UniUtils::Singleton<Counter> {
public:
    // Static, so it outlives a single test; the fixture's constructor sets it back to zero.
    static inline int created = 0;
    void Awake() override {
        Singleton::Awake();
        ++created;
        // A creation step may read Instance on the same thread without blocking.
        seenDuringAwake = Instance();
    }
    Counter* seenDuringAwake = nullptr;
};

class Plain : public UniUtils::Singleton<Plain> {};

class SingletonTest : public testing_support::EngineTest {
protected:
    SingletonTest() { Counter::created = 0; }
};
}  // namespace

TEST_F(SingletonTest, FirstReadCreatesOneNamedObjectAndLaterReadsReuseIt) {
    Counter* first = Counter::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gameObject().name(), "(anonymous namespace).Counter (Singleton)");
    EXPECT_EQ(Counter::Instance(), first);
    EXPECT_EQ(Counter::created, 1);
    EXPECT_EQ(first->seenDuringAwake, first) << "the re-entrant read found the component being added";

    auto* store = Backend::Object3DLoadingTool::Instance();
    EXPECT_EQ(store->gameObject().name(), "Backend.Object3DLoadingTool (Singleton)");
    EXPECT_EQ(Backend::AvatarLoadingTool::Instance(), store);
}

TEST_F(SingletonTest, PrefersAnActiveSceneComponentAndSkipsInactiveOnes) {
    auto& inactive = GameObject::Create("inactive");
    inactive.AddComponent<Plain>();
    inactive.SetActive(false);
    auto& placed = GameObject::Create("placed").AddComponent<Plain>();
    EXPECT_EQ(Plain::Instance(), &placed);

    // Destroyed at once, so the next read has only the inactive candidate left and must create a
    // new object.
    Object::DestroyImmediate(&placed.gameObject());
    Plain* fresh = Plain::Instance();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(&fresh->gameObject(), &inactive) << "components on inactive objects are not found";
    EXPECT_EQ(fresh->gameObject().name(), "(anonymous namespace).Plain (Singleton)");
}

TEST_F(SingletonTest, AnswersNothingWithAWarningOnceQuitting) {
    // A live instance before the quit shows that the null further down comes from quitting and not
    // from a failed creation.
    ASSERT_NE(Counter::Instance(), nullptr);
    LogCapture capture;
    eng().Quit();
    size_t before = GameObject::AllObjects().size();
    EXPECT_EQ(Counter::Instance(), nullptr);
    EXPECT_TRUE(capture.Contains("[Singleton] Instance '(anonymous namespace).Counter' already destroyed. Returning null."));
    EXPECT_EQ(GameObject::AllObjects().size(), before) << "nothing is created after quit";
}
