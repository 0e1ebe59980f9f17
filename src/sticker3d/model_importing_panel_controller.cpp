/*
 * Takes a glTF model and its linked files from the document picker to a loaded sticker. Picked
 * files are staged flat in a working folder, checked for exactly one model, moved to where the
 * model's links expect them, and then loaded; the result goes to onFinish and failures to onError.
 * Files mirrors what is staged on disk, and the steps find the model and its links through it, so
 * the two must change together. Most steps end in a callback, and those lambdas hold a Ref that is
 * tested before use.
 */
#include "sticker3d/model_importing_panel_controller.h"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "backend/sticker_loading_tool.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/data/files.h"
#include "engine/data/paths.h"
#include "engine/data/prefs.h"
#include "engine/gfx/mesh.h"
#include "engine/gltf/gltf_links.h"
#include "platform/android/received_files.h"
#include "platform/permissions/runtime_permissions.h"
#include "hub/scene_indices.h"
#include "sticker3d/document_picker.h"

namespace Sticker3D {
namespace fs = std::filesystem;
namespace {

constexpr uint64_t kMiB = 1048576;

// Works byte by byte. The unsigned char parameter is needed because tolower is undefined for
// negative values, which a plain char can hold for non-ASCII bytes.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// symlink_status does not follow links, so a symbolic link counts as not regular even if it points
// to a file. A missing path also gives false.
bool IsRegular(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(fs::symlink_status(path, ec));
}

// The working folder with its links resolved, to check where a made folder really lies.
bool ReallyUnder(const fs::path& root, const fs::path& path) {
    std::error_code ec;
    const fs::path realRoot = fs::weakly_canonical(root, ec);
    if (ec) return false;
    // weakly_canonical resolves links in the part of the path that exists and tidies the rest as
    // text, so this also works for a folder not made yet. An error counts as lying outside.
    const fs::path real = fs::weakly_canonical(path, ec);
    return !ec && engine::files::IsUnder(realRoot, real);
}

}  // namespace

fs::path ModelImportingPanelController::ModelLoadingFolderPath() {
    return engine::Paths::persistentDataPath() / "ModelLoading";
}

bool ModelImportingPanelController::IsGltfModel(const fs::path& path) {
    const std::string ext = Lower(path.extension().string());
    return ext == ".gltf" || ext == ".glb";
}

bool ModelImportingPanelController::isGLTFbin(const fs::path& path) { return Lower(path.extension().string()) == ".bin"; }

std::optional<std::string> ModelImportingPanelController::StagedName(const std::string& fileName) {
    // The explicit length 3 keeps the NUL in the set of refused characters; without it the string
    // would end before the NUL.
    if (fileName.empty() || fileName == "." || fileName == ".." ||
        fileName.find_first_of(std::string("/\\\0", 3)) != std::string::npos)
        return std::nullopt;
    if (!isGLTFbin(fileName)) return fileName;
    std::string name = Lower(fs::path(fileName).stem().string());
    const std::string inner = fs::path(name).extension().string();
    if (inner.empty() ||
        (inner.find("gltf") == std::string::npos && inner.find("glb") == std::string::npos &&
         inner.find("bin") == std::string::npos))
        return fileName;
    // Cuts a copy number such as "(1)" at the last bracket. The loop after it drops the space that
    // often stands before the bracket, which would otherwise end up in the extension.
    if (inner.find('(') != std::string::npos) name = name.substr(0, name.rfind('('));
    while (!name.empty() && name.back() == ' ') name.pop_back();
    if (name.empty() || name == "." || name == "..") return std::nullopt;
    return name;
}

// The callbacks are kept, not used up, so a retry or a second pick reports to the same caller.
void ModelImportingPanelController::OpenPanel(FinishCallback finish, ErrorCallback error) {
    onFinish = std::move(finish);
    onError = std::move(error);
    StartClearFilesLoading();
}

// Starts over with an empty folder and an empty Files. Retry comes through here too, so files
// staged earlier are gone afterwards; AddFiles is the way to keep them.
void ModelImportingPanelController::StartClearFilesLoading() {
    const fs::path folder = ModelLoadingFolderPath();
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder, ec);
    if (ec) engine::Log::Error("Cannot make the model folder " + folder.string() + ": " + ec.message());
    Files.clear();
    Pick();
    // Stops the timer of an earlier start, so that only one can show the panel.
    StopRoutine(panelShowingC);
    panelShowingC = StartRoutine(ShowPanelLater());
}

