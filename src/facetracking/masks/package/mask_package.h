#pragma once
// Data-only mask packages: a folder (or a zip archive of one) holding a scene description
// "mask.json", PNG textures and glTF/GLB models. Nothing in a package is code: every component
// comes from a fixed list and every field is type- and range-checked. Reading a package builds an
// inactive mask template, the same kind the face-mask engine copies onto the faces.
//
// The description (format 1):
//   {"format": 1, "root": <object>}
//   <object>: {"name": text (required), "active": bool, "position": [x, y, z], "rotation": [x, y, z]
//              (Euler degrees), "scale": [x, y, z], "components": [<component>...],
//              "children": [<object>...]}
// Components, each {"type": name, ...fields}:
//   FaceMesh (root only)   the tracker's face mesh drawn with shader "Ostrel/FaceMask":
//                          "texture" PNG file (required), "color" [r, g, b, a] in 0..1
//   Model                  a .gltf/.glb file of the package imported under the object: "file";
//                          its linked files must lie inside the package and exist
//   MaskAnchor             hangs the object on a face point: "point" a landmark name ("noseTip",
//                          "chin", "leftEyeCentre", "rightEyeCentre", "mouthLeftCorner",
//                          "mouthRightCorner", "forehead") or a face-model vertex index
//   FaceEffectController (root only)  an expression effect: "conditions" [{"actionUnit" name,
//                          "condition" "BiggerThan"|"SmallerThan", "threshold" -1..1,
//                          "arThreshold" -1..1}] (1..8 of them), "activationDelay" and
//                          "deactivationDelay" seconds 0..60, "effect" {"type" "ActivateObject"|
//                          "StartParticle"|"StartAudio"|"AnimationTrigger", "target" object path
//                          below the root ("ChinAnchor/Burst"), "triggerActivate",
//                          "triggerDeactivate", "waitBeforeDeactivate" seconds 0..60}
//   ParticleSystem         "loop", "playOnAwake", "duration" 0..60, "startLifetime" 0..60,
//                          "startSpeed" 0..100, "startSize" 0..10, "startColor" [r, g, b, a],
//                          "maxParticles" 1..10000
//   ParticleRotator        keeps the object's ParticleSystem (listed before it) upright on screen:
//                          "landscapeLeftAngle", "landscapeRightAngle" degrees -360..360
//   AudioSource            "clip" a file of the package, "loop", "playOnAwake", "volume" 0..1
//   Animator               (no fields) the target of AnimationTrigger effects
// Unknown keys, an unknown component type, a bad value, a missing file, or a path that leaves the
// package (absolute, "..", a link outside) refuse the package with an error naming the object and
// the field; nothing of a refused package is left in the scene.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/game_object.h"

namespace FaceTracker {

class MaskPackageLoad {
public:
    // True once the template is built or the package refused.
    bool isDone() const { return done_; }
    bool ok() const { return done_ && error_.empty(); }
    // "object 'Root/Hat', field 'components[0].file': the file 'hat.gltf' is missing"; empty
    // while loading and after success.
    const std::string& error() const { return error_; }
    // The object path and the field the refusal names.
    const std::string& errorObject() const { return errorObject_; }
    const std::string& errorField() const { return errorField_; }
    // The inactive template after success.
    engine::GameObject* root() const { return root_.get(); }
    // Every asset made for the template (textures, materials, meshes, clips of its models).
    const std::vector<engine::Ref<engine::Asset>>& assets() const { return assets_; }

private:
    friend struct MaskPackageBuilder;
    friend class MaskPackage;
    bool done_ = false;
    std::string error_, errorObject_, errorField_;
    engine::Ref<engine::GameObject> root_;
    std::vector<engine::Ref<engine::Asset>> assets_;
};

class MaskPackage {
public:
    static constexpr const char* kDescriptionFile = "mask.json";
    static constexpr int kFormat = 1;

    // <streaming assets>/"masks"/<name>; none for a name that is not a plain folder name.
    static std::optional<std::filesystem::path> BundledFolder(const std::string& name);
    // Whether the text is a package description (a JSON object with "root"), as opposed to the
    // older {"templateName", "faceTexture"} form of a stored catalogue mask.
    static bool IsPackageDescription(std::string_view text);

    // Reads the description (a file of the folder) and builds the template. Refusals of the
    // description and of the files it names come before anything is built; a package without
    // models is done when this returns, one with models once the engine has imported them
    // (frames must run).
    static std::shared_ptr<MaskPackageLoad> Load(const std::filesystem::path& folder,
                                                 const std::string& descriptionFile = kDescriptionFile);
    // Unpacks the archive into `folder` with the safe extraction, then loads it.
    static std::shared_ptr<MaskPackageLoad> LoadArchive(const std::filesystem::path& archive,
                                                        const std::filesystem::path& folder);
    // Destroys a built template with every asset its load made.
    static void DestroyTemplate(MaskPackageLoad& load);
};

}  // namespace FaceTracker
