#pragma once
// Writes a value tree of registered classes as an MS-NRBF stream that NrbfReader and .NET's
// binary formatter read.
//
// Layout: root id 1; one library record (id 2) for every registered class; the root object as a
// ClassWithMembersAndTypes record; class, list and array members as references to records queued
// after the current one; strings inline at their first use and referenced later; a class's first
// object carries its metadata (lists as system classes), later ones are ClassWithId; lists are
// written with capacity = count = version; null runs as ObjectNullMultiple256 or ObjectNullMultiple;
// MessageEnd last. An object or array held twice in the tree is written once and referenced.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/data/nrbf/nrbf_reader.h"
#include "engine/data/nrbf/nrbf_schema.h"

namespace engine::nrbf {

struct NrbfBytes {
    std::vector<uint8_t> bytes;
    std::optional<NrbfError> error;  // a tree that does not fit the schema; offset = bytes written
    bool ok() const { return !error.has_value(); }
};

class NrbfWriter {
public:
    // `libraryName`: the display name of the library holding the registered classes.
    NrbfWriter(const NrbfSchema& schema, std::string libraryName)
        : schema_(schema), libraryName_(std::move(libraryName)) {}

    NrbfBytes Write(const Object& root) const;

private:
    const NrbfSchema& schema_;
    std::string libraryName_;
};

}  // namespace engine::nrbf
