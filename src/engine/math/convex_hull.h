#pragma once
// Convex hulls of 2D points by Andrew's monotone chain. Both forms sort by x, then y, drop points on
// hull edges and duplicates, and do not repeat the first point at the end.

#include <deque>
#include <optional>
#include <vector>

#include "engine/math/vector.h"

namespace engine {

// A double-ended list; popping an empty one gives the default value and removes nothing.
template <typename T>
class CircularList : public std::deque<T> {
public:
    using std::deque<T>::deque;
    T& First() { return this->front(); }
    T& Last() { return this->back(); }
    void PushFirst(const T& v) { this->push_front(v); }
    void PushLast(const T& v) { this->push_back(v); }
    T PopFirst() {
        if (this->empty()) return T{};
        T v = this->front();
        this->pop_front();
        return v;
    }
    T PopLast() {
        if (this->empty()) return T{};
        T v = this->back();
        this->pop_back();
        return v;
    }
};

namespace ConvexHull {

// (a - o) x (b - o): positive when o, a, b turn counter-clockwise (y up).
float cross(Vector2 o, Vector2 a, Vector2 b);
float Cross(Vector2 a, Vector2 b);
inline Vector2 Sub(Vector2 a, Vector2 b) { return a - b; }

// Sorts `points` in place. Counter-clockwise from the lowest-x (then lowest-y) point; the input
// itself when it holds at most one point; nothing for no input.
std::optional<std::vector<Vector2>> GetConvexHull(std::vector<Vector2>* points);
// Clockwise from the lowest-x (then lowest-y) point; empty for fewer than two points. Sorts the
// input only when asked.
CircularList<Vector2> ComputeConvexHull(std::vector<Vector2>& points, bool sortInPlace);

}  // namespace ConvexHull
}  // namespace engine
