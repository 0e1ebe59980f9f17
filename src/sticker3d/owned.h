#pragma once
// Sole ownership for a component's run-time object: a copy of the component (Instantiate) starts
// without one, so components that own one stay clonable.

#include <cstddef>
#include <memory>

namespace Sticker3D {

template <class T>
class Owned {
public:
    Owned() = default;
    Owned(const Owned&) {}
    Owned& operator=(const Owned&) { return *this; }
    Owned& operator=(std::unique_ptr<T> value) {
        value_ = std::move(value);
        return *this;
    }

    T* get() const { return value_.get(); }
    T* operator->() const { return value_.get(); }
    T& operator*() const { return *value_; }
    explicit operator bool() const { return value_ != nullptr; }
    bool operator==(std::nullptr_t) const { return value_ == nullptr; }
    void reset() { value_.reset(); }

private:
    std::unique_ptr<T> value_;
};

}  // namespace Sticker3D