// Opens the picker without clearing anything. New files join the staged ones, and ProcessFiles
// then judges the whole set again.
void ModelImportingPanelController::AddFiles() { Pick(); }

void ModelImportingPanelController::Pick() {
    engine::Ref<ModelImportingPanelController> self(this);
    NativeDocumentPicker::DocumentPicker::PickDocument(
        NativeDocumentPicker::DocumentPickerType::Gltf,
        [self](const std::vector<std::string>& paths) {
            if (self) self->ModelFileSelectedHandler(paths);
        },
        [self](const std::string& text) {
            if (self) self->ModelFileSelectingError(text);
        });
}

// Shows the panel after three seconds unless ModelFileSelectedHandler stops it first because files
// were chosen.
engine::Routine ModelImportingPanelController::ShowPanelLater() {
    co_await engine::WaitForSeconds(3);
    if (panel) panel->SetActive(true);
}

void ModelImportingPanelController::ModelFileSelectedHandler(const std::vector<std::string>& paths) {
    // An empty choice opens the picker again and shows the panel at once. CopyRoutine still starts
    // below, but with no paths it only logs and ends.
    if (paths.empty()) {
        Pick();
        if (panel) panel->SetActive(true);
    } else {
        StopRoutine(panelShowingC);
        if (panel) panel->SetActive(false);
    }
    StartRoutine(CopyRoutine(paths));
}

void ModelImportingPanelController::ModelFileSelectingError(const std::string& text) {
    if (onError) onError(text);
}

// The paths are taken by value because the routine goes on after its caller has returned; a
// reference could dangle after the first wait.
engine::Routine ModelImportingPanelController::CopyRoutine(std::vector<std::string> paths) {
    co_await engine::WaitForSeconds(0.1);
    if (paths.empty()) {
        engine::Log::Error("File Do Not Exists!");
        co_return;
    }
    using platform::permissions::RuntimePermissions;
    const char* permission = platform::permissions::kWriteExternalStorage;
    if (RuntimePermissions::HasUserAuthorizedPermission(permission)) {
        ProcessFiles(paths);
        co_return;
    }
    engine::Ref<ModelImportingPanelController> self(this);
    // The answer comes through a callback, so the lambda carries its own copy of the paths. A
    // refusal is reported with an empty text, as a cancelled import is.
    RuntimePermissions::RequestUserPermission(permission, [self, paths](bool granted) {
        if (!self) return;
        if (granted) return self->ProcessFiles(paths);
        engine::Log::Error("Used Don't Give Read Permission");
        if (self->onError) self->onError("");
    });
}

