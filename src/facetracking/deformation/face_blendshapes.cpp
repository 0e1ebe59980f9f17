/*
 * Loads a deformation set from disk and gives access to its part lists by index. Loading goes from
 * the name to the root folder, the path, the text and the parsed JSON, and the first step that
 * fails ends it with its own message. Both forms of Part share one table but treat an index out of
 * range differently.
 */
#include "facetracking/deformation/face_blendshapes.h"

#include <filesystem>

#include "backend/store/store_names.h"
#include "engine/data/files.h"
#include "engine/data/json.h"
#include "engine/data/json_math.h"
#include "engine/data/paths.h"

namespace FaceTracker {

std::vector<VelmorantBledshape>& FaceBlendshapes::Part(int index) {
    std::vector<VelmorantBledshape>* lists[kParts] = {
        &faceBlendshapes,     &lEyeBlendsapes,      &rEyeBlendsapes,       &ltEyeLashBlendsapes, &lbEyeLashBlendsapes,
        &rtEyeLashBlendsapes, &rbEyeLashBlendsapes, &innerMouthBledshapes, &teethTopBledshapes,  &teethBottomBledshapes};
    // An index outside 0..9 falls back to the face list, so a write through Part(12) changes the
    // face shapes.
    return *lists[index < 0 || index >= kParts ? 0 : index];
}

const std::vector<VelmorantBledshape>& FaceBlendshapes::Part(int index) const {
    // This check must come before the shared lookup, which would answer a bad index with the face
    // list instead of an empty one.
    if (index < 0 || index >= kParts) {
        static const std::vector<VelmorantBledshape> kNone;
        return kNone;
    }
    return const_cast<FaceBlendshapes*>(this)->Part(index);
}

std::optional<FaceBlendshapes> LoadFaceBlendshapes(const std::string& name, std::string* error) {
    auto fail = [&](std::string message) -> std::optional<FaceBlendshapes> {
        if (error) *error = std::move(message);
        return std::nullopt;
    };
    const auto plain = Backend::StoreNames::PlainName(name);
    // A name is accepted only when PlainName gives it back unchanged; one that it would alter is
    // refused.
    if (!plain || *plain != name) return fail("Not a deformation set name: \"" + name + "\"");
    const auto root = engine::Paths::streamingAssetsPath();
    if (root.empty()) return fail("No streaming assets folder for deformation sets");
    const auto path = engine::files::JoinUnder(root / "HeadModelOffsets", name + ".hmdiff");
    // With an error code the file test returns false on a file system error instead of throwing.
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
