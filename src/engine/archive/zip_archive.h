#pragma once
// Zip archives on libzip: packing a folder and unpacking untrusted archives safely.
//
// Extract refuses absolute names, "..", backslashes, links and other special entries, encrypted
// entries, and archives past the entry-count, unpacked-size or compression-ratio limits. It unpacks into a staging
// folder beside the destination and moves it into place only when every entry is out, replacing
// an existing destination folder only then; on failure the destination is left as it was.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/data/content_limits.h"

namespace engine {

struct ZipLimits {
    uint64_t maxEntries = 10'000;
    uint64_t maxTotalBytes = 1ull << 30;  // unpacked
    // Unpacked bytes over the archive's size on disk; 0 for none.
    double maxCompressionRatio = contentLimits().maxArchiveCompressionRatio;
};

struct ZipResult {
    bool ok = false;
    std::string error;
    uint64_t entries = 0;  // entries packed or unpacked
    uint64_t bytes = 0;    // file bytes packed or unpacked
    explicit operator bool() const { return ok; }
};

struct ZipEntryInfo {
    std::string name;  // as stored, "/" separators, folders end with "/"
    uint64_t size = 0;
    uint64_t compressedSize = 0;
    bool isDirectory = false;
};

struct ZipListing {
    bool ok = false;
    std::string error;
    std::vector<ZipEntryInfo> entries;
    explicit operator bool() const { return ok; }
};

class ZipArchive {
public:
    // Every file and folder under `folder`, named relative to it with "/" separators, in sorted
    // order. Written to a temporary name beside `zipPath` and renamed into place. A symbolic link
    // in the folder is an error (Extract would refuse it).
    static ZipResult PackFolder(const std::filesystem::path& folder, const std::filesystem::path& zipPath);

    // Unpacks into `destFolder` (created, or replaced when it is an existing folder).
    static ZipResult Extract(const std::filesystem::path& zipPath, const std::filesystem::path& destFolder,
                             const ZipLimits& limits = {});

    // Extract's checks and staging, then the entries moved into `destFolder` (created when missing):
    // files replace files of the same name, everything else there is kept. A link on any destination
    // path, or a file where a folder is to go (or the reverse), refuses the whole merge before
    // anything moves. With requireOneTopFolder every entry must lie under one top folder.
    static ZipResult ExtractMerge(const std::filesystem::path& zipPath, const std::filesystem::path& destFolder,
                                  const ZipLimits& limits = {}, bool requireOneTopFolder = false);

    static ZipListing ListEntries(const std::filesystem::path& zipPath);
};

}  // namespace engine
