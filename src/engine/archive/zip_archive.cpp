/*
 * Unpacks, lists and packs zip archives through libzip, keeping half-made output away from the
 * final path. Both ways of extracting share one staging step: it vets the entries by their
 * metadata, sets a byte budget, and only then writes into a new folder beside the destination. One
 * of them then swaps that folder in whole, while the other merges it after a dry run for
 * conflicts. Packing builds a temporary file and renames it over the target. Helpers report the
 * reason through an error string, and the public calls add the archive or folder name and log it.
 */
#include "engine/archive/zip_archive.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <sstream>
#include <string_view>

#include "engine/archive/zip_library.h"
#include "engine/core/log.h"
#include "engine/data/files.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

std::string Quoted(const fs::path& p) { return "'" + p.string() + "'"; }

ZipResult Fail(std::string message) {
    Log::Warning("zip: " + message);
    ZipResult r;
    r.error = std::move(message);
    return r;
}

std::string OpenError(int code) {
    zip_error_t e;
    libzip::zip_error_init_with_code(&e, code);
    // The text is copied into a string before the error object that owns it is released.
    std::string text = libzip::zip_error_strerror(&e);
    libzip::zip_error_fini(&e);
    return text;
}

struct ZipCloser {
    // Discard closes the handle without writing anything back, which suits archives opened only
    // for reading.
    void operator()(zip_t* z) const { libzip::zip_discard(z); }
};
using ZipPtr = std::unique_ptr<zip_t, ZipCloser>;

ZipPtr OpenForReading(const fs::path& zipPath, std::string* error) {
    // The library is loaded at run time, so this has to succeed before any other libzip call is
    // made.
    if (!libzip::Load(error)) return nullptr;
    int code = 0;
    zip_t* z = libzip::zip_open(zipPath.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!z) *error = "cannot open archive " + Quoted(zipPath) + ": " + OpenError(code);
    return ZipPtr(z);
}

std::string UniqueSuffix() {
    static std::atomic<unsigned> counter{0};
    // The process id separates processes and the counter separates calls within one, for example
    // "4120-0" and then "4120-1".
    return std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
}

// Why an entry name may not be unpacked, or empty when it may.
std::string CheckName(std::string_view name) {
    if (name.empty()) return "an entry has an empty name";
    std::string quoted = "'" + std::string(name) + "'";
    if (name.find('\\') != std::string_view::npos) return "entry " + quoted + " has a backslash in its name";
    if (name.front() == '/') return "entry " + quoted + " has an absolute name";
    if (name.size() >= 2 && name[1] == ':') return "entry " + quoted + " has a drive-letter name";
    size_t start = 0;
    // Compares whole components: "a/../b" is refused, while "a..b" passes. The test uses <= so
    // that the empty piece after a trailing slash is still a valid substring, after which start
    // passes the end and the loop stops.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        if (name.substr(start, end - start) == "..") return "entry " + quoted + " climbs out with '..'";
        start = end + 1;
    }
    return {};
}

struct Entry {
    zip_uint64_t index = 0;
    std::string name;
    fs::path target;
    uint64_t size = 0;
    bool isDirectory = false;
};

// Checks every entry before anything is written.
// What an archive may unpack to: the caps of its limits, the byte cap possibly lowered by the
// compression ratio, and how to name that cap in an error.
struct Budget {
    uint64_t maxEntries = 0;
    uint64_t maxTotalBytes = 0;
    std::string overText;
};

// The lower of the two caps wins. With a ratio of 100, a 2000-byte archive may unpack to 200000
// bytes even if the fixed limit is 1000000; a ratio of 0 or less leaves the fixed limit alone.
Budget BudgetFor(const ZipLimits& limits, uint64_t archiveBytes) {
    Budget budget{limits.maxEntries, limits.maxTotalBytes,
                  "archive unpacks to more than the limit of " + std::to_string(limits.maxTotalBytes) + " bytes"};
    if (limits.maxCompressionRatio > 0) {
        // Floating point keeps a large ratio times a large archive from wrapping round. The cast
        // below is in range because the product has already been found smaller than a 64-bit cap.
        const long double byRatio = static_cast<long double>(limits.maxCompressionRatio) * archiveBytes;
        if (byRatio < static_cast<long double>(budget.maxTotalBytes)) {
            budget.maxTotalBytes = static_cast<uint64_t>(byRatio);
            std::ostringstream ratio;
            ratio << limits.maxCompressionRatio;
            budget.overText = "archive unpacks to more than " + ratio.str() + " times its size (" +
                              std::to_string(budget.maxTotalBytes) + " bytes)";
        }
    }
    return budget;
}

