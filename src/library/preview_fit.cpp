/*
 * Works out how large a picture is drawn in a frame, keeping its proportions, and reads the file
 * extension from a URL.
 */
#include "library/preview_fit.h"

#include <algorithm>
#include <cctype>

#include "engine/gui/rect_transform.h"

namespace Library {

engine::Vector2 FitSize(FitType fitType, float w, float h, float W, float H) {
    // Written as negations so that NaN is caught too; past this line neither division can be by
    // zero.
    if (!(w > 0) || !(h > 0)) return {0, 0};
    // Whether the height follows the frame (else the width does).
    const bool byHeight = fitType == FitType::fit ? w >= h : w <= h;
    // In a 100 x 100 frame a 200 x 100 picture becomes 200 x 100 under fit and 100 x 50 under
    // contain.
    if (byHeight) return {w / h * H, H};
    return {W, h / w * W};
}

void SetPreviewSize(engine::RectTransform& image, engine::RectTransform& frame, int w, int h, FitType fitType) {
    const engine::Rect r = frame.rect();
    const engine::Vector2 size =
        FitSize(fitType, static_cast<float>(w), static_cast<float>(h), r.width, r.height);
    image.SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, size.x);
    image.SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, size.y);
}

std::string UrlPathExtension(std::string_view url) {
    // A missing mark gives npos, the largest value, so min picks whichever mark exists, or keeps
    // the whole text.
    url = url.substr(0, std::min(url.find('?'), url.find('#')));
    if (size_t scheme = url.find("://"); scheme != std::string_view::npos) {
        url.remove_prefix(scheme + 3);
        const size_t slash = url.find('/');
        // The host is cut off so that its dots are not taken for an extension.
        url = slash == std::string_view::npos ? std::string_view() : url.substr(slash);
    }
    const std::string_view last = url.substr(url.rfind('/') == std::string_view::npos ? 0 : url.rfind('/') + 1);
    // Only the last segment counts: "/v1.2/clip" gives nothing, "/a/Clip.GIF" gives ".gif".
    const size_t dot = last.rfind('.');
    if (dot == std::string_view::npos) return {};
    std::string ext(last.substr(dot));
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}

}  // namespace Library
