/*
 * Keeps the engine's scenes and runs their loading and unloading through one queue. The load and
 * unload calls only record a request; ProcessPending later takes requests in order, tears scenes
 * down and lets a builder from the build list fill a new one. Everything works on one shared
 * SceneState: the build list, the loaded scenes, the survivors' scene held apart from them, the
 * active scene and the queue. A builder has to be registered before its index can be queued, and
 * the objects it makes are activated after it has returned.
 */
#include "engine/core/scene.h"

#include <iterator>

#include <algorithm>
#include <deque>

#include "engine/core/game_object.h"
#include "engine/core/lifecycle.h"
#include "engine/core/log.h"

namespace engine {

Scene::Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}

// Empties the vector by hand, because the standard does not fix the order in which a vector
// destroys its elements.
Scene::~Scene() {
    // Children first, so that transforms detach from live parents.
    while (!objects_.empty()) objects_.pop_back();
}

// A root is an object whose transform has no parent. The scan covers the whole scene and keeps
// creation order, which is also the order GetSiblingIndex uses for roots.
std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> roots;
    for (const auto& go : objects_)
        if (!go->transform().parent()) roots.push_back(go.get());
    return roots;
}

// Takes ownership. The returned reference survives later growth of the vector, since only the
// unique_ptr moves, not the object.
GameObject& Scene::Adopt(std::unique_ptr<GameObject> object) {
    objects_.push_back(std::move(object));
    return *objects_.back();
}

std::unique_ptr<GameObject> Scene::Release(GameObject& object) {
    // From the newest: a subtree is released children first, which are mostly the newest objects,
    // so finding and erasing each stays cheap.
    for (auto it = objects_.rbegin(); it != objects_.rend(); ++it) {
        if (it->get() == &object) {
            // Ownership is moved out before the erase, which would otherwise destroy the object.
            auto owned = std::move(*it);
            // A reverse iterator's base() lies one element past the one it refers to, so stepping
            // once more first gives the forward iterator of this very element.
            objects_.erase(std::next(it).base());
            return owned;
        }
    }
    // The object is not owned by this scene.
    return nullptr;
}

namespace {
struct BuildEntry {
    std::string name;
    SceneManager::Builder builder;
};

enum class OpKind { Load, Unload };
// A queued request. A load uses buildIndex and mode, an unload uses scene, and op is null for a
// plain LoadScene, which hands nothing back to wait on.
struct PendingOp {
    OpKind kind;
    int buildIndex = -1;
    Scene* scene = nullptr;
    LoadSceneMode mode = LoadSceneMode::Single;
    std::shared_ptr<AsyncOperation> op;
};

struct SceneState {
    std::vector<BuildEntry> build;
    std::vector<std::unique_ptr<Scene>> loaded;
    // Kept out of loaded, so a Single load, which clears that list, leaves it alone.
    std::unique_ptr<Scene> survivors;
    // Not owning: refers to an entry of loaded, or is null until GetActiveScene or a load sets it.
    Scene* active = nullptr;
    std::deque<PendingOp> pending;
};
SceneState& SS() {
    static SceneState s;
    return s;
}

// Stops after four rounds, so teardown code that keeps creating objects cannot loop forever; what
// is left then goes with the scene's destructor.
void DestroySceneObjects(Scene& scene) {
    // An object made while the scene is torn down (a singleton asked for by an OnDisable) lands in
    // the scene too; it is destroyed as well, so that none leaves with the scene unannounced.
    for (int round = 0; round < 4 && !scene.objects().empty(); ++round) {
        // A snapshot, since destroying objects changes the scene's list. Each Ref is tested again
        // before use, because tearing down one root may already have destroyed another.
        std::vector<Ref<GameObject>> roots;
        for (GameObject* go : scene.GetRootGameObjects()) roots.emplace_back(go);
        for (auto& go : roots)
            if (go) Object::DestroyImmediate(go.get());
    }
}

void RemoveScene(Scene& scene) {
    auto& s = SS();
    // Runs while the scene is still listed and possibly active, so teardown callbacks can still
    // find it.
    DestroySceneObjects(scene);
    auto it = std::find_if(s.loaded.begin(), s.loaded.end(), [&](const auto& p) { return p.get() == &scene; });
    if (it == s.loaded.end()) return;
    // Holds the scene until the function returns, so it is freed only after active has stopped
    // pointing to it.
    std::unique_ptr<Scene> owned = std::move(*it);
    s.loaded.erase(it);
    if (s.active == &scene) s.active = s.loaded.empty() ? nullptr : s.loaded.front().get();
}
}  // namespace

