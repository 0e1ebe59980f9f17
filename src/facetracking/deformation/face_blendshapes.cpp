#include "facetracking/deformation/face_blendshapes.h"

#include <filesystem>

#include "backend/store/store_names.h"
#include "engine/data/files.h"
#include "engine/data/json.h"
#include "engine/data/json_math.h"
#include "engine/data/paths.h"

namespace FaceTracker {

const std::vector<VelmorantBledshape>& FaceBlendshapes::Part(int index) const {
    static const std::vector<VelmorantBledshape> kNone;
    switch (index) {
        case 0: return faceBlendshapes;
        case 1: return lEyeBlendsapes;
        case 2: return rEyeBlendsapes;
        case 3: return ltEyeLashBlendsapes;
        case 4: return lbEyeLashBlendsapes;
        case 5: return rtEyeLashBlendsapes;
        case 6: return rbEyeLashBlendsapes;
        case 7: return innerMouthBledshapes;
        case 8: return teethTopBledshapes;
        case 9: return teethBottomBledshapes;
        default: return kNone;
    }
}

std::optional<FaceBlendshapes> LoadFaceBlendshapes(const std::string& name, std::string* error) {
    auto fail = [&](std::string message) -> std::optional<FaceBlendshapes> {
        if (error) *error = std::move(message);
        return std::nullopt;
    };
    const auto plain = Backend::StoreNames::PlainName(name);
    if (!plain || *plain != name) return fail("Not a deformation set name: \"" + name + "\"");
    const auto root = engine::Paths::streamingAssetsPath();
    if (root.empty()) return fail("No streaming assets folder for deformation sets");
    const auto path = engine::files::JoinUnder(root / "HeadModelOffsets", name + ".hmdiff");
    std::error_code ec;
    if (!path || !std::filesystem::is_regular_file(*path, ec)) return fail("No deformation set \"" + name + "\"");
    std::string readError;
    const auto text = engine::files::ReadTextFile(*path, &readError);
    if (!text) return fail("Cannot read deformation set \"" + name + "\": " + readError);
    auto set = engine::json::FromJson<FaceBlendshapes>(*text, &readError);
    if (!set) return fail("Deformation set \"" + name + "\" is not valid: " + readError);
    return set;
}

}  // namespace FaceTracker