// Copies one picked file into the working folder and records it in Files. It returns nothing,
// after a logged warning, if the name is unusable or the copy fails, so one bad file does not stop
// the others.
std::optional<fs::path> ModelImportingPanelController::Stage(const fs::path& source) {
    const fs::path folder = ModelLoadingFolderPath();
    const auto name = StagedName(source.filename().string());
    const auto target = name ? engine::files::JoinUnder(folder, *name) : std::nullopt;
    // The file has to land directly in the folder, because CheckLinkedFiles looks for staged files
    // only at that level.
    if (!target || target->parent_path() != folder.lexically_normal()) {
        engine::Log::Warning("Left out a picked file with an unusable name: " + source.string());
        return std::nullopt;
    }
    const bool modelKind = IsGltfModel(*target) || isGLTFbin(*target);
    // Models and buffers are limited by maxSize in MiB, other files by the general limit for
    // received files. The kind is judged by the staged name, so "scene.glb.bin" counts as a model.
    const uint64_t cap = modelKind ? static_cast<uint64_t>(maxSize) * kMiB
                                   : static_cast<uint64_t>(platform::android::ReceivedFiles::kDefaultMaxBytes);
    std::string why;
    const std::string ext = source.extension().string();
    bool staged;
    if (StickerLoadingTool::IsTexture(ext)) {
        // Images take a detour: the raw copy goes to "proto" and CompressTexture writes the result
        // to the target. ProcessFiles removes "proto" once all paths are done.
        const fs::path proto = folder / "proto" / target->filename();
        std::error_code ec;
        fs::create_directories(proto.parent_path(), ec);
        staged = engine::files::CopyRegularFile(source, proto, cap, &why) &&
                 StickerLoadingTool::CompressTexture(*target, proto, kImageSide, &why);
    } else {
        staged = engine::files::CopyRegularFile(source, *target, cap, &why);
    }
    if (!staged) {
        engine::Log::Warning("Left out the picked file " + source.string() + ": " + why);
        return std::nullopt;
    }
    // A name picked twice is listed once; a second entry for the model would make ProcessFiles
    // report several models.
    if (std::find(Files.begin(), Files.end(), *target) == Files.end()) Files.push_back(*target);
    return target;
}

std::optional<fs::path> ModelImportingPanelController::GetGltfModel() const {
    for (const auto& file : Files)
        if (IsGltfModel(file)) return file;
    return std::nullopt;
}

void ModelImportingPanelController::Message(const std::string& text) {
    if (!oneButtonPanel) return;
    engine::Ref<ModelImportingPanelController> self(this);
    oneButtonPanel->OpenPanel(
        text, kRetry, [self] { if (self) self->StartClearFilesLoading(); },
        [self] { if (self) self->ImportCanceled(); });
}

void ModelImportingPanelController::ProcessFiles(const std::vector<std::string>& paths) {
    bool tooLarge = false;
    for (const auto& path : paths) {
        const fs::path source(path);
        if (!Stage(source) && (IsGltfModel(source) || isGLTFbin(source))) {
            std::error_code ec;
            // On failure file_size returns the largest value, which would pass as too large, so
            // the error is tested after the call.
            tooLarge |= fs::file_size(source, ec) > static_cast<uint64_t>(maxSize) * kMiB && !ec;
        }
    }
    std::error_code ec;
    fs::remove_all(ModelLoadingFolderPath() / "proto", ec);
    if (tooLarge && sizeErrorPanel) return sizeErrorPanel->showSizeError(maxSize);
    // Counts over all staged files, not just this pick, so that a model picked earlier and a
    // buffer added later belong together.
    const auto models = std::count_if(Files.begin(), Files.end(), [](const fs::path& f) { return IsGltfModel(f); });
    if (models == 0) return Message(kNoModel);
    if (models > 1) return Message(kManyModels);
    // The count above is exactly one here, so GetGltfModel has a value to dereference.
    model_ = *GetGltfModel();
    engine::GltfImportOptions options = StickerLoader::GetImportSettings();
    options.maxTotalBytes = static_cast<uint64_t>(maxSize) * kMiB;
    engine::GltfScan scan = engine::GltfImporter::ScanLinkedFiles(model_, options);
    if (scan.error != engine::GltfImportError::None) {
        engine::Log::Error("Model check failed: " + scan.message);
        if (onError) onError(scan.error == engine::GltfImportError::Draco ? "draco found" : scan.message);
        return;
    }
    // Takes the first scan.buffers links as the buffer files, which relies on the scan listing
    // buffers before images. With one buffer and the links "a.bin" and "b.png", only "a.bin" is
    // kept, and ModelBytes adds its size.
    bufferUris_.assign(scan.uris.begin(), scan.uris.begin() + static_cast<long>(scan.buffers));
    CheckLinkedFiles(model_, scan.uris);
}

