#pragma once
// Storage for components: components of one size are carved from shared blocks, so those of a type
// made one after another lie together and an update pass walks memory in order rather than over
// the whole heap. Internal to the core; Component's operator new and delete use it.

#include <cstddef>

namespace engine::detail {

void* AllocateComponent(std::size_t size);
void FreeComponent(void* p, std::size_t size) noexcept;

}  // namespace engine::detail
