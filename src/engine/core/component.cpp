/*
 * Implements what components share: the enabled flag, routines, type names and destruction. The
 * component keeps little state of its own: changes are reported to Lifecycle, routines are handed
 * to RoutineScheduler, and the owning game object decides whether it counts as active and finally
 * deletes it.
 */
#include "engine/core/component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "engine/core/game_object.h"
#include "engine/core/lifecycle.h"
#include "engine/core/log.h"
#include "engine/core/type_name.h"

namespace engine {

Component::Component() = default;

// Beyond the base Object only the enabled flag is copied. The object pointer, lifecycle flags and
// update slots keep their defaults, so the copy belongs to no object until it is attached.
Component::Component(const Component& other) : Object(other), enabled_(other.enabled_) {}

Component::~Component() { RoutineScheduler::StopAll(*this); }

// Reaching a base call shows the component has none of that phase.
void Component::FixedUpdate() { Lifecycle::HasNoCall(*this, 0); }
void Component::Update() { Lifecycle::HasNoCall(*this, 1); }
void Component::LateUpdate() { Lifecycle::HasNoCall(*this, 2); }

Transform& Component::transform() const { return gameObject_->transform(); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    Lifecycle::EnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const { return enabled_ && gameObject_ && gameObject_->activeInHierarchy(); }

RoutineHandle Component::StartRoutine(Routine routine) {
    // A component without an object counts as inactive too; the caller then gets an empty handle.
    if (!gameObject_ || !gameObject_->activeInHierarchy()) {
        Log::Error("Coroutine couldn't be started because the game object '" + (gameObject_ ? gameObject_->name() : std::string()) +
                   "' is inactive!");
        return {};
    }
    return RoutineScheduler::Start(*this, std::move(routine));
}

void Component::StopRoutine(const RoutineHandle& handle) { RoutineScheduler::Stop(handle); }

void Component::StopAllRoutines() { RoutineScheduler::StopAll(*this); }

std::unique_ptr<Component> Component::Clone() const { return nullptr; }

std::string Component::typeName() const { return DemangledTypeName(typeid(*this)); }

std::string DemangledTypeName(const std::type_info& type) {
    const char* mangled = type.name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : mangled;
    // __cxa_demangle allocates its result with malloc, so it is released with free, which accepts
    // null.
    std::free(demangled);
    // C++ scopes read as the dotted namespaces the rest of the system prints.
    for (size_t pos; (pos = name.find("::")) != std::string::npos;) name.replace(pos, 2, ".");
    return name;
}

void Component::DestroyNow() {
    if (dynamic_cast<Transform*>(this)) {
        Log::Error("Destroying the transform of '" + gameObject_->name() + "' is not permitted; destroy the object");
        // Clearing both marks takes the request back; otherwise the transform would stay marked
        // for destruction while its object lives on.
        life()->destroying = false;
        life()->destroyRequested = false;
        return;
    }
    // Detach deletes this component, so no member may be touched after the call.
    gameObject_->Detach(*this);
}

}  // namespace engine
