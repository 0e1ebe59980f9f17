/*
 * Numbers and names that tie the stream's bytes to the schema's PrimitiveType. Sizes and system
 * names are looked up by switch, and the reverse lookup runs through the same switch, so the two
 * directions agree. ListTypeName and ListElementName build and take apart the type name of a
 * generic list.
 */
#pragma once
// Record and type numbers of MS-NRBF, and the generic list's type name, shared by the reader and
// the writer.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/data/nrbf/nrbf_schema.h"

namespace engine::nrbf::format {

// The byte that opens each record. The reader picks its parsing routine by this number.
enum Record : uint8_t {
    kHeader = 0,
    kClassWithId = 1,
    kSystemClassWithMembersAndTypes = 4,
    kClassWithMembersAndTypes = 5,
    kBinaryObjectString = 6,
    kBinaryArray = 7,
    kMemberReference = 9,
    kObjectNull = 10,
    kMessageEnd = 11,
    kBinaryLibrary = 12,
    kObjectNullMultiple256 = 13,
    kObjectNullMultiple = 14,
    kArraySinglePrimitive = 15,
    kArraySingleString = 17,
};

// The kind byte given for each member of a class, and for the element of a kBinaryArray.
enum BinaryType : uint8_t {
    kPrimitive = 0,
    kString = 1,
    kObject = 2,
    kSystemClass = 3,
    kClass = 4,
    kObjectArray = 5,
    kStringArray = 6,
    kPrimitiveArray = 7,
};

inline constexpr std::string_view kListPrefix = "System.Collections.Generic.List`1[[";
inline constexpr std::string_view kSystemLibrary =
    "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";

// Bytes per element in the stream; 0 for a value outside the enum.
inline int PrimitiveSize(PrimitiveType p) {
    switch (p) {
        case PrimitiveType::Boolean: return 1;
        case PrimitiveType::Int32: return 4;
        case PrimitiveType::Int64: return 8;
        case PrimitiveType::Single: return 4;
    }
    return 0;
}

// Guards the cast from a stream byte to PrimitiveType, so these numbers must match that enum's
// values.
inline bool IsKnownPrimitive(uint8_t p) {
    return p == 1 || p == 8 || p == 9 || p == 11;
}

// "System.Int64" and friends: the element name of a list of primitives.
inline std::string_view SystemName(PrimitiveType p) {
    switch (p) {
        case PrimitiveType::Boolean: return "System.Boolean";
        case PrimitiveType::Int32: return "System.Int32";
        case PrimitiveType::Int64: return "System.Int64";
        case PrimitiveType::Single: return "System.Single";
    }
    return {};
}

inline std::optional<PrimitiveType> PrimitiveOfSystemName(std::string_view name) {
    for (PrimitiveType p : {PrimitiveType::Boolean, PrimitiveType::Int32, PrimitiveType::Int64, PrimitiveType::Single})
        if (SystemName(p) == name) return p;
    return std::nullopt;
}

inline std::string ListTypeName(std::string_view element, std::string_view display) {
    return std::string(kListPrefix) + std::string(element) + ", " + std::string(display) + "]]";
}

// The element name of "System.Collections.Generic.List`1[[E, DISPLAY]]"; none for another name.
inline std::optional<std::string_view> ListElementName(std::string_view name) {
    // Prefix and suffix cannot overlap, since one ends in "[[" and the other is "]]", so both cuts
    // stay in range.
    if (!name.starts_with(kListPrefix) || !name.ends_with("]]")) return std::nullopt;
    name.remove_prefix(kListPrefix.size());
    name.remove_suffix(2);
    const size_t comma = name.find(',');
    // "System.Int32, X" gives "System.Int32"; ", X" gives none. The result points into the
    // caller's text.
    if (comma == std::string_view::npos || comma == 0) return std::nullopt;
    return name.substr(0, comma);
}

}  // namespace engine::nrbf::format
