#pragma once
// Trigger overlaps, found after each fixed step's FixedUpdate. Enabled box, sphere and capsule
// colliders on active objects take part (mesh colliders do not); a pair overlaps when at least
// one of the two is a trigger, they sit on different objects and their shapes share a point
// (exact tests, engine/physics/solid.h). Every TriggerReceiver component on each of the two
// objects hears OnTriggerEnter on the first overlapping step, OnTriggerStay on each later one and
// OnTriggerExit when they part or either collider stops taking part (disabled, deactivated,
// destroyed: at once, while both still exist). Calls come in pair order (the colliders' creation
// order), ends first.

namespace engine {

class Collider;

class TriggerPass {
public:
    // Hooks the pass into the running engine's fixed steps, once per engine run.
    static void Install();
    // One step of the pass.
    static void Run();
    // Ends every overlap of the collider, telling both sides.
    static void End(Collider& collider);
};

}  // namespace engine
