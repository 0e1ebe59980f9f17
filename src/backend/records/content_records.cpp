/*
 * Formats the serialized vectors as bracketed text, scales them in place and converts lists of
 * them to engine vectors.
 */
#include "backend/records/content_records.h"

#include <charconv>

namespace Backend::Object3d {
namespace {
std::string Number(float value) {
    char buffer[32];
    // Gives the shortest text that reads back as the same float, whatever the locale: 0.1f becomes
    // "0.1". No terminator is written, so the returned end pointer bounds the string.
    auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}
}  // namespace

SerializedVector& SerializedVector::operator*=(float factor) {
    x *= factor;
    y *= factor;
    z *= factor;
    return *this;
}

std::string SerializedVector::ToString() const {
    return "[" + Number(x) + ", " + Number(y) + ", " + Number(z) + "]";
}

std::vector<engine::Vector3> SerializedVector::ToArray(const std::vector<SerializedVector>& list) {
    std::vector<engine::Vector3> out;
    out.reserve(list.size());
    for (const auto& v : list) out.push_back(v.ToVector3());
    return out;
}

std::string SerializedVector4::ToString() const {
    return "[" + Number(x) + ", " + Number(y) + ", " + Number(z) + ", " + Number(w) + "]";
}

}  // namespace Backend::Object3d