// Works from the archive's metadata alone and writes nothing; staging serves only to compute
// target paths. It stops at the first refused entry, and the plan keeps archive order.
bool Plan(zip_t* z, const fs::path& staging, const Budget& limits, std::vector<Entry>* plan,
          std::string* error) {
    zip_int64_t count = libzip::zip_get_num_entries(z, 0);
    if (count < 0) {
        *error = "cannot read the archive's entries";
        return false;
    }
    if (static_cast<uint64_t>(count) > limits.maxEntries) {
        *error = "archive has " + std::to_string(count) + " entries, more than the limit of " +
                 std::to_string(limits.maxEntries);
        return false;
    }
    uint64_t total = 0;
    for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
        zip_stat_t st;
        if (libzip::zip_stat_index(z, i, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)) {
            *error = "cannot read entry " + std::to_string(i) + ": " + libzip::zip_strerror(z);
            return false;
        }
        Entry e;
        e.index = i;
        e.name = st.name;
        if (std::string why = CheckName(e.name); !why.empty()) {
            *error = why;
            return false;
        }
        std::string quoted = "'" + e.name + "'";
        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        if (libzip::zip_file_get_external_attributes(z, i, 0, &opsys, &attributes) == 0 && opsys == ZIP_OPSYS_UNIX) {
            // Unix archives keep the file mode in the upper 16 bits. A mode of 0120777 masks to
            // the link type and is refused, while a type of 0 means none was recorded and is
            // accepted.
            mode_t type = (attributes >> 16) & S_IFMT;
            if (type == S_IFLNK) {
                *error = "entry " + quoted + " is a symbolic link";
                return false;
            }
            if (type != 0 && type != S_IFREG && type != S_IFDIR) {
                *error = "entry " + quoted + " is a special file";
                return false;
            }
            if (type == S_IFDIR) e.isDirectory = true;
        }
        // A trailing slash marks a folder even when the mode says nothing, so either sign is
        // enough.
        if (e.name.back() == '/') e.isDirectory = true;
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) {
            *error = "entry " + quoted + " is encrypted";
            return false;
        }
        if (!e.isDirectory) {
            if ((st.valid & ZIP_STAT_COMP_METHOD) && !libzip::zip_compression_method_supported(st.comp_method, 0)) {
                *error = "entry " + quoted + " uses an unsupported compression method";
                return false;
            }
            // An entry without a recorded size counts as 0, so unpacking it fails as soon as it
            // yields a byte.
            e.size = (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
            // Subtracting cannot wrap, since total never exceeds the cap, whereas adding a huge
            // declared size could. With a cap of 100 and 70 used, 30 more passes and 31 is
            // refused.
            if (e.size > limits.maxTotalBytes - total) {
                *error = limits.overText;
                return false;
            }
            total += e.size;
        }
        // Checks the joined path as well as the name, so an entry has to pass both tests.
        auto target = files::JoinUnder(staging, e.name);
        if (!target) {
            *error = "entry " + quoted + " would land outside the destination";
            return false;
        }
        e.target = *target;
        plan->push_back(std::move(e));
    }
    return true;
}

