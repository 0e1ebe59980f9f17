#pragma once
// The builder's lists are copies of a template under a container, named for the scenario paths.

#include <string>
#include <vector>

#include "engine/core/game_object.h"

namespace Velmorant::Avatars {

template <class T>
T& SpawnFrom(const engine::Ref<T>& prefab, engine::Transform* parent, std::string name) {
    auto& copy = engine::GameObject::Instantiate(prefab->gameObject(), parent, false);
    copy.SetName(std::move(name));
    copy.SetActive(true);
    return *copy.template GetComponent<T>();
}

template <class T>
void DestroyAll(std::vector<engine::Ref<T>>& list) {
    for (auto& item : list)
        if (item) engine::Object::Destroy(&item->gameObject());
    list.clear();
}

inline void ShowObject(const engine::Ref<engine::GameObject>& go, bool show) {
    if (go) go->SetActive(show);
}

}  // namespace Velmorant::Avatars
