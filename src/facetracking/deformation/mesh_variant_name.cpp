/*
 * Reads settings out of object and shape names by searching for fixed markers, keeping no state
 * between calls.
 */
#include "facetracking/deformation/mesh_variant_name.h"

#include <charconv>
#include <vector>

namespace FaceTracker {
namespace {

// The pieces are views into the caller's text and last only as long as it does. There is at least
// one piece, and "a______b" gives "a", an empty piece and "b".
std::vector<std::string_view> SplitPieces(std::string_view text) {
    constexpr std::string_view kSeparator = "___";
    std::vector<std::string_view> pieces;
    for (size_t at = text.find(kSeparator); at != std::string_view::npos; at = text.find(kSeparator)) {
        pieces.push_back(text.substr(0, at));
        text.remove_prefix(at + kSeparator.size());
    }
    pieces.push_back(text);
    return pieces;
}

std::string Without(std::string_view piece, std::string_view part) {
    std::string out(piece);
    if (const auto at = out.find(part); at != std::string::npos) out.erase(at, part.size());
    return out;
}

// The whole text must be a number: "40" gives 40 and "-5" gives -5, while "40b", an empty text or
// a number too large for int gives 100.
int WholeNumberOr100(std::string_view text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return (ec == std::errc() && end == text.data() + text.size()) ? value : 100;
}

}  // namespace

std::optional<VariantName> ParseVariantName(std::string_view objectName) {
    VariantName variant;
    bool listed = false;
    // Each piece is tested for both markers, and a later match overwrites what an earlier one set.
    for (const auto piece : SplitPieces(objectName)) {
        if (piece.find("override") != std::string_view::npos) {
            variant.isOverider = true;
            variant.BSname = Without(piece, "override_");
        }
        if (const auto at = piece.find("bsweight"); at != std::string_view::npos) {
            // Text before the marker is dropped. A piece "bsweight40" lacks the second underscore,
            // so it gives 100 but still lists the variant.
            std::string_view rest = piece.substr(at);
            constexpr std::string_view kPrefix = "bsweight_";
            variant.weight = rest.starts_with(kPrefix) ? WholeNumberOr100(rest.substr(kPrefix.size())) : 100;
            listed = true;
        }
    }
    if (!listed) return std::nullopt;
    return variant;
}

std::optional<std::string> OverriddenShapeName(std::string_view shapeName) {
    constexpr std::string_view kMarker = "_override_";
    const auto at = shapeName.find(kMarker);
    if (at == std::string_view::npos) return std::nullopt;
    std::string_view rest = shapeName.substr(at + kMarker.size());
    std::string name(rest.substr(0, rest.find('_')));
    // "Blink" is one letter shorter than "Squint", so the search resumes 5 characters on, just
    // past the inserted word. "x_override_eyeSquintLeft_2" is first cut to "eyeSquintLeft" and
    // then becomes "eyeBlinkLeft".
    for (auto pos = name.find("Squint"); pos != std::string::npos; pos = name.find("Squint", pos + 5))
        name.replace(pos, 6, "Blink");
    return name;
}

}  // namespace FaceTracker
