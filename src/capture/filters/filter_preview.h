#pragma once
// A filter's tile picture when the catalogue has none: a small sample scene drawn through the
// filter's own look (its template's material, with the palette or the photo's strength it is given
// when it runs).

#include <string>

namespace engine {
class Texture2D;
}

namespace CameraFilters {

// The preview of the filter with that unique name, drawn once a run; none without its template.
engine::Texture2D* DrawnPreview(const std::string& uniqueName);

}  // namespace CameraFilters
