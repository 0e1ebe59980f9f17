/*
 * Moves constrained objects through one hook per run list. Awake adds the component to the list
 * and, once an engine is current, installs the PostAnimation hook a single time. That hook runs
 * ApplyAll, which drops dead references and calls Apply on the enabled constraints of active
 * objects.
 */
#include "engine/anim/parent_constraint.h"

#include <vector>

#include "engine/core/clone_map.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/per_run.h"

namespace engine {
namespace {

struct ConstraintList {
    std::vector<Ref<ParentConstraint>> constraints;
    bool installed = false;
};

const PerRun<ConstraintList> list;

}  // namespace

void ParentConstraint::Awake() {
    ConstraintList& all = list.get();
    all.constraints.emplace_back(this);
    // With no current engine the flag stays false, so a later Awake tries again to install the
    // hook.
    if (all.installed) return;
    if (Engine* engine = Engine::Current()) {
        engine->AddPhaseHook(FramePhase::PostAnimation, [] { ApplyAll(); });
        all.installed = true;
    }
}

void ParentConstraint::Apply() {
    Transform* from = source.get();
    // Written as a negated comparison so that a NaN weight also counts as off.
    if (!constraintActive || !from || !(sourceWeight > 0)) return;
    const Quaternion turn = from->rotation();
    transform().SetPositionAndRotation(from->position() + turn * translationOffset,
                                       turn * rotationOffsetQuaternion);
}

void ParentConstraint::ApplyAll() {
    auto& constraints = list.get().constraints;
    std::erase_if(constraints, [](const Ref<ParentConstraint>& c) { return !c; });
    // By index: a constraint's move may create another (it runs from the next frame).
    const size_t count = constraints.size();
    for (size_t i = 0; i < count; ++i) {
        ParentConstraint* c = constraints[i].get();
        if (c && c->enabled() && c->gameObject().activeInHierarchy()) c->Apply();
    }
}

void ParentConstraint::Remap(const CloneMap& map) { map.Remap(source); }

}  // namespace engine