// Holds the actual data to what the plan was told: total runs across all entries, while written
// covers this one. A failure can leave a partial file behind, which the caller clears with the
// whole staging folder.
bool Unpack(zip_t* z, const Entry& e, const Budget& limits, uint64_t* total, std::string* error) {
    std::string quoted = "'" + e.name + "'";
    std::error_code ec;
    if (e.isDirectory) {
        fs::create_directories(e.target, ec);
        if (ec) *error = "cannot create folder for " + quoted + ": " + ec.message();
        // The error code decides, not the return value, because create_directories returns false
        // for a folder that is already there.
        return !ec;
    }
    // An archive may list "a/b.txt" without any entry for "a/", so the parent folder is made here.
    fs::create_directories(e.target.parent_path(), ec);
    if (ec) {
        *error = "cannot create folder for " + quoted + ": " + ec.message();
        return false;
    }
    // O_EXCL: a repeated name is an error, never an overwrite; O_NOFOLLOW: never through a link.
    int fd = ::open(e.target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    // The staging folder starts out empty, so a path that already exists must come from an earlier
    // entry.
    if (fd < 0) {
        *error = errno == EEXIST ? "entry " + quoted + " appears twice"
                                 : "cannot create " + quoted + ": " + std::strerror(errno);
        return false;
    }
    zip_file_t* f = libzip::zip_fopen_index(z, e.index, 0);
    if (!f) {
        *error = "cannot read entry " + quoted + ": " + libzip::zip_strerror(z);
        ::close(fd);
        return false;
    }
    std::vector<char> buffer(256 * 1024);
    uint64_t written = 0;
    bool ok = true;
    while (ok) {
        zip_int64_t n = libzip::zip_fread(f, buffer.data(), buffer.size());
        if (n < 0) {
            *error = "cannot read entry " + quoted + ": " + libzip::zip_file_strerror(f);
            ok = false;
            break;
        }
        if (n == 0) break;
        written += static_cast<uint64_t>(n);
        *total += static_cast<uint64_t>(n);
        // Both limits are tested before the chunk is written, so the chunk that crosses one never
        // reaches the disk.
        if (written > e.size) {
            *error = "entry " + quoted + " unpacks to more than its declared size";
            ok = false;
        } else if (*total > limits.maxTotalBytes) {
            *error = limits.overText;
            ok = false;
        } else if (!files::WriteAll(fd, buffer.data(), static_cast<size_t>(n))) {
            *error = "cannot write " + quoted + ": " + std::strerror(errno);
            ok = false;
        }
    }
    // Reading ended normally but too early, so a truncated entry is an error and not a short file.
    if (ok && written != e.size) {
        *error = "entry " + quoted + " is shorter than its declared size";
        ok = false;
    }
    libzip::zip_fclose(f);
    // Closing can report a delayed write error. It stands first in the condition so the descriptor
    // is closed after a failure too, and the ok test keeps the earlier message.
    if (::close(fd) != 0 && ok) {
        *error = "cannot write " + quoted + ": " + std::strerror(errno);
        ok = false;
    }
    return ok;
}

}  // namespace

