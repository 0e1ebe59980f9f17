#pragma once
// Original-to-copy table used while a hierarchy is instantiated.

#include <unordered_map>

#include "engine/core/object.h"

namespace engine {

class CloneMap {
public:
    void Add(const Object* original, Object* copy) { map_[original] = copy; }
    // The copy when the object lies inside the copied hierarchy, the object itself otherwise.
    template <class T>
    T* Map(T* original) const {
        auto it = map_.find(original);
        return it == map_.end() ? original : static_cast<T*>(it->second);
    }
    template <class T>
    Ref<T> Map(const Ref<T>& original) const {
        return Ref<T>(Map(original.get()));
    }
    template <class T>
    void Remap(Ref<T>& ref) const { ref = Map(ref); }

private:
    std::unordered_map<const Object*, Object*> map_;
};

}  // namespace engine
