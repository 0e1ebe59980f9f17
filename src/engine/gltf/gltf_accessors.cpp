/*
 * Reads model accessors into flat component vectors, treating indices, offsets and counts taken
 * from the model as unverified until checked. ReadFloats and ReadUInts both run Read, differing
 * only in the conversion callback and in whether signed and floating types are refused. Read
 * validates the accessor, has Locate turn a buffer view into a checked pointer and stride,
 * converts the dense elements, then writes the sparse replacements over them. Failures go through
 * Fail, which stores a message and returns false, so a caller should use the output only after a
 * true result.
 */
#include "engine/gltf/gltf_accessors.h"

#include <algorithm>
#include <cstring>

namespace engine::gltf {
namespace {

// More elements than this in one accessor is refused rather than allocated.
constexpr size_t kMaxElements = size_t{1} << 26;

// Copies the bytes instead of casting the pointer, because file offsets and strides need not suit
// T's alignment. The caller must already know that sizeof(T) bytes are readable at p; Locate
// establishes that. The value is taken in the machine's own byte order.
template <class T>
T Load(const uint8_t* p) {
    T value;
    std::memcpy(&value, p, sizeof(T));
    return value;
}

bool IsIntegerType(int type) {
    return type == TINYGLTF_COMPONENT_TYPE_BYTE || type == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE ||
           type == TINYGLTF_COMPONENT_TYPE_SHORT || type == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT ||
           type == TINYGLTF_COMPONENT_TYPE_INT || type == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;
}

// Normalised unsigned values divide by the type's maximum, so byte 51 gives 51 / 255 = 0.2. A
// float holds integers exactly only up to 2^24, so larger 32-bit values are rounded.
float AsFloat(const uint8_t* p, int type, bool normalized) {
    switch (type) {
        case TINYGLTF_COMPONENT_TYPE_FLOAT:
            return Load<float>(p);
        case TINYGLTF_COMPONENT_TYPE_DOUBLE:
            return static_cast<float>(Load<double>(p));
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: {
            float v = Load<uint8_t>(p);
            return normalized ? v / 255.0f : v;
        }
        case TINYGLTF_COMPONENT_TYPE_BYTE: {
            float v = Load<int8_t>(p);
            // The signed range has one more negative value than positive: -128 / 127 is about
            // -1.008, so the clamp brings it back to -1. The short case does the same for -32768.
            return normalized ? std::max(v / 127.0f, -1.0f) : v;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            float v = Load<uint16_t>(p);
            return normalized ? v / 65535.0f : v;
        }
        case TINYGLTF_COMPONENT_TYPE_SHORT: {
            float v = Load<int16_t>(p);
            return normalized ? std::max(v / 32767.0f, -1.0f) : v;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
            return static_cast<float>(Load<uint32_t>(p));
        case TINYGLTF_COMPONENT_TYPE_INT:
            return static_cast<float>(Load<int32_t>(p));
        default:
            // Not reached through Read, which refuses component types that have no known size
            // before it converts anything.
            return 0.0f;
    }
}

// Serves both ReadUInts and the sparse index list. Each checks for these three unsigned types
// first, so the 0 in the default case never stands in for real data.
uint32_t AsUInt(const uint8_t* p, int type) {
    switch (type) {
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return Load<uint8_t>(p);
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
            return Load<uint16_t>(p);
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
            return Load<uint32_t>(p);
        default:
            return 0;
    }
}

}  // namespace

// Keeps the first message, which is closest to the cause; later failures on the same reader do not
// replace it. Returning false lets callers write "return Fail(...)".
bool AccessorReader::Fail(const std::string& message) {
    if (error_.empty()) error_ = message;
    return false;
}

long long AccessorReader::Count(int accessor) const {
    if (accessor < 0 || static_cast<size_t>(accessor) >= model_.accessors.size()) return -1;
    return static_cast<long long>(model_.accessors[static_cast<size_t>(accessor)].count);
}

// On success element i, for i below count, starts at base + i * stride and has elementSize
// readable bytes. base is set only on success, but stride may already have changed when the result
// is false.
bool AccessorReader::Locate(int bufferView, size_t byteOffset, size_t count, size_t elementSize,
                            bool allowStride, const uint8_t*& base, size_t& stride, const std::string& what) {
    if (bufferView < 0 || static_cast<size_t>(bufferView) >= model_.bufferViews.size())
        return Fail(what + ": buffer view " + std::to_string(bufferView) + " does not exist");
    const tinygltf::BufferView& view = model_.bufferViews[static_cast<size_t>(bufferView)];
    if (view.buffer < 0 || static_cast<size_t>(view.buffer) >= model_.buffers.size())
        return Fail(what + ": buffer " + std::to_string(view.buffer) + " does not exist");
    const tinygltf::Buffer& buffer = model_.buffers[static_cast<size_t>(view.buffer)];
    const size_t size = buffer.data.size();
    // Compares by subtraction because byteOffset + byteLength could wrap around. With a 100-byte
    // buffer, offset 80 and length 30, the test is 30 > 20 and the view is refused.
    if (view.byteOffset > size || view.byteLength > size - view.byteOffset)
        return Fail(what + ": buffer view " + std::to_string(bufferView) +
                    " runs past the end of its buffer");
    stride = elementSize;
    // A stride of 0 means tightly packed elements. Sparse data passes allowStride as false and is
    // read packed whatever the view says. The upper limit also supports the overflow argument
    // below.
    if (allowStride && view.byteStride != 0) {
        if (view.byteStride < elementSize || view.byteStride > (size_t{1} << 20))
            return Fail(what + ": byte stride " + std::to_string(view.byteStride) +
                        " does not fit its elements");
        stride = view.byteStride;
    }
    // The last element needs only its own bytes, not a full stride, as interleaved data may end
    // there. Offset 12, count 3, stride 32 and element size 12 need 12 + 2 * 32 + 12 = 88 bytes.
    // An empty range is skipped because count - 1 would wrap.
    if (count > 0) {
        if (byteOffset > view.byteLength) return Fail(what + ": data starts past the end of its buffer view");
        // count <= 2^26 and stride <= 2^20: no overflow in 64 bits.
        uint64_t end =
            static_cast<uint64_t>(byteOffset) + static_cast<uint64_t>(count - 1) * stride + elementSize;
        if (end > view.byteLength) return Fail(what + ": data runs past the end of its buffer view");
    }
    base = buffer.data.data() + view.byteOffset + byteOffset;
    return true;
}

template <class T, class Convert>
bool AccessorReader::Read(int index, std::vector<T>& out, int& components, int want, const std::string& what,
                          bool integersOnly, Convert convert) {
    // Cleared first so that an early failure leaves an empty vector, not the previous read's data.
    // A failure after the allocation below can leave zeros or partly replaced values.
    out.clear();
    if (index < 0 || static_cast<size_t>(index) >= model_.accessors.size())
        return Fail(what + ": accessor " + std::to_string(index) + " does not exist");
    const tinygltf::Accessor& a = model_.accessors[static_cast<size_t>(index)];
    const int componentSize = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
    components = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type));
    if (componentSize <= 0 || components <= 0)
        return Fail(what + ": accessor " + std::to_string(index) + " has an unknown type");
    if (want > 0 && components != want)
        return Fail(what + ": accessor " + std::to_string(index) + " has " + std::to_string(components) +
                    " components, expected " + std::to_string(want));
    if (integersOnly && !(a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE ||
                          a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT ||
                          a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT))
        return Fail(what + ": accessor " + std::to_string(index) + " must hold unsigned integers");
    if (a.normalized && !IsIntegerType(a.componentType))
        return Fail(what + ": accessor " + std::to_string(index) +
                    " is normalised but not of an integer type");
    if (a.count > kMaxElements)
        return Fail(what + ": accessor " + std::to_string(index) + " has too many elements");