namespace {

// Every entry under one top folder: "a/..." for all of them, with no file at the top.
bool UnderOneTopFolder(const std::vector<Entry>& plan, std::string* error) {
    std::string top;
    // "a/" and "a/x" pass together; a bare "a" fails for want of a slash, and "b/y" after "a/x"
    // fails as a second top folder. An empty plan passes.
    for (const Entry& e : plan) {
        const size_t slash = e.name.find('/');
        if (slash == std::string::npos || slash == 0) {
            *error = "entry '" + e.name + "' is not inside a top folder";
            return false;
        }
        std::string first = e.name.substr(0, slash);
        if (top.empty()) top = first;
        if (first != top) {
            *error = "the archive has more than one top folder ('" + top + "', '" + first + "')";
            return false;
        }
    }
    return true;
}

// Unpacks the archive into a new staging folder beside destFolder; its path on success.
std::optional<fs::path> Stage(const fs::path& zipPath, const fs::path& destFolder, const ZipLimits& limits,
                              bool requireOneTopFolder, ZipResult* result, std::string* error) {
    std::error_code ec;
    // The status is taken without following links, so a link to a folder is seen as a link. A
    // missing destination passes both tests.
    auto destStatus = fs::symlink_status(destFolder, ec);
    if (fs::is_symlink(destStatus)) {
        *error = "destination " + Quoted(destFolder) + " is a link";
        return std::nullopt;
    }
    if (fs::exists(destStatus) && !fs::is_directory(destStatus)) {
        *error = "destination " + Quoted(destFolder) + " exists and is not a folder";
        return std::nullopt;
    }
    ZipPtr z = OpenForReading(zipPath, error);
    if (!z) return std::nullopt;
    const uintmax_t archiveBytes = fs::file_size(zipPath, ec);
    if (ec) {
        *error = ec.message();
        return std::nullopt;
    }
    const Budget budget = BudgetFor(limits, archiveBytes);

    fs::path parent = destFolder.parent_path();
    // A plain relative name such as "out" has no parent part, so the current folder is used.
    if (parent.empty()) parent = ".";
    // Placed beside the destination because rename works only within one filesystem: "data/pack"
    // gets a name like "data/.pack.staging-4120-0".
    fs::path staging = parent / ("." + destFolder.filename().string() + ".staging-" + UniqueSuffix());
    std::vector<Entry> plan;
    // Planning comes before any folder is created, so a refused archive leaves nothing on disk.
    if (!Plan(z.get(), staging, budget, &plan, error)) return std::nullopt;
    if (requireOneTopFolder && !UnderOneTopFolder(plan, error)) return std::nullopt;

    fs::create_directories(parent, ec);
    // create_directory returns false without an error when the path exists; that counts as failure
    // here, so an existing folder is never reused for staging.
    if (ec || !fs::create_directory(staging, ec)) {
        *error = "cannot create a staging folder in " + Quoted(parent) + ": " +
                 (ec ? ec.message() : std::string("it exists"));
        return std::nullopt;
    }
    for (const Entry& e : plan) {
        // The byte count in the result doubles as the running total that the budget is checked
        // against.
        if (!Unpack(z.get(), e, budget, &result->bytes, error)) {
            fs::remove_all(staging, ec);
            return std::nullopt;
        }
        result->entries++;
    }
    // From here the caller owns the folder and has to move it into place or remove it.
    return staging;
}

// Why the staged tree cannot be moved into dest, or empty: a link anywhere on a destination path,
// or a file where a folder is to go or the other way round.
std::string MergeConflict(const fs::path& staging, const fs::path& dest) {
    // This pass only looks, so a conflict is found before the first file moves.
    std::error_code ec;
    fs::recursive_directory_iterator it(staging, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const fs::path rel = it->path().lexically_relative(staging);
        const fs::path target = dest / rel;
        const auto status = fs::symlink_status(target, ec);
        // A missing target is an ordinary case, so its error code is dropped and not taken for a
        // failed walk.
        ec.clear();
        if (!fs::exists(status)) {
            if (it->is_directory()) it.disable_recursion_pending();  // moved whole
            continue;
        }
        if (fs::is_symlink(status)) return "'" + rel.generic_string() + "' is a link in the destination";
        const bool stagedFolder = it->is_directory();
        if (stagedFolder != fs::is_directory(status))
            return "'" + rel.generic_string() + "' is a " + (stagedFolder ? "file" : "folder") +
                   " in the destination";
    }
    // A walk that breaks off is returned as a conflict too, which keeps the merge from starting.
    return ec ? ec.message() : std::string();
}

// Moves every staged entry into dest: new files and folders moved in, existing files replaced.
bool MergeInto(const fs::path& staging, const fs::path& dest, std::string* error) {
    std::error_code ec;
    fs::recursive_directory_iterator it(staging, ec), end;
    // Moves are collected first, because renaming entries during the walk would change the tree
    // under the iterator.
    std::vector<std::pair<fs::path, fs::path>> moves;
    for (; !ec && it != end; it.increment(ec)) {
        const fs::path target = dest / it->path().lexically_relative(staging);
        const bool exists = fs::exists(fs::symlink_status(target));
        if (it->is_directory()) {
            if (!exists) {
                // If the destination has "a" but not "a/b", the staged "a/b" becomes a single move
                // and its contents are not visited.
                moves.emplace_back(it->path(), target);
                it.disable_recursion_pending();
            }
            continue;
        }
        moves.emplace_back(it->path(), target);
    }
    if (ec) {
        *error = ec.message();
        return false;
    }
    for (const auto& [from, to] : moves) {
        // rename replaces an existing file in one step. The first failure ends the loop, and moves
        // already made stay.
        if (::rename(from.c_str(), to.c_str()) != 0) {
            *error = "cannot move " + Quoted(to) + " into place: " + std::strerror(errno);
            return false;
        }
    }
    return true;
}

}  // namespace