// Moves staged files to where the model's links point. For "textures/wood.png" it makes the folder
// "textures" and moves the flat "wood.png" into it. Links already in place are passed over, so the
// method can run again after AddFiles. Links it cannot satisfy are collected and put to the user.
void ModelImportingPanelController::CheckLinkedFiles(const fs::path& model, const std::vector<std::string>& uris) {
    const fs::path folder = ModelLoadingFolderPath().lexically_normal();
    std::vector<std::string> missing;
    for (const auto& uri : uris) {
        // Links are percent-encoded, so "my%20wood.png" has to be decoded before it can match a
        // file name.
        const auto target = engine::files::JoinUnder(folder, engine::gltf::PercentDecode(uri));
        if (!target || !ReallyUnder(folder, target->parent_path())) {
            if (onError) onError("linked file '" + uri + "' lies outside the model's folder");
            return;
        }
        if (IsRegular(*target)) continue;
        std::error_code ec;
        if (target->parent_path() != folder) {
            fs::create_directories(target->parent_path(), ec);
            // Checked again now that the folder exists, since only then can all links in its path
            // be resolved.
            if (!ReallyUnder(folder, target->parent_path())) {
                if (onError) onError("linked file '" + uri + "' lies outside the model's folder");
                return;
            }
        }
        // A staged flat file of that name; case-insensitive when no exact one exists.
        const std::string wanted = target->filename().string();
        std::optional<fs::path> flat;
        for (const auto& file : Files)
            if (file.parent_path() == folder && file.filename() == wanted) flat = file;
        if (!flat)
            for (const auto& file : Files)
                if (file.parent_path() == folder && Lower(file.filename().string()) == Lower(wanted)) flat = file;
        // The model itself is never moved to satisfy a link, as loading still needs it at its own
        // path.
        if (!flat || *flat == model || *flat == *target || !IsRegular(*flat)) {
            missing.push_back(uri);
            continue;
        }
        if (IsRegular(*target)) fs::remove(*target, ec);
        std::string why;
        if (!engine::files::MoveFile(*flat, *target, &why)) {
            engine::Log::Warning(why);
            missing.push_back(uri);
            continue;
        }
        // Files has to follow the move, or later searches would offer a path that no longer
        // exists.
        std::replace(Files.begin(), Files.end(), *flat, *target);
    }
    if (missing.empty()) return LoadModel(model, false);
    if (!missedFilesPanel) return;
    engine::Ref<ModelImportingPanelController> self(this);
    missedFilesPanel->OpenPanel(
        missing, [self] { if (self) self->ContinueWithMissedFiles(); }, [self] { if (self) self->AddFiles(); },
        [self] { if (self) self->ImportCanceled(); });
}

// Adds up the model file and its buffers; images are not counted. Buffers not present are skipped,
// and an unreadable model size counts as 0.
uint64_t ModelImportingPanelController::ModelBytes() const {
    std::error_code ec;
    uint64_t total = model_.empty() ? 0 : fs::file_size(model_, ec);
    if (ec) total = 0;
    const fs::path folder = ModelLoadingFolderPath();
    for (const auto& uri : bufferUris_)
        if (auto path = engine::files::JoinUnder(folder, engine::gltf::PercentDecode(uri)); path && IsRegular(*path))
            total += fs::file_size(*path, ec);
    return total;
}

bool ModelImportingPanelController::SizeAllowed() {
    // Compares whole MiB and refuses equality. With a maxSize of 50, 52428799 bytes give 49 and
    // pass, while 52428800 give 50 and are refused.
    if (ModelBytes() / kMiB < static_cast<uint64_t>(maxSize)) return true;
    if (sizeErrorPanel) sizeErrorPanel->showSizeError(maxSize);
    return false;
}

