/*
 * Builds, activates, moves, destroys and copies game objects. Scenes own the objects and each
 * object owns its components, the transform among them, so creation and scene moves pass unique
 * pointers along while the rest works with plain pointers or Refs. Activity is cached per object
 * and refreshed down the hierarchy before Lifecycle is told. Code that calls into Lifecycle for a
 * whole subtree first collects Refs, because those calls may destroy objects still to be visited.
 * Instantiate copies the hierarchy, remaps references, and only then activates the result.
 */
#include "engine/core/game_object.h"

#include "engine/core/clone_map.h"
#include "engine/core/lifecycle.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace engine {

GameObject::GameObject(std::string name, Scene& scene, std::unique_ptr<Transform> transform)
    : Object(std::move(name)), scene_(&scene), transform_(transform.get()) {
    transform->gameObject_ = this;
    // The transform is stored first and so sits at index 0; the destructor relies on this to
    // delete it last.
    components_.push_back(std::move(transform));
}

GameObject::~GameObject() {
    // Components go before the transform, which goes last.
    while (components_.size() > 1) components_.pop_back();
    components_.clear();
}

GameObject& GameObject::Create(std::string name, Transform* parent) {
    return CreateWith(std::make_unique<Transform>(), std::move(name), parent);
}

GameObject& GameObject::CreateWith(std::unique_ptr<Transform> transform, std::string name, Transform* parent) {
    // A child is created in its parent's scene. Without a parent the active scene is used, so
    // there must be one by then.
    Scene* scene = parent ? &parent->gameObject().scene() : SceneManager::GetActiveScene();
    auto object = std::unique_ptr<GameObject>(new GameObject(std::move(name), *scene, std::move(transform)));
    GameObject& go = scene->Adopt(std::move(object));
    if (parent) go.transform().SetParent(parent, false);
    return go;
}

// Works down from this object with a stack. A child is pushed only after its parent's cached flag
// is updated, so reading that flag is enough. If A is switched off, its child B turns inactive as
// well, while a child C that was already off is unchanged and its subtree is skipped.
void GameObject::RefreshActiveInHierarchy() {
    std::vector<GameObject*> pending{this};
    while (!pending.empty()) {
        GameObject* go = pending.back();
        pending.pop_back();
        const Transform* parent = go->transform_->parent();
        const bool active = go->activeSelf_ && (!parent || parent->gameObject().activeInHierarchy_);
        if (active == go->activeInHierarchy_) continue;  // its subtree is unchanged too
        go->activeInHierarchy_ = active;
        for (Transform* child : go->transform_->children()) pending.push_back(&child->gameObject());
    }
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    bool parentActive = !transform_->parent() || transform_->parent()->gameObject().activeInHierarchy();
    activeSelf_ = active;
    RefreshActiveInHierarchy();
    // Under an inactive parent the object was and stays inactive whatever its own flag says, so
    // Lifecycle has nothing to do.
    if (!parentActive) return;
    if (active)
        Lifecycle::Activate(*this);
    else
        Lifecycle::Deactivate(*this);
}

void GameObject::HierarchyActivityChanged(bool wasActive) {
    bool active = activeInHierarchy();
    if (active && !wasActive)
        Lifecycle::Activate(*this);
    else if (!active && wasActive)
        Lifecycle::Deactivate(*this);
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    // The object pointer and the list entry are in place before Lifecycle hears of the component,
    // so calls made from there can already use its object.
    c.gameObject_ = this;
    components_.push_back(std::move(component));
    Lifecycle::ComponentAdded(c);
}

void GameObject::Detach(Component& component) {
    // The component is still listed and attached during this call. The search starts afterwards,
    // so no iterator is held while lifecycle code may change the list.
    Lifecycle::ComponentDestroying(component);
    for (auto it = components_.begin(); it != components_.end(); ++it) {
        if (it->get() == &component) {
            // Taking ownership before the erase means the destructor runs on return, when the list
            // is consistent again.
            std::unique_ptr<Component> owned = std::move(*it);
            components_.erase(it);
            return;
        }
    }
}

void GameObject::DontDestroyOnLoad() {
    if (transform_->parent()) {
        Log::Warning("DontDestroyOnLoad only works for root objects: '" + name() + "'");
        return;
    }
    MoveToScene(SceneManager::dontDestroyOnLoadScene());
}

void GameObject::MoveToScene(Scene& target) {
    if (scene_ == &target) return;
    std::vector<GameObject*> subtree;
    ForEachInHierarchy(true, [&](const GameObject& go) {
        subtree.push_back(const_cast<GameObject*>(&go));
        return true;
    });
    for (GameObject* go : subtree) {
        // The old scene gives up ownership, scene_ is switched, and the target takes over; owned
        // keeps the object alive in between.
        auto owned = go->scene_->Release(*go);
        go->scene_ = &target;
        target.Adopt(std::move(owned));
    }
}

void GameObject::DestroyNow() {
    // Refs rather than pointers, because the lifecycle calls below may destroy members of the
    // subtree; those entries then test false and are skipped.
    std::vector<Ref<GameObject>> subtree;
    ForEachInHierarchy(true, [&](const GameObject& go) {
        subtree.emplace_back(const_cast<GameObject*>(&go));
        return true;
    });
    if (activeInHierarchy()) Lifecycle::Deactivate(*this);
    for (auto& ref : subtree) {
        if (!ref) continue;
        ref->life()->destroying = true;
        // Components of the whole subtree are told before any of its objects is deleted, so their
        // handlers can still reach one another.
        for (auto& c : Snapshot(*ref))
            if (c) Lifecycle::ComponentDestroying(*c);
    }
    // Children first, so that every transform detaches from a live parent.
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        if (GameObject* go = it->get()) {
            auto owned = go->scene_->Release(*go);
            owned.reset();
        }
    }
}

