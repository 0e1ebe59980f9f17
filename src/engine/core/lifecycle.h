#pragma once
// The engine's bookkeeping of which components get lifecycle calls. Internal to the core.

#include <memory>
#include <vector>

#include "engine/core/object.h"

namespace engine {

class Component;
class GameObject;

class Lifecycle {
public:
    // An object became active in the hierarchy (or its scene came up): Awake and OnEnable for its
    // components, then the same for its active children.
    static void Activate(GameObject& object);
    // The same for one object alone (scene bring-up walks objects in declared order).
    static void ActivateOne(GameObject& object);
    // An object stopped being active in the hierarchy: OnDisable, routines stopped.
    static void Deactivate(GameObject& object);
    static void ComponentAdded(Component& component);
    static void EnabledChanged(Component& component);
    // OnDisable and OnDestroy for a component that is about to be freed.
    static void ComponentDestroying(Component& component);

    static void RunStarts();
    static void RunFixedUpdate();
    static void RunUpdate();
    static void RunLateUpdate();
    static void Broadcast(void (*call)(Component&));

    // Destroy requests, applied at the end of the frame.
    static void RequestDestroy(Object& object);
    static void ApplyDestroys();
    static bool deferDestroys;
    // While above zero, objects and components are created without lifecycle calls (a scene or
    // a copied hierarchy is being put together); they come up together afterwards.
    static int holdBack;
    static bool Started(const Component& c);

    static void Reset();
    static size_t updatingCount();

    static void Compact();
    // The component has no call of that phase (0 FixedUpdate, 1 Update, 2 LateUpdate; its base
    // method was reached): it leaves that phase's list and does not join it again.
    static void HasNoCall(Component& c, int phase);

private:
    static void Enable(Component& c);
    static void Disable(Component& c);
    static void Awake(Component& c);
    // Takes the component out of one phase's update list.
    static void Leave(int phase, Component& c);
    template <class Call>
    static void RunUpdates(int phase, const char* what, Call call);
};

}  // namespace engine