// finishAtOnce is true when the user has already agreed to go on without some files, so
// StickerLoaded does not ask again.
void ModelImportingPanelController::LoadModel(const fs::path& path, bool finishAtOnce) {
    if (loadingPanel) loadingPanel->SetActive(true);
    if (panel) panel->SetActive(false);
    // The earlier model is unloaded before its loader is dropped, and a pointer given out by
    // Finish is no longer valid after this.
    if (stickerLoader) stickerLoader->Unload();
    stickerLoader.reset();
    if (!SizeAllowed()) return;
    engine::Ref<ModelImportingPanelController> self(this);
    // StickerLoaded reads stickerLoader, so the loader may call back only after this assignment is
    // done.
    stickerLoader = std::make_unique<StickerLoader>(
        path,
        [self, finishAtOnce](engine::GameObject* wrapper, const std::vector<std::string>& missing) {
            if (self) self->StickerLoaded(wrapper, missing, finishAtOnce);
        },
        [self](const std::string& text) {
            if (self) self->LoadingFailed(text);
        },
        false, static_cast<uint64_t>(maxSize) * kMiB);
}

void ModelImportingPanelController::StickerLoaded(engine::GameObject* wrapper, const std::vector<std::string>& missing,
                                                  bool finishAtOnce) {
    if (loadingPanel) loadingPanel->SetActive(false);
    if (panel) panel->SetActive(false);
    // A model counts as drawable if at least one renderer has a mesh with vertices. Otherwise it
    // is unloaded and reported, and onFinish is not called.
    const bool drawable = std::any_of(stickerLoader->Renderers().begin(), stickerLoader->Renderers().end(),
                                      [](const engine::Ref<engine::Renderer>& r) {
                                          return r && r->drawnMesh() && r->drawnMesh()->vertexCount() > 0;
                                      });
    if (!drawable) {
        stickerLoader->Unload();
        if (onError) onError(kNoMeshes);
        return;
    }
    if (vertexC) vertexC->checkVertex(StickerLoadingTool::recursiveVertecCount(wrapper->transform()));
    // The model stays loaded while the user decides, which lets ContinueWithMissedFiles finish
    // with it directly.
    if (!finishAtOnce && !missing.empty() && missedFilesPanel) {
        engine::Ref<ModelImportingPanelController> self(this);
        missedFilesPanel->OpenPanel(
            missing, [self] { if (self) self->ContinueWithMissedFiles(); }, [self] { if (self) self->AddFiles(); },
            [self] { if (self) self->ImportCanceled(); });
        return;
    }
    Finish();
}

void ModelImportingPanelController::LoadingFailed(const std::string& text) {
    if (loadingPanel) loadingPanel->SetActive(false);
    if (onError) onError(text);
}

void ModelImportingPanelController::Finish() {
    // The receiver gets a plain pointer; this controller keeps ownership of the loader.
    if (onFinish) onFinish(stickerLoader.get());
}

// Serves both places that ask about missing files. After StickerLoaded the model is already there
// and only has to be handed over; after CheckLinkedFiles nothing is loaded yet, so loading starts
// here.
void ModelImportingPanelController::ContinueWithMissedFiles() {
    if (stickerLoader && stickerLoader->isLoaded()) {
        if (!SizeAllowed()) return;
        Finish();
        if (panel) panel->SetActive(false);
        return;
    }
    if (loadingPanel) loadingPanel->SetActive(true);
    if (panel) panel->SetActive(false);
    if (auto model = GetGltfModel()) LoadModel(*model, true);
}

// An empty error text stands for a cancel. The setting is stored before the scene change.
void ModelImportingPanelController::ImportCanceled() {
    if (onError) onError("");
    if (panel) panel->SetActive(true);
    engine::Prefs::SetInt("ShowLoadingPanel", 0);
    engine::SceneManager::LoadScene(SceneIndices::Start);
}

void ModelImportingPanelController::ClearModelStuff() {
    // Unloads the model but keeps the loader object, so a pointer given to onFinish still points
    // to a live loader.
    if (stickerLoader) stickerLoader->Unload();
}

void ModelImportingPanelController::OnDestroy() { NativeDocumentPicker::DocumentPicker::Cancel(); }

}  // namespace Sticker3D