// Lets callers loop over the components while calls from the loop attach or detach some: the list
// is a copy, and a destroyed component's Ref tests false.
std::vector<Ref<Component>> GameObject::Snapshot(const GameObject& go) {
    std::vector<Ref<Component>> out;
    for (const auto& c : go.components_) out.emplace_back(c.get());
    return out;
}

GameObject* GameObject::Find(std::string_view name) {
    // The first active match in scene order wins; inactive objects with the same name are passed
    // over.
    for (GameObject* go : AllObjects())
        if (go->name() == name && go->activeInHierarchy()) return go;
    return nullptr;
}

std::vector<GameObject*> GameObject::AllObjects() {
    std::vector<GameObject*> out;
    for (Scene* scene : SceneManager::AllScenes())
        for (const auto& go : scene->objects()) out.push_back(go.get());
    return out;
}

namespace {
// One object and its components, under `parent`.
GameObject& CopyObject(const GameObject& original, Transform* parent, CloneMap& map,
                       std::vector<std::pair<const Component*, Component*>>& copied) {
    // The transform is cloned apart from the other components because an object needs it at
    // construction; the loop below therefore skips it.
    auto transformCopy = original.transform().CloneTransform();
    GameObject& copy = GameObject::CreateWith(std::move(transformCopy), original.name(), parent);
    copy.layer = original.layer;
    copy.tag = original.tag;
    // Copies the object's own flag, not its effective state, so an original that is inactive only
    // through its parent gives a copy that is switched on.
    copy.SetActive(original.activeSelf());
    map.Add(&original, &copy);
    map.Add(&original.transform(), &copy.transform());
    for (const auto& c : original.components()) {
        if (c.get() == &original.transform()) continue;
        auto clone = c->Clone();
        // The base Clone returns null. A component left out here is not in the map either, so
        // copied references to it keep pointing at the original.
        if (!clone) {
            Log::Warning("Instantiate: " + c->typeName() + " on '" + original.name() + "' cannot be copied and was left out");
            continue;
        }
        Component& added = copy.AttachComponent(std::move(clone));
        map.Add(c.get(), &added);
        copied.emplace_back(c.get(), &added);
    }
    return copy;
}

// The whole hierarchy, depth first in child order, without recursion (hierarchies may be deep).
GameObject& CopyHierarchy(const GameObject& original, CloneMap& map,
                          std::vector<std::pair<const Component*, Component*>>& copied) {
    GameObject& root = CopyObject(original, nullptr, map, copied);
    std::vector<std::pair<const GameObject*, Transform*>> pending;  // original, parent of its copy
    auto queueChildren = [&](const GameObject& from, GameObject& to) {
        const auto& children = from.transform().children();
        // Pushed in reverse so that the first child is popped first: for children A and B, A and
        // its descendants are copied before B, which keeps the sibling order.
        for (auto child = children.rbegin(); child != children.rend(); ++child)
            pending.emplace_back(&(*child)->gameObject(), &to.transform());
    };
    queueChildren(original, root);
    while (!pending.empty()) {
        auto [from, parent] = pending.back();
        pending.pop_back();
        queueChildren(*from, CopyObject(*from, parent, map, copied));
    }
    return root;
}
}  // namespace

Component& GameObject::AttachComponent(std::unique_ptr<Component> component) {
    Component& c = *component;
    Attach(std::move(component));
    return c;
}

GameObject& GameObject::Instantiate(const GameObject& original, Transform* parent, bool worldPositionStays) {
    CloneMap map;
    std::vector<std::pair<const Component*, Component*>> copied;
    // Activation is held back while the copy is built, so components do not wake with references
    // still to be remapped. It is a count, not a flag, so that Instantiate calls can nest.
    ++Lifecycle::holdBack;
    GameObject* root = nullptr;
    try {
        root = &CopyHierarchy(original, map, copied);
        root->SetName(original.name() + "(Clone)");
        if (parent) {
            // The parent is set only once the copy is complete; an object cloned under itself
            // would otherwise meet its own copy during the walk.
            root->transform().SetParent(parent, worldPositionStays);
        }
        // Remapping waits for the whole hierarchy, since a component on the first child may refer
        // to the second, whose copy is made later.
        for (auto& [from, to] : copied) to->Remap(map);
    } catch (...) {
        // The count must also drop on failure, or later activations would stay held back.
        --Lifecycle::holdBack;
        throw;
    }
    --Lifecycle::holdBack;
    if (root->activeInHierarchy()) {
        std::vector<Ref<GameObject>> subtree;
        root->ForEachInHierarchy(false, [&](const GameObject& go) {
            subtree.emplace_back(const_cast<GameObject*>(&go));
            return true;
        });
        // Waking one object may destroy or deactivate others in the list, so each is checked again
        // just before its turn.
        for (auto& go : subtree)
            if (go && go->activeInHierarchy()) Lifecycle::ActivateOne(*go);
    }
    return *root;
}

}  // namespace engine