ZipResult ZipArchive::Extract(const fs::path& zipPath, const fs::path& destFolder, const ZipLimits& limits) {
    const std::string what = "cannot unpack " + Quoted(zipPath) + ": ";
    // A path ending in a slash has no last name, and the staging folder's name is built from that
    // name.
    if (destFolder.empty() || !destFolder.has_filename()) return Fail(what + "no destination folder name");
    ZipResult result;
    std::string error;
    std::optional<fs::path> staging = Stage(zipPath, destFolder, limits, false, &result, &error);
    if (!staging) return Fail(what + error);
    // The destination is replaced as a whole, so files that were only in the old folder do not
    // carry over as they do in a merge.
    if (!files::ReplaceFolder(*staging, destFolder, &error)) {
        std::error_code ec;
        fs::remove_all(*staging, ec);
        return Fail(what + error);
    }
    result.ok = true;
    return result;
}

ZipResult ZipArchive::ExtractMerge(const fs::path& zipPath, const fs::path& destFolder, const ZipLimits& limits,
                                   bool requireOneTopFolder) {
    const std::string what = "cannot unpack " + Quoted(zipPath) + ": ";
    if (destFolder.empty() || !destFolder.has_filename()) return Fail(what + "no destination folder name");
    ZipResult result;
    std::string error;
    std::optional<fs::path> staging = Stage(zipPath, destFolder, limits, requireOneTopFolder, &result, &error);
    if (!staging) return Fail(what + error);
    std::error_code ec;
    bool ok;
    // With no destination yet there is nothing to merge with, so the staged folder becomes the
    // destination.
    if (!fs::exists(fs::symlink_status(destFolder, ec))) {
        ok = files::ReplaceFolder(*staging, destFolder, &error);
    } else {
        error = MergeConflict(*staging, destFolder);
        // An empty conflict text means the merge may go ahead; otherwise the text is already the
        // error to report.
        ok = error.empty() && MergeInto(*staging, destFolder, &error);
    }
    // Runs on success and failure alike: after a merge, staged folders that already existed in the
    // destination are left over, and removing a path that is gone is not an error.
    fs::remove_all(*staging, ec);
    if (!ok) return Fail(what + error);
    result.ok = true;
    return result;
}

