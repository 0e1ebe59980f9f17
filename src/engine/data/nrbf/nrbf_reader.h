#pragma once
// Reads an MS-NRBF stream of registered classes into a value tree.
//
// Records understood: header (0), BinaryLibrary (12), ClassWithMembersAndTypes (5),
// SystemClassWithMembersAndTypes (4, generic lists only), ClassWithId (1), BinaryObjectString (6),
// BinaryArray (7, single-dimension arrays of a class), ArraySinglePrimitive (15),
// ArraySingleString (17), MemberReference (9), ObjectNull (10), ObjectNullMultiple256 (13),
// ObjectNullMultiple (14) and MessageEnd (11); every other record is refused.
//
// Every record is parsed up to MessageEnd (bytes after it are ignored), then the tree is resolved
// from the header's root id. A class, member or type the schema does not list is refused, as are
// lengths and counts beyond what remains or beyond the limits below, duplicate or zero ids, and
// references that do not resolve to a record of the member's kind and class. Floats are taken as
// they are (NaN included): the caller decides what a non-finite value means.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "engine/data/nrbf/nrbf_schema.h"

namespace engine::nrbf {

struct NrbfLimits {
    size_t maxStreamBytes = 64u << 20;
    size_t maxStringBytes = 1u << 20;
    size_t maxNameBytes = 4u << 10;
    size_t maxArraySlots = 1u << 22;     // one class or string array
    size_t maxDecodedItems = 1u << 24;   // objects and slots, sharing counted at every use
    size_t maxDecodedTextBytes = 64u << 20;
};

struct NrbfError {
    std::string rule;  // what was broken, e.g. "member count differs from the class's"
    size_t offset = 0;  // byte offset of the record or field
    std::string Describe() const { return rule + " at byte " + std::to_string(offset); }
};

// A decoded stream: the root object, or the error that stopped decoding.
struct NrbfResult {
    Value root;
    std::optional<NrbfError> error;
    bool ok() const { return !error.has_value(); }
    const Object* object() const { return root.AsObject(); }
};

class NrbfReader {
public:
    explicit NrbfReader(const NrbfSchema& schema, NrbfLimits limits = {}) : schema_(schema), limits_(limits) {}

    NrbfResult Read(std::span<const uint8_t> bytes) const;

private:
    const NrbfSchema& schema_;
    NrbfLimits limits_;
};

}  // namespace engine::nrbf
