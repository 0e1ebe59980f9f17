#pragma once
// Preset and hairstyle previews for the content team.
//
// headShape: each face preset of the loaded face options in turn is put on the face builder's head
// with its gender's hairstyle (100, 200 or 300 in the content store, in that gender's colour), and
// 0.2 s after the hair is on, the camera's picture is written as `saveFolder`/<preset name in lower
// case>.png. A preset whose gender is not 0, 1 or 2 is skipped with a warning.
// hairstyle: on a fresh custom face, each GLB of `hairInputFolder` in name order is put on in
// `defaultColor`; its picture goes to `saveFolder`/previews/<name>/preview.png and the model is
// copied to `saveFolder`/objects/<name>/object/<name>.glb, which is never overwritten.
// morph: nothing. A preset that cannot be made, hair that does not load, a name that is no file
// name or a copy that would overwrite ends the batch with the reason.

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/math/color.h"
#include "tools/authoring/authoring_tool.h"

namespace engine {
class RenderTexture;
}
namespace Velmorant::Avatars {
class FaceBuilderController;
}
class PreviewHairSpawner;

enum class PreviewType { headShape = 0, morph = 1, hairstyle = 2 };

class TOOL_avatarPreviewGenerator : public tools::AuthoringTool {
public:
    static constexpr int64_t kMaleHairstyle = 100, kFemaleHairstyle = 200, kTheyHairstyle = 300;
    static constexpr double kHairSettleSeconds = 0.2;

    engine::Ref<Velmorant::Avatars::FaceBuilderController> faceBuilderController;
    engine::Ref<PreviewHairSpawner> accSpawner;
    std::filesystem::path saveFolder;
    std::filesystem::path hairInputFolder;
    engine::Ref<engine::RenderTexture> cameraRenderTexture;
    engine::Color maleHairColor = engine::Color::black, femaleHairColor = engine::Color::black,
                  theyHairColor = engine::Color::black, defaultColor = engine::Color::black;
    PreviewType pType = PreviewType::headShape;

    std::string currentPreviewName;
    bool processing = false;

    void Start() override;
    std::string typeName() const override { return "TOOL_avatarPreviewGenerator"; }

private:
    struct HairLoad {
        bool done = false;
        std::string error;
    };
    engine::Routine PresetPreviews();
    engine::Routine HairstylePreviews();
    // Waits for the hair, lets it settle, then writes the picture; false once the batch failed.
    engine::Routine PutOnHairAndShoot(std::shared_ptr<HairLoad> load, std::filesystem::path picture, bool* shot);
};