// Friend access to the scene's build flag.
class SceneBuilderAccess {
public:
    static Scene& Build(int buildIndex, LoadSceneMode mode);
};

// The index returned is the position in the list: the first entry gets 0, the third gets 2.
int SceneManager::AddToBuild(std::string name, Builder builder) {
    SS().build.push_back({std::move(name), std::move(builder)});
    return static_cast<int>(SS().build.size()) - 1;
}

void SceneManager::ClearBuild() { SS().build.clear(); }
int SceneManager::sceneCountInBuildSettings() { return static_cast<int>(SS().build.size()); }

void SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
    if (buildIndex < 0 || buildIndex >= sceneCountInBuildSettings()) {
        Log::Error("Scene with build index " + std::to_string(buildIndex) + " couldn't be loaded because it is not in the build");
        return;
    }
    // Only queued, so the calling object's scene is not torn down underneath it in the middle of
    // this call.
    SS().pending.push_back({OpKind::Load, buildIndex, nullptr, mode, nullptr});
}

// With duplicate names the entry registered first wins.
void SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) {
    auto& b = SS().build;
    for (size_t i = 0; i < b.size(); ++i)
        if (b[i].name == name) return LoadScene(static_cast<int>(i), mode);
    Log::Error("Scene '" + std::string(name) + "' couldn't be loaded because it is not in the build");
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
    auto op = std::make_shared<AsyncOperation>();
    if (buildIndex < 0 || buildIndex >= sceneCountInBuildSettings()) {
        Log::Error("Scene with build index " + std::to_string(buildIndex) + " couldn't be loaded because it is not in the build");
        // A refused load comes back already done, so a caller waiting on isDone() does not hang.
        // Nothing is queued for it.
        op->done_ = true;
        return op;
    }
    SS().pending.push_back({OpKind::Load, buildIndex, nullptr, mode, op});
    return op;
}

