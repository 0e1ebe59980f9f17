#pragma once
// A scene object: a name, a layer, an active flag, a transform and a list of components.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/clone_map.h"
#include "engine/core/transform.h"

namespace engine {

class Scene;

class GameObject final : public Object {
public:
    // Creates an object in the active scene, or under parent (in the parent's scene).
    static GameObject& Create(std::string name = "New Game Object", Transform* parent = nullptr);
    // The same with a transform of a derived kind (interface objects use a rectangle transform).
    static GameObject& CreateWith(std::unique_ptr<Transform> transform, std::string name,
                                  Transform* parent = nullptr);

    ~GameObject() override;

    Transform& transform() const { return *transform_; }
    Scene& scene() const { return *scene_; }

    bool activeSelf() const { return activeSelf_; }
    // Kept up to date on every change of an active flag or a parent, so reading it costs nothing.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    int layer = 0;
    std::string tag = "Untagged";

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        Attach(std::move(component));
        return ref;
    }
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    template <class T>
    T& GetOrAddComponent() {
        if (auto* t = GetComponent<T>()) return *t;
        return AddComponent<T>();
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // Adds an already made component (used when copying).
    Component& AttachComponent(std::unique_ptr<Component> component);

    // Keeps the object (with its children) alive across single scene loads.
    void DontDestroyOnLoad();

    // First active object with that name in the loaded scenes.
    static GameObject* Find(std::string_view name);
    template <class T>
    static T* FindObjectOfType(bool includeInactive = false);
    template <class T>
    static std::vector<T*> FindObjectsOfType(bool includeInactive = false);

    // Deep copy of original's hierarchy and components; references inside the copied hierarchy
    // point to the copies, references outside it (and assets) are shared.
    static GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr,
                                   bool worldPositionStays = false);

    // Loaded objects of every scene, in scene order then creation order.
    static std::vector<GameObject*> AllObjects();

protected:
    void DestroyNow() override;

private:
    friend class Scene;
    friend class Component;
    friend class Transform;
    friend class Lifecycle;
    GameObject(std::string name, Scene& scene, std::unique_ptr<Transform> transform);
    void Attach(std::unique_ptr<Component> component);
    static std::vector<Ref<Component>> Snapshot(const GameObject& go);
    // Moves this object's subtree into another scene.
    void MoveToScene(Scene& scene);
    // After a reparent: lifecycle calls when activeInHierarchy changed.
    void HierarchyActivityChanged(bool wasActive);
    // Recomputes activeInHierarchy for this object and, where it changed, its subtree.
    void RefreshActiveInHierarchy();
    void Detach(Component& component);
    template <class F>
    void ForEachInHierarchy(bool includeInactive, F&& f) const;

    Scene* scene_;
    Transform* transform_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
};

// Depth first in child order, without recursion (hierarchies may be deep); f returning false skips
// the object's subtree.
template <class F>
void GameObject::ForEachInHierarchy(bool includeInactive, F&& f) const {
    std::vector<const GameObject*> pending{this};
    while (!pending.empty()) {
        const GameObject* go = pending.back();
        pending.pop_back();
        if (!includeInactive && !go->activeInHierarchy()) continue;
        if (!f(*go)) continue;
        const auto& children = go->transform_->children();
        for (auto child = children.rbegin(); child != children.rend(); ++child)
            pending.push_back(&(*child)->gameObject());
    }
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    T* found = nullptr;
    ForEachInHierarchy(includeInactive, [&](const GameObject& go) {
        if (!found) found = go.GetComponent<T>();
        return !found;
    });
    return found;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    ForEachInHierarchy(includeInactive, [&](const GameObject& go) {
        for (T* t : go.GetComponents<T>()) out.push_back(t);
        return true;
    });
    return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (Transform* t = transform_; t; t = t->parent())
        if (auto* c = t->gameObject().GetComponent<T>()) return c;
    return nullptr;
}

template <class T>
T* GameObject::FindObjectOfType(bool includeInactive) {
    for (GameObject* go : AllObjects()) {
        if (!includeInactive && !go->activeInHierarchy()) continue;
        for (const auto& c : go->components_) {
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        }
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::FindObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    for (GameObject* go : AllObjects()) {
        if (!includeInactive && !go->activeInHierarchy()) continue;
        for (const auto& c : go->components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    return out;
}

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}

}  // namespace engine
