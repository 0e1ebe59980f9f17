#pragma once
// Loads a photo file and turns it upright by its EXIF orientation.

#include <string>

namespace engine {
class Texture2D;
}

class TestExif {
public:
    // A new texture asset, the caller's to destroy: the decoded picture, turned upright when it is a
    // ".jpg"/".jpeg" file (any letter case) with an EXIF orientation from 2 to 8. None, with the
    // reason logged, for a file that is missing or does not decode.
    static engine::Texture2D* GetImage(const std::string& path);
};
