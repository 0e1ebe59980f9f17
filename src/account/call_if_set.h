#pragma once
// Account callbacks may be absent; an absent one is skipped.

#include <utility>

namespace Backend {

template <class F, class... Args>
void CallIfSet(const F& callback, Args&&... args) {
    if (callback) callback(std::forward<Args>(args)...);
}

}  // namespace Backend
