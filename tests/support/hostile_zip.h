#pragma once
// Archives written entry by entry with libzip, whatever the names and attributes, for tests that
// need the ones the project's own packer refuses to make (names climbing out with "..", absolute
// names, links).

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

struct RawZipEntry {
    std::string name;
    std::string data;
    bool symlink = false;
};

// Writes the archive; returns false (with a test failure) when libzip refuses.
inline bool WriteRawZip(const std::filesystem::path& path, const std::vector<RawZipEntry>& entries) {
    int code = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!z) {
        ADD_FAILURE() << "zip_open " << path << ": " << code;
        return false;
    }
    for (const auto& e : entries) {
        zip_source_t* src = zip_source_buffer(z, e.data.data(), e.data.size(), 0);
        zip_int64_t index = zip_file_add(z, e.name.c_str(), src, ZIP_FL_ENC_RAW);
        if (index < 0) {
            ADD_FAILURE() << e.name << ": " << zip_strerror(z);
            zip_source_free(src);
            zip_discard(z);
            return false;
        }
        if (e.symlink) zip_file_set_external_attributes(z, index, 0, ZIP_OPSYS_UNIX, (S_IFLNK | 0777u) << 16);
    }
    if (zip_close(z) != 0) {
        ADD_FAILURE() << zip_strerror(z);
        zip_discard(z);
        return false;
    }
    return true;
}

}  // namespace testing_support
