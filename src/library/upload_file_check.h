#pragma once
// Whether a file may be uploaded into an album: a regular file, inside the persistent data folder
// (where exports are written) or the temporary cache folder, with the extension png, jpg, jpeg,
// gif or mp4 in any case. Links are followed before the folder test, so none leads outside.

#include <filesystem>
#include <string>

namespace Library {

// Empty when the file may be read for an upload, else why not.
std::string CheckUploadPath(const std::filesystem::path& path);

}  // namespace Library
