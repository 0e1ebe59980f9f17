/*
 * Starts a looping clip between a saved and a restored pose of the root and its first child. Every
 * check comes before the first change, so a false return leaves the object as it was.
 */
#include "arworld/animation/clip_in_place.h"

#include "engine/anim/animation.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace ARTracking {
namespace {
struct Pose {
    engine::Vector3 position, scale;
    engine::Quaternion rotation;
};
Pose Save(const engine::Transform& t) { return {t.position(), t.localScale(), t.rotation()}; }
// Takes back a world position and rotation but a local scale, matching what Save reads.
void Restore(engine::Transform& t, const Pose& p) {
    t.SetPositionAndRotation(p.position, p.rotation);
    t.SetLocalScale(p.scale);
}
}  // namespace

bool PlayClipInPlace(engine::GameObject& go, const std::string& name) {
    auto players = go.GetComponentsInChildren<engine::Animation>(true);
    if (players.empty() || !players.front()->GetState(name)) return false;
    engine::Transform& root = go.transform();
    engine::Transform* child = root.childCount() > 0 ? root.children()[0] : nullptr;
    const Pose rootPose = Save(root);
    const Pose childPose = child ? Save(*child) : Pose{};
    engine::Animation& player = *players.front();
    player.wrapMode = engine::WrapMode::Loop;
    if (auto* state = player.GetState(name)) state->wrapMode = engine::WrapMode::Loop;
    player.Play(name);
    // Root before child: moving the root afterwards would carry the child off its restored world
    // pose.
    Restore(root, rootPose);
    if (child) Restore(*child, childPose);
    return true;
}

}  // namespace ARTracking
