/*
 * Gives each object an id from an atomic counter and a shared Life record, whose pointer the
 * destructor clears so that handles read as none.
 */
#include "engine/core/object.h"

#include <atomic>

#include "engine/core/lifecycle.h"

namespace engine {
namespace {
std::atomic<int64_t> nextInstanceId{1};
}

Object::Object(std::string name)
    : name_(std::move(name)), instanceId_(nextInstanceId++), life_(std::make_shared<detail::Life>()) {
    life_->object = this;
}

Object::Object(const Object& other) : Object(other.name_) {}

Object::~Object() { life_->object = nullptr; }

void Object::Destroy(Object* object) {
    if (!object || object->life_->destroyRequested) return;
    if (!Lifecycle::deferDestroys) {
        DestroyImmediate(object);
        return;
    }
    object->life_->destroyRequested = true;
    Lifecycle::RequestDestroy(*object);
}

void Object::DestroyImmediate(Object* object) {
    // Tests destroying rather than destroyRequested, so an object already queued by Destroy can
    // still be destroyed, while re-entry from DestroyNow stops here.
    if (!object || !object->life_->object || object->life_->destroying) return;
    object->life_->destroyRequested = true;
    object->life_->destroying = true;
    object->DestroyNow();
}

}  // namespace engine
