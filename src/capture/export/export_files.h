#pragma once
// Files of an export: new identifiers, the cache copy of the input, and the size limits of results.

#include <optional>
#include <string>

namespace ExportFiles {

// A new random identifier: 32 lower-case hexadecimal digits grouped 8-4-4-4-12 with hyphens.
std::string NewGuid();

// Copies a local file (a plain path or a "file://" one) into the temporary cache folder under a
// new GUID with the input's extension, which must be one of the media extensions the editor takes.
// The copy's path, or none with `error` set; nothing is left behind on failure.
std::optional<std::string> CopyInputToCache(const std::string& input, std::string* error = nullptr);

// Brings the larger side down to `limit` as the export does: width first, then height, the other
// side scaled and cut to an integer.
void LimitSize(int& width, int& height, int limit);

}  // namespace ExportFiles
