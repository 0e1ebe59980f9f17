/*
 * Bends limbs towards targets by turning bones in world space, after animation has posed them. A
 * constraint registers itself when it wakes, and the first one registered hooks the shared pass
 * into the renderer's before-draw step. That pass drops dead references and then solves the
 * constraints in registration order, so a later one works on the pose left by earlier ones. Both
 * solvers record their inputs, then turn parent bones and read the child positions again, so the
 * order of turns matters.
 */
#include "engine/anim/ik_constraints.h"

#include <algorithm>
#include <cmath>

#include "engine/core/clone_map.h"
#include "engine/core/game_object.h"
#include "engine/core/per_run.h"
#include "engine/gfx/scene_renderer.h"
#include "engine/math/mathf.h"

namespace engine {
namespace {

struct ConstraintList {
    std::vector<Ref<Component>> constraints;
    bool installed = false;
};

const PerRun<ConstraintList> list;

// The installed flag lives in the same per-run object as the list, so a list adds its before-draw
// callback once, however many constraints join it.
void Register(Component& constraint) {
    ConstraintList& all = list.get();
    all.constraints.emplace_back(&constraint);
    if (all.installed) return;
    all.installed = true;
    SceneRenderer::AddBeforeDraw([] { SolveIKConstraints(); });
}

// The turn is multiplied on the left because it is given in world axes; bones below this one are
// carried along with it.
void Turn(Transform& bone, const Quaternion& worldTurn) { bone.SetRotation(worldTurn * bone.rotation()); }

constexpr float kTiny = 1e-6f;

}  // namespace

void TwoBoneIKConstraint::Awake() { Register(*this); }

void TwoBoneIKConstraint::Solve() {
    Transform *a = upperLeg.get(), *b = leg.get(), *c = foot.get(), *goal = target.get();
    // The toe is not required: without one the offset below is zero and the foot itself goes to
    // the target.
    if (!a || !b || !c || !goal) return;
    const float wp = Mathf::Clamp01(positionWeight), wr = Mathf::Clamp01(rotationWeight);
    record_.solves++;
    record_.targetPosition = goal->position();
    record_.targetRotation = goal->rotation();
    record_.positionWeight = wp;
    record_.rotationWeight = wr;

    // Where the foot goes: the toe on the target, the foot's offset to it kept.
    const Vector3 footToToe = toe ? toe->position() - c->position() : Vector3{};
    const Vector3 start = c->position();
    const Quaternion footTurn = c->rotation();  // the animated foot, kept while the leg bends
    const Vector3 wanted = Vector3::Lerp(start, goal->position() - footToToe, wp);
    if (wp > 0) {
        const Vector3 pa = a->position(), pb = b->position(), pc = c->position();
        const float upper = (pb - pa).magnitude(), lower = (pc - pb).magnitude();
        if (upper > kTiny && lower > kTiny) {
            // Keeps the three lengths able to form a triangle. With upper 3 and lower 4 the reach
            // stays just inside 1 to 7, so a farther target gives an almost straight leg.
            const float reach = std::clamp((wanted - pa).magnitude(), std::abs(upper - lower) + kTiny,
                                           upper + lower - kTiny);
            // The knee first: the angle at the leg that gives the reach.
            const float cosKnee = std::clamp((upper * upper + lower * lower - reach * reach) / (2 * upper * lower), -1.f, 1.f);
            // Law of cosines: upper 3, lower 4 and reach 5 give a cosine of 0, so the knee is set
            // to 90 degrees.
            const float kneeWanted = std::acos(cosKnee) * Mathf::Rad2Deg;
            const float kneeNow = Vector3::Angle(pa - pb, pc - pb);
            Vector3 axis = Vector3::Cross(pa - pb, pc - pb);
            // A straight leg has no bend plane and its cross product vanishes, so the upper leg's
            // own side axis stands in.
            if (axis.sqrMagnitude() < kTiny * kTiny) axis = -a->right();
            Turn(*b, Quaternion::AngleAxis(kneeWanted - kneeNow, axis.normalized()));
            // Then the upper leg swings the chain's end onto the wanted place.
            Turn(*a, Quaternion::FromToRotation(c->position() - pa, wanted - pa));
        }
    }
    // Bending the leg also turned the foot, so its world rotation is set outright. This runs at
    // position weight 0 too, and rotation weight 0 gives back the animated rotation.
    c->SetRotation(Quaternion::Slerp(footTurn, goal->rotation(), wr));
}

void TwoBoneIKConstraint::Remap(const CloneMap& map) {
    map.Remap(upperLeg);
    map.Remap(leg);
    map.Remap(foot);
    map.Remap(toe);
    map.Remap(target);
}

float ChainIKConstraint::Weight(size_t index) const {
    return index < weights.size() ? Mathf::Clamp01(weights[index]) : 1.f;
}

void ChainIKConstraint::SetWeight(size_t index, float weight) {
    if (weights.size() <= index) weights.resize(index + 1, 1.f);
    weights[index] = weight;
}

void ChainIKConstraint::Awake() { Register(*this); }

void ChainIKConstraint::Solve() {
    Transform* goal = target.get();
    if (!goal || chain.size() < 2) return;
    for (const auto& bone : chain)
        if (!bone) return;
    const float wp = Mathf::Clamp01(positionWeight);
    record_.solves++;
    record_.targetPosition = goal->position();
    record_.targetRotation = goal->rotation();
    record_.positionWeight = wp;
    if (wp <= 0) return;
    Transform& tip = *chain.back();
    const Vector3 aim = goal->position();
    for (int pass = 0; pass < iterations; ++pass) {
        // The decrement happens in the test: with four bones i runs 2, 1, 0, so the tip itself
        // never turns.
        for (size_t i = chain.size() - 1; i-- > 0;) {
            const float w = Weight(i) * wp;
            if (w <= 0) continue;
            Transform& bone = *chain[i];
            const Vector3 from = tip.position() - bone.position(), to = aim - bone.position();
            if (from.sqrMagnitude() < kTiny * kTiny || to.sqrMagnitude() < kTiny * kTiny) continue;
            // A bone weight of 0.5 with a position weight of 0.5 makes a quarter of the full turn.
            Turn(bone, Quaternion::Slerp(Quaternion::identity, Quaternion::FromToRotation(from, to), w));
        }
        // Tested after a whole pass, so the first pass runs even if the tip already sits on the
        // target.
        if ((tip.position() - aim).magnitude() <= tolerance) break;
    }
}

void ChainIKConstraint::Remap(const CloneMap& map) {
    for (auto& bone : chain) map.Remap(bone);
    map.Remap(target);
}

void SolveIKConstraints() {
    auto& constraints = list.get().constraints;
    std::erase_if(constraints, [](const Ref<Component>& c) { return !c; });
    // The count is fixed first and the list is read by index, so a constraint registered during a
    // solve waits for the next pass and may move the list's storage.
    const size_t count = constraints.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = constraints[i].get();
        if (!c || !c->enabled() || !c->gameObject().activeInHierarchy()) continue;
        if (auto* legSolver = dynamic_cast<TwoBoneIKConstraint*>(c)) legSolver->Solve();
        else if (auto* chainSolver = dynamic_cast<ChainIKConstraint*>(c)) chainSolver->Solve();
    }
}

}  // namespace engine