// The scene is queued by address and looked up again in ProcessPending, so unloading it twice is
// harmless: the second request finds no match and just completes.
std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(Scene& scene) {
    auto op = std::make_shared<AsyncOperation>();
    SS().pending.push_back({OpKind::Unload, scene.buildIndex(), &scene, LoadSceneMode::Single, op});
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(int buildIndex) {
    if (Scene* scene = GetSceneByBuildIndex(buildIndex)) return UnloadSceneAsync(*scene);
    auto op = std::make_shared<AsyncOperation>();
    op->done_ = true;
    return op;
}

Scene* SceneManager::GetActiveScene() {
    auto& s = SS();
    if (!s.active) {
        // Objects made outside any loaded scene go to an untitled one, as in an empty player.
        s.loaded.push_back(std::make_unique<Scene>("Untitled", -1));
        // Set by hand because no builder runs here; SetActiveScene would refuse the scene
        // otherwise.
        s.loaded.back()->loaded_ = true;
        s.active = s.loaded.back().get();
    }
    return s.active;
}

// Refuses scenes that are not in the loaded list, such as the survivors' scene, and one whose
// builder is still running.
bool SceneManager::SetActiveScene(Scene& scene) {
    for (auto& p : SS().loaded)
        if (p.get() == &scene && scene.loaded_) {
            SS().active = &scene;
            return true;
        }
    return false;
}

Scene* SceneManager::GetSceneByBuildIndex(int buildIndex) {
    for (auto& p : SS().loaded)
        if (p->buildIndex() == buildIndex && p->loaded_) return p.get();
    return nullptr;
}

// Unlike the lookup by build index, this also finds a scene whose builder is still running, as
// loaded_ is not tested.
Scene* SceneManager::GetSceneByName(std::string_view name) {
    for (auto& p : SS().loaded)
        if (p->name() == name) return p.get();
    return nullptr;
}

int SceneManager::sceneCount() { return static_cast<int>(SS().loaded.size()); }

Scene* SceneManager::GetSceneAt(int index) {
    auto& l = SS().loaded;
    return index >= 0 && index < static_cast<int>(l.size()) ? l[static_cast<size_t>(index)].get() : nullptr;
}

// Created on first use. AllScenes leaves it out until then rather than creating it.
Scene& SceneManager::dontDestroyOnLoadScene() {
    auto& s = SS();
    if (!s.survivors) {
        s.survivors = std::make_unique<Scene>("DontDestroyOnLoad", -1);
        s.survivors->loaded_ = true;
    }
    return *s.survivors;
}

std::vector<Scene*> SceneManager::AllScenes() {
    std::vector<Scene*> out;
    for (auto& p : SS().loaded) out.push_back(p.get());
    if (SS().survivors) out.push_back(SS().survivors.get());
    return out;
}

// Expects an index that is in the build list; the range is tested when the load is queued, not
// here.
Scene& SceneBuilderAccess::Build(int buildIndex, LoadSceneMode mode) {
    auto& s = SS();
    if (mode == LoadSceneMode::Single) {
        // Copied first, because RemoveScene erases from loaded and would upset a loop over it.
        std::vector<Scene*> old;
        for (auto& p : s.loaded) old.push_back(p.get());
        for (Scene* scene : old) RemoveScene(*scene);
    }
    const BuildEntry& entry = s.build[static_cast<size_t>(buildIndex)];
    s.loaded.push_back(std::make_unique<Scene>(entry.name, buildIndex));
    Scene& scene = *s.loaded.back();
    Scene* previousActive = s.active;
    s.active = &scene;  // the builder's objects land in the new scene
    // A counter held up while the builder runs, so objects do not wake before the scene is
    // complete. An exception derived from std::exception is logged and swallowed below, so the
    // count drops again and the scene stays with what was built so far.
    ++Lifecycle::holdBack;
    try {
        entry.builder(scene);
    } catch (const std::exception& e) {
        Log::Error("Building scene '" + entry.name + "' failed: " + e.what());
    }
    --Lifecycle::holdBack;
    scene.loaded_ = true;
    Log::Info("Scene loaded: " + entry.name);
    // An additive load gives the active role back. If no scene was active before, the new one
    // keeps it.
    if (mode == LoadSceneMode::Additive && previousActive) s.active = previousActive;
    // Objects come up in declared order: Awake and OnEnable object by object.
    std::vector<Ref<GameObject>> objects;
    // Refs in a separate list, because Awake or OnEnable may create objects or destroy ones still
    // to come.
    for (const auto& go : scene.objects()) objects.emplace_back(go.get());
    for (auto& go : objects)
        if (go && go->activeInHierarchy()) Lifecycle::ActivateOne(*go);
    return scene;
}

void SceneManager::ProcessPending() {
    auto& s = SS();
    // Requests queued by a builder or a completed callback are handled in this same call, since
    // the queue is tested again each time.
    while (!s.pending.empty()) {
        PendingOp& next = s.pending.front();
        if (next.kind == OpKind::Load) {
            if (next.op) {
                next.op->progress_ = 0.9f;
                // The request stays at the front with progress at 0.9 and is looked at again on
                // the next call.
                if (!next.op->allowSceneActivation) return;  // held back: later operations wait too
            }
            // Moved out and popped before any outside code runs, so a builder or callback may
            // change the queue freely.
            PendingOp op = std::move(next);
            s.pending.pop_front();
            SceneBuilderAccess::Build(op.buildIndex, op.mode);
            if (op.op) {
                op.op->progress_ = 1;
                op.op->done_ = true;
                if (op.op->completed) op.op->completed();
            }
        } else {
            PendingOp op = std::move(next);
            s.pending.pop_front();
            // Compares addresses without touching the scene, which an earlier request may already
            // have destroyed.
            bool present = std::any_of(s.loaded.begin(), s.loaded.end(), [&](const auto& p) { return p.get() == op.scene; });
            if (present) RemoveScene(*op.scene);
            op.op->progress_ = 1;
            op.op->done_ = true;
            if (op.op->completed) op.op->completed();
        }
    }
}

// Drops queued requests without running them, then removes the loaded scenes, and the survivors
// last.
void SceneManager::UnloadAll() {
    auto& s = SS();
    s.pending.clear();
    std::vector<Scene*> old;
    for (auto& p : s.loaded) old.push_back(p.get());
    for (Scene* scene : old) RemoveScene(*scene);
    if (s.survivors) {
        // The scene is still in place here, so an object that asks for it during teardown gets
        // this one and not a new one.
        DestroySceneObjects(*s.survivors);
        s.survivors.reset();
    }
    s.active = nullptr;
}

}  // namespace engine
