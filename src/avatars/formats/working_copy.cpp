/*
 * Keeps a usable copy of a package file by copying it when missing and once more when the caller's
 * check rejects it. A copy that passes the check is left alone, even if the source has since
 * changed.
 */
#include "avatars/formats/working_copy.h"

#include <system_error>

#include "engine/core/log.h"
#include "engine/data/files.h"

namespace Velmorant::Avatars {
namespace fs = std::filesystem;

namespace {

bool Copy(const fs::path& target, const fs::path& source, std::string* error) {
    const auto bytes = engine::files::ReadFile(source, error);
    if (!bytes) return false;
    std::error_code ec;
    // A failure here is not reported on its own; the write below then decides the result.
    fs::create_directories(target.parent_path(), ec);
    return engine::files::WriteFileAtomic(target, *bytes, error);
}

}  // namespace

bool EnsureWorkingCopy(const fs::path& target, const fs::path& source,
                       const std::function<bool(const fs::path&)>& decodes, std::string* error) {
    std::error_code ec;
    if (!fs::exists(target, ec) && !Copy(target, source, error)) return false;
    if (decodes(target)) return true;
    engine::Log::Warning("Working copy " + target.filename().string() + " does not decode; copied again from " +
                         source.string());
    // This overwrites the rejected target. There is no third try, since a source that fails again
    // would only give the same bytes.
    if (!Copy(target, source, error)) return false;
    if (decodes(target)) return true;
    if (error) *error = source.filename().string() + " of the package does not decode";
    return false;
}

}  // namespace Velmorant::Avatars
