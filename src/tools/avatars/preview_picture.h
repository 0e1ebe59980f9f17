#pragma once
// A preview camera's picture as a PNG file, its folders made.

#include <filesystem>
#include <string>

namespace engine {
class RenderTexture;
}

namespace tools {

// False with `error` when there is no picture or the file cannot be written (written atomically).
bool WritePreviewPicture(const engine::RenderTexture* picture, const std::filesystem::path& file, std::string* error);

}  // namespace tools
