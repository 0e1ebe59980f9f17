#pragma once
// A sequence of scene points walked without end: back and forth (`linear`) or round (`loop`).

#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"

class MovementPath : public engine::Component {
public:
    enum class PathTypes { linear = 0, loop = 1 };

    PathTypes PathType = PathTypes::linear;
    int movementDirection = 1;
    int movingTo = 0;
    std::vector<engine::Ref<engine::Transform>> PathSequence;

    // The point at `movingTo` (kept inside the path); none for an empty path.
    engine::Transform* FirstPathPoint();
    // Steps `movingTo` by the path type, then its point; none for an empty path.
    engine::Transform* NextPathPoint();

    std::string typeName() const override { return "MovementPath"; }

private:
    engine::Transform* PointAtMovingTo();
};

// Moves its object along a `MovementPath`, taking the next point once within MaxDistanceToGoal.
class FollowPath : public engine::Component {
public:
    enum class MovementType { MoveTowards = 0, LerpTowards = 1 };

    MovementType Type = MovementType::MoveTowards;
    engine::Ref<MovementPath> MyPath;
    float Speed = 1;
    float MaxDistanceToGoal = 0.1f;

    void Start() override;
    void Update() override;
    std::string typeName() const override { return "FollowPath"; }

private:
    engine::Ref<engine::Transform> pointInPath_;
};
