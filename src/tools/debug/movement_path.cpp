/*
 * Walks an object along a list of points. MovementPath keeps the position in the list and
 * FollowPath keeps the point it is heading for, asking for the next one on arrival. Because the
 * position belongs to the path, followers that share a path advance the same `movingTo`.
 */
#include "tools/debug/movement_path.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

engine::Transform* MovementPath::PointAtMovingTo() {
    if (PathSequence.empty()) return nullptr;
    movingTo = std::clamp(movingTo, 0, static_cast<int>(PathSequence.size()) - 1);
    return PathSequence[static_cast<size_t>(movingTo)].get();
}

engine::Transform* MovementPath::FirstPathPoint() { return PointAtMovingTo(); }

engine::Transform* MovementPath::NextPathPoint() {
    if (PathSequence.empty()) return nullptr;
    const int last = static_cast<int>(PathSequence.size()) - 1;
    movingTo = std::clamp(movingTo, 0, last);
    if (last == 0) return PointAtMovingTo();
    // The direction turns at an end before the step is taken, so three points are visited as 0, 1,
    // 2, 1, 0.
    if (PathType == PathTypes::linear) {
        if (movingTo <= 0) movementDirection = 1;
        else if (movingTo >= last) movementDirection = -1;
        movingTo += movementDirection;
    } else {
        // A `movementDirection` of -1 goes round backwards, from 0 to the last point.
        movingTo += movementDirection;
        if (movingTo > last) movingTo = 0;
        if (movingTo < 0) movingTo = last;
    }
    return PointAtMovingTo();
}

void FollowPath::Start() {
    if (!MyPath) {
        engine::Log::Error("Movement Path cannot be null, I must have a path to follow.");
        return;
    }
    pointInPath_ = MyPath->FirstPathPoint();
    if (!pointInPath_) {
        engine::Log::Error("A path must have points in it to follow");
        return;
    }
    transform().SetPosition(pointInPath_->position());
}

void FollowPath::Update() {
    if (!pointInPath_ || !MyPath) return;
    const engine::Vector3 from = transform().position(), to = pointInPath_->position();
    const float step = Speed * static_cast<float>(engine::Time::deltaTime());
    if (Type == MovementType::MoveTowards) {
        transform().SetPosition(engine::Vector3::MoveTowards(from, to, step));
    } else {
        // Here the step is a fraction of the remaining distance, so the object slows as it nears
        // the point; the clamp stops a long frame from overshooting.
        transform().SetPosition(engine::Vector3::Lerp(from, to, std::clamp(step, 0.0f, 1.0f)));
    }
    // Measured after the move, so an arrival is noticed in the same frame.
    if (engine::Vector3::Distance(transform().position(), to) < MaxDistanceToGoal)
        pointInPath_ = MyPath->NextPathPoint();
}
