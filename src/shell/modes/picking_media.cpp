// Picked and captured media into the post-process editor.

#include <cctype>
#include <filesystem>

#include "backend/records/processed_content_type_tool.h"
#include "capture/editor/postprocess_controller.h"
#include "engine/core/asset.h"
#include "engine/core/log.h"
#include "engine/data/files.h"
#include "platform/android/received_files.h"
#include "platform/camera/device_capture.h"
#include "hub/complex_recording_controller.h"
#include "shell/modes/picking_controller.h"
#include "shell/services/test_exif.h"
#include "ui/utils/texture_utils.h"

namespace {
constexpr const char* kNotAPicture = "The picture could not be opened.";

void ShowNotAPicture() { ComplexRecordingController::ShowError->Raise(std::string(kNotAPicture), true); }
}  // namespace

// An empty path leaves the start panel as it is. Any other path hides it before the kind is looked
// at. Videos and GIFs go to the editor by path, while a picture is decoded first, so only that
// branch can end in the error message.
void PickingController::StartPostprocess(const std::string& path) {
    if (path.empty()) return;
    HidePickingPanel();
    engine::Log::Info("postprocess path - " + path);
    auto* editor = PostprocessController::Instance();
    switch (ProcessedContentTypeTool::GetContentTypeByPath(path)) {
        case ProcessedContentTypeTool::ContentType::Video:
            if (editor) editor->StartPostprocess(path, 0, RecordingPanelType::None);
            break;
        case ProcessedContentTypeTool::ContentType::Image: SetTextureFromNative(path); break;
        case ProcessedContentTypeTool::ContentType::GIF:
            if (editor) editor->StartPostprocessGif(path);
            break;
        case ProcessedContentTypeTool::ContentType::Unknown: break;
    }
}

void PickingController::SetTextureFromNative(const std::string& path) {
    engine::Texture2D* image = TestExif::GetImage(path);
    if (!image) return ShowNotAPicture();
    auto* editor = PostprocessController::Instance();
    if (!editor) {
        // The decoded picture is this function's until an editor takes it, so without an editor it
        // has to be destroyed here.
        engine::Object::DestroyImmediate(image);
        return;
    }
    // The editor hands the same picture to the crop manager.
    editor->StartPostprocess(*image, RecordingPanelType::None);
}

// Codes 0 to 3 are plain turns and 4 to 7 are the same turns of a mirrored picture, so mirroring
// comes first and code - 4 then names the turn. LeftMirrored, 6, becomes a mirrored copy turned as
// Left, 2. Intermediate textures are destroyed on the way and the input is never returned.
engine::Texture2D& PickingController::RotateTexture(const engine::Texture2D& image, ImageOrientation orientation) {
    using UniUtils::TextureUtils;
    const int code = static_cast<int>(orientation);
    // An enum cast from a number can hold a value outside the list. Only the orientation is reset,
    // not the code: 9 fails the 4 to 7 test below as well, and ends as a plain copy.
    if (code < 0 || code > 7) {
        engine::Log::Warning("Unknown image orientation " + std::to_string(code) + "; handled as Up");
        orientation = ImageOrientation::Up;
    }
    const engine::Texture* source = &image;
    engine::Texture2D* mirrored = nullptr;
    if (code >= 4 && code <= 7) {
        mirrored = &TextureUtils::MirrorTexture(image);
        source = mirrored;
        orientation = static_cast<ImageOrientation>(code - 4);
    }
    engine::Texture2D* result = nullptr;
    switch (orientation) {
        // Two turns in the same direction make the upside-down case; the first result is only a
        // step and is freed once the second exists.
        case ImageOrientation::Down: {
            auto& half = TextureUtils::RotateTexture(*source, true);
            result = &TextureUtils::RotateTexture(half, true);
            engine::Object::DestroyImmediate(&half);
            break;
        }
        case ImageOrientation::Left: result = &TextureUtils::RotateTexture(*source, false); break;
        case ImageOrientation::Right: result = &TextureUtils::RotateTexture(*source, true); break;
        default:
            // UpMirrored needs no turn, so the mirrored copy is itself the result. Returning here
            // keeps it from being destroyed below.
            if (mirrored) return *mirrored;
            // Even an upright picture is copied, because the caller may destroy the result or
            // outlive the input. The raw bytes fit because size and format are the same.
            result = &engine::AssetStore::Create<engine::Texture2D>(image.width(), image.height(), image.format());
            result->LoadRawTextureData(image.GetRawTextureData());
            result->Apply();
            break;
    }
    if (mirrored) engine::Object::DestroyImmediate(mirrored);
    return *result;
}

void PickingController::ImageSelectedHandler(const std::string& path, ImageOrientation orientation) {
    if (path.empty()) return;
    std::string extension = std::filesystem::path(path).extension().string();
    // The cast to unsigned char matters: std::tolower is undefined for negative values, which a
    // plain char can hold in a non-ASCII extension. Lower case lets ".GIF" match too.
    for (auto& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    auto* editor = PostprocessController::Instance();
    if (extension == ".gif") {
        if (editor) editor->StartPostprocessGif(path);
    } else {
        auto bytes = engine::files::ReadFile(path);
        engine::Texture2D decoded(2, 2);
        // The read is tested before its bytes are used. A failure returns ahead of
        // HidePickingPanel, so the start panel stays up for another pick.
        if (!bytes || !decoded.LoadImage(*bytes)) {
            ShowNotAPicture();
            return;
        }
        engine::Log::Info("Texture Orientation - " + std::to_string(static_cast<int>(orientation)));
        // The result has to be independent of the decoded texture, which is a local that ends with
        // this block.
        auto& upright = RotateTexture(decoded, orientation);
        if (editor) editor->StartPostprocess(upright, RecordingPanelType::None);
        else engine::Object::DestroyImmediate(&upright);
    }
    HidePickingPanel();
}

// Both early returns come before StartPostprocess, which hides the start panel, so an answer
// without a usable file leaves the panel showing. A photo carries no orientation code here, unlike
// a picked image; SetTextureFromNative loads it from the file.
void PickingController::CameraAnswerHandler(const platform::camera::CaptureAnswer& answer) {
    engine::Log::Info("msg - '" + answer.message + "', result - '" + answer.result + "'");
    if (answer.uri.empty()) return;
    std::string why;
    const auto received = platform::android::ReceivedFiles::Receive(answer.uri, &why);
    if (!received) {
        engine::Log::Warning("Camera file refused: " + why);
        return;
    }
    StartPostprocess(*received);
}
