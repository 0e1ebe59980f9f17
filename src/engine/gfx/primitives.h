#pragma once
// The engine's built-in meshes, made on demand as new assets named as the engine names them
// ("Quad", "Cube", "Sphere").

namespace engine {

class Mesh;

class Primitives {
public:
    // A 1 x 1 quad in the XY plane facing -Z (towards a camera looking along +Z).
    static Mesh& Quad();
    static Mesh& Cube();
    // A UV sphere of diameter 1.
    static Mesh& Sphere(int segments = 16, int rings = 12);
};

}  // namespace engine
