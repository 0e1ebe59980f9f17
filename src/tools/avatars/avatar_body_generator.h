#pragma once
// Body previews: each glTF or GLB model of `inputDirectory`, in name order, is loaded under an
// avatar controller, its skeleton straightened by the orientation table ("gltfFix.vlbo", copied
// into the persistent data folder from the streaming assets the first time), set playing its idle
// animation, and the preview camera's picture written as
// `previewOutputDirectory`/<model name without extension>/preview.png. A model that does not load
// or has no "root" bone ends the batch.

#include <filesystem>
#include <optional>

#include "avatars/formats/bones_orientation.h"
#include "tools/authoring/authoring_tool.h"

namespace engine {
class GltfImport;
class RenderTexture;
}  // namespace engine

namespace Velmorant::Avatars {
class AvatarController;
}

class TOOL_avatarBodyGenerator : public tools::AuthoringTool {
public:
    std::filesystem::path inputDirectory;
    std::filesystem::path previewOutputDirectory;
    engine::Ref<engine::RenderTexture> cameraRenderTexture;

    std::optional<Velmorant::Avatars::BonesOrientation> orientations;  // loaded once per run
    engine::Ref<Velmorant::Avatars::AvatarController> currentAvatar;
    bool loadingFinished = false;

    void Start() override;
    std::string typeName() const override { return "TOOL_avatarBodyGenerator"; }

private:
    engine::Routine GeneratePreviews();
    // The model under a new controller; empty when placed, else the reason.
    std::string PlaceBody(const engine::GltfImport& import);
    bool LoadOrientations(std::string* error);
};
