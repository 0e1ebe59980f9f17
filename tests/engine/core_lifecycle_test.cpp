/*
 * Checks the order and timing of component callbacks while objects are created, activated,
 * reparented, copied, destroyed and loaded with scenes. Probe components write their tag and the
 * callback's name to a shared journal, which the tests compare with an exact sequence. Activation
 * changes, added components and DestroyImmediate act at once, whereas Start, the update phases,
 * scene loads and Destroy wait for a frame to run. The last tests cover scene replacement,
 * additive loading and the limit on fixed steps.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {
std::vector<std::string> journal;

// The tag goes in through the constructor because Awake and OnEnable run inside AddComponent on an
// active object; a tag assigned afterwards would be missing from those entries.
class Probe : public Component {
public:
    explicit Probe(std::string tag = "p") : tag(std::move(tag)) {}
    std::string tag;
    void Awake() override { journal.push_back(tag + ".Awake"); }
    void OnEnable() override { journal.push_back(tag + ".OnEnable"); }
    void Start() override { journal.push_back(tag + ".Start"); }
    void Update() override { journal.push_back(tag + ".Update"); }
    void LateUpdate() override { journal.push_back(tag + ".LateUpdate"); }
    void OnDisable() override { journal.push_back(tag + ".OnDisable"); }
    void OnDestroy() override { journal.push_back(tag + ".OnDestroy"); }
};

class LifecycleTest : public testing_support::EngineTest {
protected:
    LifecycleTest() { journal.clear(); }
};
}  // namespace

// Awake and OnEnable come as a pair for each component before the next one is made. The load
// happens at the end of the first frame, so Start waits for the second, where all Starts precede
// all Updates and all Updates precede all LateUpdates.
TEST_F(LifecycleTest, SceneComesUpObjectByObjectThenStartsBeforeFirstUpdate) {
    SceneManager::AddToBuild("s", [](Scene&) {
        GameObject::Create("a").AddComponent<Probe>("a");
        auto& b = GameObject::Create("b");
        b.AddComponent<Probe>("b1");
        b.AddComponent<Probe>("b2");
    });
    SceneManager::LoadScene(0);
    EXPECT_TRUE(journal.empty()) << "loads take effect at the end of the frame";
    Frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Awake", "a.OnEnable", "b1.Awake", "b1.OnEnable", "b2.Awake",
                                                  "b2.OnEnable"}));
    journal.clear();
    Frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Start", "b1.Start", "b2.Start", "a.Update", "b1.Update",
                                                  "b2.Update", "a.LateUpdate", "b1.LateUpdate", "b2.LateUpdate"}));
}

// A component added to an inactive object gets no callback until the object is activated.
// Deactivation calls OnDisable at once, and the frame run after it adds nothing to the journal.
TEST_F(LifecycleTest, InactiveObjectWaitsForActivationAndDisableStopsUpdates) {
    auto& go = GameObject::Create("x");
    go.SetActive(false);
    go.AddComponent<Probe>("x");
    EXPECT_TRUE(journal.empty());
    go.SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"x.Awake", "x.OnEnable"}));
    journal.clear();
    Frames(1);
    go.SetActive(false);
    Frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"x.Start", "x.Update", "x.LateUpdate", "x.OnDisable"}));
}

// Deactivating the parent leaves the child's own flag set, so detaching the child makes it active
// again. It then gets a second OnEnable but no second Awake.
TEST_F(LifecycleTest, ParentDeactivationReachesChildrenAndReparentingUpdatesActivity) {
    auto& parent = GameObject::Create("parent");
    auto& child = GameObject::Create("child", &parent.transform());
    child.AddComponent<Probe>("c");
    parent.SetActive(false);
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());
    child.transform().SetParent(nullptr);
    EXPECT_TRUE(child.activeInHierarchy());
    EXPECT_EQ(journal, (std::vector<std::string>{"c.Awake", "c.OnEnable", "c.OnDisable", "c.OnEnable"}));
}

// Activity follows the flags of every ancestor, in any order of changes.
TEST_F(LifecycleTest, ActiveInHierarchyFollowsEveryAncestor) {
    auto& a = GameObject::Create("a");
    auto& b = GameObject::Create("b", &a.transform());
    auto& c = GameObject::Create("c", &b.transform());
    auto& other = GameObject::Create("other");
    other.SetActive(false);
    // A change to the hierarchy and the activity expected of the three objects right after it.
    struct Step {
        std::function<void()> change;
        bool a, b, c;
    };
    // Each step builds on the state left by those before it, so the order matters. For example, c
    // leaves the inactive a and becomes active, goes inactive under other, and comes back when
    // other is activated; b then becomes active too by moving under c.
    const Step steps[] = {
        {[&] { b.SetActive(false); }, true, false, false},
        {[&] { c.SetActive(false); }, true, false, false},
        {[&] { b.SetActive(true); }, true, true, false},
        {[&] { c.SetActive(true); }, true, true, true},
        {[&] { a.SetActive(false); }, false, false, false},
        {[&] { c.transform().SetParent(nullptr); }, false, false, true},
        {[&] { c.transform().SetParent(&other.transform()); }, false, false, false},
        {[&] { other.SetActive(true); }, false, false, true},
        {[&] { b.transform().SetParent(&c.transform()); }, false, true, true},
        {[&] { c.SetActive(false); }, false, false, false},
    };
    int n = 0;
    for (const Step& step : steps) {
        // Adds the step's index to failure messages, since the checks are the same lines for every
        // step.
        SCOPED_TRACE(n++);
        step.change();
        EXPECT_EQ(a.activeInHierarchy(), step.a);
        EXPECT_EQ(b.activeInHierarchy(), step.b);
        EXPECT_EQ(c.activeInHierarchy(), step.c);
    }
}

// Activation, deactivation, copying and destruction walk hierarchies without recursion: a chain
// deeper than the stack could take in recursive calls comes up, goes down, copies and goes away.
TEST_F(LifecycleTest, DeepHierarchiesAreWalkedWithoutRecursion) {
    constexpr int kDepth = 20'000;
    auto& root = GameObject::Create("root");
    // With the root inactive during the build, the leaf's probe stays silent until the whole chain
    // is activated in one call.
    root.SetActive(false);
    GameObject* last = &root;
    // Each new object becomes the parent of the next, which gives kDepth links below the root.
    for (int i = 0; i < kDepth; ++i) last = &GameObject::Create("n", &last->transform());
    last->AddComponent<Probe>("leaf");
    EXPECT_TRUE(journal.empty());
    root.SetActive(true);
    EXPECT_TRUE(last->activeInHierarchy());
    EXPECT_EQ(journal, (std::vector<std::string>{"leaf.Awake", "leaf.OnEnable"}));
    root.SetActive(false);
    EXPECT_FALSE(last->activeInHierarchy());
    EXPECT_EQ(journal.back(), "leaf.OnDisable");
    // The root is active again before copying, so the copy is made from a live hierarchy.
    root.SetActive(true);
    GameObject& copy = GameObject::Instantiate(root);
    int depth = 0;
    // Follows the first child down and counts links, so a copy cut short at any level gives a
    // smaller number.
    for (Transform* t = &copy.transform(); t->childCount() > 0; t = t->GetChild(0)) ++depth;
    EXPECT_EQ(depth, kDepth);
    Object::DestroyImmediate(&copy);
    Object::DestroyImmediate(&root);
    EXPECT_EQ(journal.back(), "leaf.OnDestroy");
}

// Destroy leaves the object alive until the frame ends, and then references to it and to its
// component both read as none. DestroyImmediate takes effect before it returns and takes the
// children along.
TEST_F(LifecycleTest, DestroyIsDeferredToFrameEndAndDestroyImmediateIsNot) {
    auto& a = GameObject::Create("a");
    auto& probe = a.AddComponent<Probe>("a");
    Ref<GameObject> ref(a);
    Ref<Probe> probeRef(probe);
    Object::Destroy(&a);
    EXPECT_TRUE(ref) << "still alive until the end of the frame";
    Object::Destroy(&a);  // twice is harmless
    Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(probeRef);
    EXPECT_EQ(ref, nullptr);
    EXPECT_EQ(journal.back(), "a.OnDestroy");

    auto& b = GameObject::Create("b");
    auto& child = GameObject::Create("bc", &b.transform());
    // Ref objects are needed here because they can still be asked after the object has died; a
    // plain C++ reference would dangle.
    Ref<GameObject> childRef(child);
    Ref<GameObject> bRef(b);
    Object::DestroyImmediate(bRef.get());
    Object::DestroyImmediate(bRef.get());  // reads as none now
    EXPECT_FALSE(childRef) << "children go with their parent";
}

// The probe is added in the middle of the Update phase: it awakes there and then, but its Start
// opens the next frame.
TEST_F(LifecycleTest, ComponentsAddedDuringUpdateStartNextFrame) {
    struct Spawner : Component {
        bool done = false;
        void Update() override {
            // Without this guard the second frame would add another probe.
            if (!done) {
                done = true;
                gameObject().AddComponent<Probe>("late");
            }
        }
    };
    GameObject::Create("s").AddComponent<Spawner>();
    Frames(1);
    // Started components only: the newcomer gets no LateUpdate before its Start.
    EXPECT_EQ(journal, (std::vector<std::string>{"late.Awake", "late.OnEnable"}));
    journal.clear();
    Frames(1);
    EXPECT_EQ(journal.front(), "late.Start");
}

// The killer is created first, so its Update comes before the victim's. All Starts have run by
// then, which is why v.Start is in the journal while v.Update and v.LateUpdate are not.
TEST_F(LifecycleTest, DestroyingDuringUpdateSkipsTheVictimSafely) {
    struct Killer : Component {
        Ref<GameObject> victim;
        void Update() override {
            if (victim) Object::DestroyImmediate(victim.get());
        }
    };
    auto& k = GameObject::Create("k").AddComponent<Killer>();
    auto& v = GameObject::Create("v");
    v.AddComponent<Probe>("v");
    k.victim = &v;
    Frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"v.Awake", "v.OnEnable", "v.Start", "v.OnDisable", "v.OnDestroy"}));
}

TEST_F(LifecycleTest, EachPhaseCallsOnlyTheComponentsThatHaveItInEnableOrder) {
    struct LateOnly : Component {
        std::string tag;
        explicit LateOnly(std::string t) : tag(std::move(t)) {}
        void LateUpdate() override { journal.push_back(tag + ".LateUpdate"); }
    };
    // Has both phases, LateUpdate being inherited, so it must appear in each of them.
    struct LateAndUpdate : LateOnly {
        using LateOnly::LateOnly;
        void Update() override { journal.push_back(tag + ".Update"); }
    };
    struct FixedOnly : Component {
        void FixedUpdate() override { journal.push_back("f.FixedUpdate"); }
    };
    auto& a = GameObject::Create("a").AddComponent<LateOnly>("a");
    GameObject::Create("b").AddComponent<LateAndUpdate>("b");
    GameObject::Create("f").AddComponent<FixedOnly>();
    const std::vector<std::string> frame{"f.FixedUpdate", "b.Update", "a.LateUpdate", "b.LateUpdate"};
    for (int i = 0; i < 3; ++i) {
        journal.clear();
        // A frame of 0.02 s holds exactly one fixed step, hence one f.FixedUpdate per frame.
        Frames(1, 0.02);
        EXPECT_EQ(journal, frame) << "frame " << i;
    }
    // Switching off and on moves a behind b in LateUpdate, so the order a, b becomes b, a. The
    // other phases keep their order.
    a.SetEnabled(false);
    a.SetEnabled(true);
    journal.clear();
    Frames(1, 0.02);
    EXPECT_EQ(journal, (std::vector<std::string>{"f.FixedUpdate", "b.Update", "b.LateUpdate", "a.LateUpdate"}))
        << "a re-enabled component goes to the end of the phases it has";
}

TEST_F(LifecycleTest, InstantiateCopiesHierarchyAndRemapsInnerReferences) {
    // Holds one reference into the copied hierarchy and one out of it, to show that remapping
    // treats them differently.
    struct Linker : Component {
        Ref<Transform> target;
        Ref<GameObject> outside;
        int value = 0;
        std::unique_ptr<Component> Clone() const override { return CloneAs<Linker>(); }
        // Passes both references through the map. One to an object that was copied along comes to
        // point at its copy, and one to anything else keeps its target.
        void Remap(const CloneMap& map) override {
            map.Remap(target);
            map.Remap(outside);
        }
    };
    auto& outside = GameObject::Create("outside");
    auto& original = GameObject::Create("root");
    auto& child = GameObject::Create("child", &original.transform());
    child.transform().SetLocalPosition({1, 2, 3});
    auto& link = original.AddComponent<Linker>();
    link.target = &child.transform();
    link.outside = &outside;
    link.value = 7;

    GameObject& copy = GameObject::Instantiate(original);
    EXPECT_EQ(copy.name(), "root(Clone)");
    auto* copiedLink = copy.GetComponent<Linker>();
    ASSERT_NE(copiedLink, nullptr);
    EXPECT_EQ(copiedLink->value, 7);
    // The copied link must point at the copy's own child; without the remapping it would still
    // point at the original's child.
    EXPECT_EQ(copiedLink->target.get(), copy.transform().GetChild(0));
    EXPECT_EQ(copiedLink->outside.get(), &outside);
    EXPECT_EQ(copy.transform().GetChild(0)->localPosition(), (Vector3{1, 2, 3}));
}

// The keeper is made while scene one is active and would go with it, but DontDestroyOnLoad lets it
// outlast the load of scene two. The first load goes by build index, the second by name.
TEST_F(LifecycleTest, SingleLoadReplacesScenesButKeepsSurvivors) {
    SceneManager::AddToBuild("one", [](Scene&) { GameObject::Create("from-one"); });
    SceneManager::AddToBuild("two", [](Scene&) { GameObject::Create("from-two"); });
    SceneManager::LoadScene(0);
    Frames(1);
    auto& keeper = GameObject::Create("keeper");
    keeper.DontDestroyOnLoad();
    // Watches the object across the load: it must read as none once its scene has been replaced.
    Ref<GameObject> one(GameObject::Find("from-one"));
    ASSERT_TRUE(one);
    SceneManager::LoadScene("two");
    Frames(1);
    EXPECT_FALSE(one);
    EXPECT_NE(GameObject::Find("from-two"), nullptr);
    EXPECT_NE(GameObject::Find("keeper"), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "two");
}

// A component that makes an object while its scene is torn down (as a singleton asked for in an
// OnDisable does): the object goes with the scene, announced, instead of being dropped unseen.
class MakesOnDisable : public Component {
public:
    void OnDisable() override { GameObject::Create("late").AddComponent<Probe>("late"); }
    std::unique_ptr<Component> Clone() const override { return CloneAs<MakesOnDisable>(); }
    std::string typeName() const override { return "MakesOnDisable"; }
};

// Loading scene two disables the maker, whose OnDisable creates a new object in the middle of the
// teardown. That object must not turn up in the new scene.
TEST_F(LifecycleTest, ObjectsMadeWhileASceneIsTornDownGoWithIt) {
    SceneManager::AddToBuild("one", [](Scene&) { GameObject::Create("maker").AddComponent<MakesOnDisable>(); });
    SceneManager::AddToBuild("two", [](Scene&) { GameObject::Create("from-two"); });
    SceneManager::LoadScene(0);
    Frames(1);
    SceneManager::LoadScene(1);
    Frames(3);
    EXPECT_EQ(GameObject::Find("late"), nullptr);
    // Find returning null would also hold for an object dropped without callbacks, so the journal
    // has to show that its OnDestroy ran.
    EXPECT_NE(std::find(journal.begin(), journal.end(), "late.OnDestroy"), journal.end());
}

// While activation is held back, the operation stays at 0.9 progress and none of the new scene's
// objects awake, however many frames pass. Once allowed, it completes within one frame.
TEST_F(LifecycleTest, AdditiveLoadWithActivationHeldBack) {
    SceneManager::AddToBuild("zero", [](Scene&) { GameObject::Create("z"); });
    SceneManager::AddToBuild("one", [](Scene&) { GameObject::Create("o").AddComponent<Probe>("o"); });
    SceneManager::LoadScene(0);
    Frames(1);
    auto op = SceneManager::LoadSceneAsync(1, LoadSceneMode::Additive);
    op->allowSceneActivation = false;
    Frames(3);
    EXPECT_FALSE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_TRUE(journal.empty());
    op->allowSceneActivation = true;
    Frames(1);
    ASSERT_TRUE(op->isDone());
    EXPECT_EQ(SceneManager::sceneCount(), 2);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "zero") << "additive loads do not change the active scene";
    // Scene one is made active first, so the scene unloaded next is not the active one.
    ASSERT_TRUE(SceneManager::SetActiveScene(*SceneManager::GetSceneByBuildIndex(1)));
    auto unload = SceneManager::UnloadSceneAsync(0);
    Frames(1);
    EXPECT_TRUE(unload->isDone());
    EXPECT_EQ(GameObject::Find("z"), nullptr);
    EXPECT_NE(GameObject::Find("o"), nullptr);
}

namespace {
// Counts fixed steps so a test can tell how many a single frame ran.
class FixedCounter : public Component {
public:
    int steps = 0;
    void FixedUpdate() override { ++steps; }
};
}  // namespace

// A frame far longer than the fixed step (a stall, a huge or broken step) catches up with at most a
// third of a second of fixed steps and returns; the frames after it step as usual.
TEST_F(LifecycleTest, FixedStepsCatchUpWithAtMostAThirdOfASecondPerFrame) {
    auto& counter = GameObject::Create("c").AddComponent<FixedCounter>();
    // Five steps in 0.1 s means a fixed step of 0.02 s.
    Frames(1, 0.1);
    EXPECT_EQ(counter.steps, 5);
    Frames(1, std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(counter.steps, 5) << "a NaN frame takes no time";
    EXPECT_DOUBLE_EQ(Time::unscaledTime(), 0.1);
    counter.steps = 0;
    // Ten seconds would hold 500 steps. A third of a second holds 16.67, and the limit shows as
    // 17. The rest is dropped and not carried over, so the 0.1 s frame after it runs its usual 5.
    Frames(1, 10.0);
    Frames(1, 0.1);
    EXPECT_EQ(counter.steps, 17 + 5) << "the frame after a long one steps as usual";
    // Stepping by 0.02 s could never catch up with either of these lengths, so without the limit
    // the frame would not return.
    for (double delta : {1e300, std::numeric_limits<double>::infinity()}) {
        counter.steps = 0;
        Frames(1, delta);
        EXPECT_EQ(counter.steps, 17) << delta;
    }
}
