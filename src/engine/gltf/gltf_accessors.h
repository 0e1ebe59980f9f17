#pragma once
// Bounds-checked reads of glTF accessors (strided buffer views, normalised integers, sparse
// substitution) into flat arrays.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/gltf/tinygltf_config.h"

namespace engine::gltf {

class AccessorReader {
public:
    explicit AccessorReader(const tinygltf::Model& model) : model_(model) {}

    // Components as floats (normalised integers mapped to 0..1 or -1..1). `components` is the
    // accessor's component count; with `want` > 0 any other count is an error. False with error()
    // set for a bad index, type or range.
    bool ReadFloats(int accessor, std::vector<float>& out, int& components, int want,
                    const std::string& what);
    // Unsigned integer components (unsigned byte, short or int only).
    bool ReadUInts(int accessor, std::vector<uint32_t>& out, int& components, int want,
                   const std::string& what);
    // Elements in the accessor, or -1 for a bad index.
    long long Count(int accessor) const;

    const std::string& error() const { return error_; }

private:
    template <class T, class Convert>
    bool Read(int accessor, std::vector<T>& out, int& components, int want, const std::string& what,
              bool integersOnly, Convert convert);
    bool Locate(int bufferView, size_t byteOffset, size_t count, size_t elementSize, bool allowStride,
                const uint8_t*& base, size_t& stride, const std::string& what);
    bool Fail(const std::string& message);

    const tinygltf::Model& model_;
    std::string error_;
};

}  // namespace engine::gltf
