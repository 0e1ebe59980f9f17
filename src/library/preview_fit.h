#pragma once
// Sizing of a preview picture against its cell's frame, and the extension of a URL's path.

#include <string>
#include <string_view>

#include "engine/math/vector.h"

namespace engine {
class RectTransform;
}

namespace Library {

// fit: the picture covers the frame (its longer side overflows); contain: it lies inside it.
enum class FitType { contain = 0, fit = 1 };

// The picture's size for a w x h picture in a W x H frame; zero for a picture without area.
engine::Vector2 FitSize(FitType fitType, float w, float h, float W, float H);
// Resizes image around its anchors by FitSize against frame.
void SetPreviewSize(engine::RectTransform& image, engine::RectTransform& frame, int w, int h, FitType fitType);

// The extension of the URL's path in lower case with its dot (".gif"); the query and the fragment
// are not part of it. Empty when the last path segment has none.
std::string UrlPathExtension(std::string_view url);

}  // namespace Library