    const size_t count = a.count;
    const size_t elementSize = static_cast<size_t>(componentSize) * static_cast<size_t>(components);
    const size_t n = static_cast<size_t>(components);
    // Starts from zeros because an accessor without a buffer view is defined as all zeros, which
    // sparse entries may then replace. The element limit above has to come before this allocation.
    out.assign(count * n, T{});
    if (a.bufferView >= 0) {
        const uint8_t* base = nullptr;
        size_t stride = 0;
        if (!Locate(a.bufferView, a.byteOffset, count, elementSize, true, base, stride, what)) return false;
        for (size_t i = 0; i < count; ++i) {
            const uint8_t* element = base + i * stride;
            for (size_t c = 0; c < n; ++c)
                out[i * n + c] = convert(element + c * componentSize, a.componentType, a.normalized);
        }
    }

    // Runs after the dense pass so that its values win. For three-component elements, an entry
    // naming element 2 overwrites out[6] to out[8]; if an element is named twice, the later entry
    // stays.
    if (a.sparse.isSparse) {
        const auto& sparse = a.sparse;
        if (sparse.count < 0 || static_cast<size_t>(sparse.count) > count)
            return Fail(what + ": sparse accessor " + std::to_string(index) + " has a bad count");
        const size_t sparseCount = static_cast<size_t>(sparse.count);
        const int indexType = sparse.indices.componentType;
        const int indexSize = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(indexType));
        if (!(indexType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE ||
              indexType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT ||
              indexType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT) ||
            sparse.indices.byteOffset < 0 || sparse.values.byteOffset < 0)
            return Fail(what + ": sparse accessor " + std::to_string(index) + " has bad indices");
        const uint8_t *indexBase = nullptr, *valueBase = nullptr;
        size_t indexStride = 0, valueStride = 0;
        // Indices are single integers of their own type, while the values use the accessor's
        // component type and element size. Negative offsets were refused above, as the cast to
        // size_t would make them huge.
        if (!Locate(sparse.indices.bufferView, static_cast<size_t>(sparse.indices.byteOffset), sparseCount,
                    static_cast<size_t>(indexSize), false, indexBase, indexStride, what) ||
            !Locate(sparse.values.bufferView, static_cast<size_t>(sparse.values.byteOffset), sparseCount,
                    elementSize, false, valueBase, valueStride, what))
            return false;
        for (size_t i = 0; i < sparseCount; ++i) {
            uint32_t target = AsUInt(indexBase + i * indexStride, indexType);
            // The target comes from file data and is used to index out, so without this test a bad
            // entry would write outside the vector.
            if (target >= count)
                return Fail(what + ": sparse accessor " + std::to_string(index) + " names element " +
                            std::to_string(target) + " of " + std::to_string(count));
            const uint8_t* element = valueBase + i * valueStride;
            for (size_t c = 0; c < n; ++c)
                out[target * n + c] = convert(element + c * componentSize, a.componentType, a.normalized);
        }
    }
    return true;
}

bool AccessorReader::ReadFloats(int accessor, std::vector<float>& out, int& components, int want,
                                const std::string& what) {
    return Read(accessor, out, components, want, what, false,
                [](const uint8_t* p, int type, bool normalized) { return AsFloat(p, type, normalized); });
}

bool AccessorReader::ReadUInts(int accessor, std::vector<uint32_t>& out, int& components, int want,
                               const std::string& what) {
    // The true argument limits the accessor to the types AsUInt handles. The normalised flag is
    // ignored here, so the raw integers come through.
    return Read(accessor, out, components, want, what, true,
                [](const uint8_t* p, int type, bool) { return AsUInt(p, type); });
}

}  // namespace engine::gltf
