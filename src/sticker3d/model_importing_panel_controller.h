#pragma once
// The model import: picks a glTF/GLB model and its files, stages them flat in the working folder
// "ModelLoading" (images scaled to 512 at most), checks the files the model links to (moving a
// staged file into the sub-folder the model names), checks the size and loads the model.
//
// Picked files are outside input: staged by file name only, regular files only, each size-capped
// before copying and written under a temporary name. Linked paths go through the importer's
// refusals and are joined under the working folder; nothing outside it is created, moved or
// deleted, and the model file itself is never moved.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "sticker3d/import_panels.h"
#include "sticker3d/owned.h"
#include "backend/store/sticker_loader.h"

namespace Sticker3D {

class ModelImportingPanelController : public engine::Component {
public:
    using FinishCallback = std::function<void(StickerLoader*)>;
    // An empty text means "cancelled".
    using ErrorCallback = std::function<void(const std::string&)>;

    static constexpr const char* kNoModel = "Looks like you forgot to upload a GLTF File. Please retry. ";
    static constexpr const char* kManyModels = "Looks like your loaded more than one GLTF model.";
    static constexpr const char* kRetry = "Retry Upload";
    static constexpr const char* kNoMeshes = "The model has no meshes to show.";
    static constexpr int kImageSide = 512;

    engine::Ref<MissedFilesPanel> missedFilesPanel;
    engine::Ref<OneButtonPanel> oneButtonPanel;
    engine::Ref<engine::GameObject> loadingPanel;
    int maxSize = 10;  // whole MiB
    engine::Ref<SizeController> sizeErrorPanel;
    engine::Ref<VertexController> vertexC;
    engine::Ref<engine::GameObject> panel;  // the step's own fallback panel

    FinishCallback onFinish;
    ErrorCallback onError;
    std::vector<std::filesystem::path> Files;  // staged, each once, in staging order
    Owned<StickerLoader> stickerLoader;

    static std::filesystem::path ModelLoadingFolderPath();
    // The staged name of a picked file: "Robot.gltf.bin" -> "robot.gltf", "scene.bin (1).bin" ->
    // "scene.bin"; none for a name that is empty, "." or "..", or holds a separator or NUL.
    static std::optional<std::string> StagedName(const std::string& fileName);
    static bool IsGltfModel(const std::filesystem::path& path);
    static bool isGLTFbin(const std::filesystem::path& path);

    void OpenPanel(FinishCallback finish, ErrorCallback error);
    void StartClearFilesLoading();
    void AddFiles();
    void ImportCanceled();
    void ContinueWithMissedFiles();
    void ClearModelStuff();

    std::optional<std::filesystem::path> GetGltfModel() const;
    bool HasGltfModel() const { return GetGltfModel().has_value(); }

    // The picker's answers.
    void ModelFileSelectedHandler(const std::vector<std::string>& paths);
    void ModelFileSelectingError(const std::string& text);

    // Staging and checking, public for the scene's tests. Stage returns the target, or none (logged).
    std::optional<std::filesystem::path> Stage(const std::filesystem::path& source);
    void ProcessFiles(const std::vector<std::string>& paths);
    // Bytes of the model plus every linked buffer where it now lies.
    uint64_t ModelBytes() const;

    void OnDestroy() override;
    std::unique_ptr<Component> Clone() const override { return CloneAs<ModelImportingPanelController>(); }
    std::string typeName() const override { return "ModelImportingPanelController"; }

private:
    engine::Routine ShowPanelLater();
    engine::Routine CopyRoutine(std::vector<std::string> paths);
    void Pick();
    void Message(const std::string& text);
    void CheckLinkedFiles(const std::filesystem::path& model, const std::vector<std::string>& uris);
    void LoadModel(const std::filesystem::path& path, bool finishAtOnce);
    void StickerLoaded(engine::GameObject* wrapper, const std::vector<std::string>& missing, bool finishAtOnce);
    void LoadingFailed(const std::string& text);
    bool SizeAllowed();
    void Finish();

    engine::RoutineHandle panelShowingC;
    std::vector<std::string> bufferUris_;  // of the staged model, from its scan
    std::filesystem::path model_;          // the staged model being checked
};

}  // namespace Sticker3D
