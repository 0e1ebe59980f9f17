#pragma once
// The files of an upload as they were when it started: each is copied into a GUID-named folder of
// the temporary cache and sent (and unpacked) from there, so a file that changes or goes away while
// the upload runs is sent as it was. The copies go with the snapshot; a run that ends first leaves
// them to the next start's cache cleaning.

#include <filesystem>
#include <optional>
#include <string>

namespace Backend::Uploads {

class UploadSnapshot {
public:
    UploadSnapshot() = default;
    ~UploadSnapshot();
    UploadSnapshot(const UploadSnapshot&) = delete;
    UploadSnapshot& operator=(const UploadSnapshot&) = delete;

    // The copy of `path`, under the file's own name. A path that is no regular file comes back as
    // it is, for the step that sends it to report; none, with `error` set, when the copy fails.
    std::optional<std::string> Take(const std::string& path, std::string* error);
    // The copy of the folder `path` with all its content, under the folder's own name; a path that
    // is no folder comes back as it is; none, with `error` set, when the copy fails.
    std::optional<std::string> TakeFolder(const std::string& path, std::string* error);

private:
    // A fresh place for the next copy: one folder per copy, so two of the same name keep it.
    std::optional<std::filesystem::path> Slot(const std::filesystem::path& name, std::string* error);

    std::filesystem::path folder_;
    int taken_ = 0;
};

}  // namespace Backend::Uploads