ZipListing ZipArchive::ListEntries(const fs::path& zipPath) {
    ZipListing listing;
    ZipPtr z = OpenForReading(zipPath, &listing.error);
    if (!z) return listing;
    zip_int64_t count = libzip::zip_get_num_entries(z.get(), 0);
    // The test on count comes before the cast, since a negative count would turn into a huge
    // unsigned bound.
    for (zip_uint64_t i = 0; count > 0 && i < static_cast<zip_uint64_t>(count); ++i) {
        zip_stat_t st;
        if (libzip::zip_stat_index(z.get(), i, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)) {
            // A listing is all or nothing: one unreadable entry drops those gathered so far.
            listing.entries.clear();
            listing.error = "cannot read entry " + std::to_string(i) + " of " + Quoted(zipPath) + ": " +
                            libzip::zip_strerror(z.get());
            return listing;
        }
        ZipEntryInfo info;
        // Names are reported as stored, without the checks made for unpacking.
        info.name = st.name;
        info.size = (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
        info.compressedSize = (st.valid & ZIP_STAT_COMP_SIZE) ? st.comp_size : 0;
        info.isDirectory = !info.name.empty() && info.name.back() == '/';
        listing.entries.push_back(std::move(info));
    }
    listing.ok = true;
    return listing;
}

ZipResult ZipArchive::PackFolder(const fs::path& folder, const fs::path& zipPath) {
    const std::string what = "cannot pack " + Quoted(folder) + ": ";
    std::error_code ec;
    // The link itself is examined, so a link to a folder is refused as the root just as links
    // inside it are.
    if (!fs::is_directory(fs::symlink_status(folder, ec))) return Fail(what + "not a folder");

    struct Item {
        std::string name;
        fs::path path;
        bool isDirectory;
    };
    std::vector<Item> items;
    fs::recursive_directory_iterator it(folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        std::string name = p.lexically_relative(folder).generic_string();
        auto status = it->symlink_status(ec);
        if (ec) break;
        if (fs::is_symlink(status)) return Fail(what + "'" + name + "' is a symbolic link");
        if (fs::is_directory(status)) {
            // Folders get entries of their own, so empty ones survive a round trip; the slash is
            // what marks them as folders when read back.
            items.push_back({name + "/", p, true});
        } else if (fs::is_regular_file(status)) {
            items.push_back({name, p, false});
        } else {
            return Fail(what + "'" + name + "' is a special file");
        }
    }
    if (ec) return Fail(what + ec.message());
    // Directory iteration has no fixed order, so sorting gives a repeatable entry order. It also
    // puts "a/" before "a/b.txt".
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.name < b.name; });

    ZipResult result;
    fs::path temp = zipPath;
    // The suffix is appended to the full name, so the temporary file lies in the target's folder
    // and the final rename stays on one filesystem.
    temp += ".tmp-" + UniqueSuffix();
    if (items.empty()) {
        // libzip writes no file for an archive without entries: the end record alone.
        static const uint8_t kEmpty[22] = {'P', 'K', 5, 6};
        std::string error;
        if (!files::WriteFileAtomic(zipPath, std::span<const uint8_t>(kEmpty, sizeof kEmpty), &error))
            return Fail(what + error);
        result.ok = true;
        return result;
    }

    if (std::string why; !libzip::Load(&why)) return Fail(what + why);
    int code = 0;
    zip_t* z = libzip::zip_open(temp.c_str(), ZIP_CREATE | ZIP_EXCL, &code);
    if (!z) return Fail(what + "cannot create " + Quoted(zipPath) + ": " + OpenError(code));
    // For failures while the handle is open. The message argument is built before the call, so
    // libzip's error text is read before discard frees the handle.
    auto abandon = [&](std::string message) {
        libzip::zip_discard(z);
        fs::remove(temp, ec);
        return Fail(what + message);
    };
    for (const Item& item : items) {
        if (item.isDirectory) {
            if (libzip::zip_dir_add(z, item.name.c_str(), ZIP_FL_ENC_UTF_8) < 0)
                return abandon("cannot add '" + item.name + "': " + libzip::zip_strerror(z));
        } else {
            // This only describes the source, with length -1 meaning the whole file; libzip reads
            // the content when the archive is closed.
            zip_source_t* src = libzip::zip_source_file(z, item.path.c_str(), 0, -1);
            if (!src) return abandon("cannot read '" + item.name + "': " + libzip::zip_strerror(z));
            if (libzip::zip_file_add(z, item.name.c_str(), src, ZIP_FL_ENC_UTF_8) < 0) {
                // A successful add hands the source over to the archive, so it is freed here only
                // when the add failed.
                libzip::zip_source_free(src);
                return abandon("cannot add '" + item.name + "': " + libzip::zip_strerror(z));
            }
            result.bytes += fs::file_size(item.path, ec);
        }
        result.entries++;
    }
    // The archive is written at this point, so a full disk or an unreadable input shows up here. A
    // failed close leaves the handle open, which is why it still has to be discarded.
    if (libzip::zip_close(z) != 0) return abandon("cannot write " + Quoted(zipPath) + ": " + libzip::zip_strerror(z));
    if (::rename(temp.c_str(), zipPath.c_str()) != 0) {
        // Removing the temporary file may change errno, so the rename's code is kept for the
        // message.
        int saved = errno;
        fs::remove(temp, ec);
        return Fail(what + "cannot move the archive to " + Quoted(zipPath) + ": " + std::strerror(saved));
    }
    result.ok = true;
    return result;
}

}  // namespace engine
