/*
 * Sends ffmpeg argument lists to the platform runner and routes its answers back to the caller's
 * handlers. Every command ends in SendAndroidFFMpegCommand, which wraps the handlers and derives a
 * format for each input. The GIF and rotation commands reach it through ExecuteCommands, which
 * adds the optional gallery save; the sound command goes there directly. resultPath is set when a
 * ready-made command is sent, before the file exists, and the next one overwrites it, so a handler
 * should use the path it receives.
 */
#include "capture/export/ffmpeg_bridge.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "engine/core/log.h"
#include "engine/data/file_listing.h"
#include "engine/data/paths.h"
#include "platform/gallery/gallery.h"

namespace {

namespace fs = std::filesystem;

const char* const kAlbum = "Velmorant";

// The dot stays in the answer: "clip.MP4" gives ".mp4", and a name without an extension gives "".
// The unsigned char parameter matters because std::tolower is undefined for negative values.
std::string LowerExtension(const std::string& path) {
    std::string ext = fs::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}

std::string WithoutFileScheme(const std::string& path) {
    const std::string scheme = "file://";
    return path.rfind(scheme, 0) == 0 ? path.substr(scheme.size()) : path;
}

}  // namespace

std::string FFMpegBridge::InputFormatFor(const std::string& path) {
    const std::string ext = LowerExtension(path);
    if (ext == ".png" || ext == ".jpg" || ext == ".jpeg") return "image2";
    if (ext == ".gif") return "gif";
    if (ext == ".mp4" || ext == ".mov") return "mov";
    if (ext == ".webm") return "matroska";
    return "";
}

platform::FFmpegCommandId FFMpegBridge::SendAndroidFFMpegCommand(const std::vector<std::string>& command,
                                                                 const std::string& commandResultPath,
                                                                 TextHandler onSuccess, TextHandler onProgress,
                                                                 TextHandler onFailure) {
    // OnDestroy resets the runner, so a command sent after it creates a new one here.
    if (!ffmpeg_) ffmpeg_ = std::make_unique<platform::FFmpegRunner>();

    // The handlers belong to this command alone.
    platform::FFmpegAnswers answers;
    // Calling an empty std::function throws, and callers may leave handlers out, so each wrapper
    // tests its handler first.
    answers.OnProgress = [onProgress = std::move(onProgress)](const std::string& text) {
        if (onProgress) onProgress(text);
    };
    answers.OnSuccess = [onSuccess = std::move(onSuccess)](const std::string& path) {
        if (onSuccess) onSuccess(path);
    };
    answers.OnFailure = [onFailure = std::move(onFailure)](const std::string& message) {
        engine::Log::Warning("[FFMpegBridge] ffmpeg failed: " + message);
        if (onFailure) onFailure(message);
    };

    platform::FFmpegCommandOptions options;
    options.timeLimitSeconds = commandTimeLimitSeconds;
    // One entry is added per "-i", in argument order: "-i a.mp4 -i b.gif" gives {"mov", "gif"}. An
    // unknown extension still adds "", which keeps the entries in step with the inputs. Stopping
    // one short of the end keeps a trailing "-i" from reading past the list.
    for (size_t i = 0; i + 1 < command.size(); ++i)
        if (command[i] == "-i") options.inputFormats.push_back(InputFormatFor(command[i + 1]));
    return ffmpeg_->SendFFMpegCommand(command, commandResultPath, std::move(answers), std::move(options));
}

platform::FFmpegCommandId FFMpegBridge::ExecuteCommands(const std::vector<std::string>& commands,
                                                        const std::string& resFilePath, TextHandler onFinished,
                                                        TextHandler onProgress, TextHandler onFailure,
                                                        bool saveToGallery) {
    engine::Ref<FFMpegBridge> self(this);
    auto success = [self, onFinished = std::move(onFinished), saveToGallery](const std::string& path) {
        engine::Log::Info("ffmpeg result - " + path);
        // The gallery save comes before onFinished, so a handler that moves or deletes the file
        // cannot take it away first. A failed save is only logged and onFinished still runs.
        if (saveToGallery && self) self->SaveToGalleryByPath(path);
        if (onFinished) onFinished(path);
    };
    return SendAndroidFFMpegCommand(commands, resFilePath, std::move(success), std::move(onProgress),
                                    std::move(onFailure));
}

void FFMpegBridge::SaveToGalleryByPath(const std::string& path) {
    engine::Log::Info("SaveToGalleryByPath - " + path);
    if (path.empty()) return;
    const std::string local = WithoutFileScheme(path);
    if (!engine::files::IsFile(local)) return;
    const std::string ext = LowerExtension(local);
    const std::string name = fs::path(local).filename().string();
    platform::GalleryResult r = (ext == ".png" || ext == ".gif")
                                    ? platform::Gallery::SaveImageToGallery(fs::path(local), kAlbum, name)
                                    : platform::Gallery::SaveVideoToGallery(local, kAlbum, name);
    if (!r.ok) engine::Log::Error("[FFMpegBridge] could not save " + local + " into the gallery: " + r.error);
}

void FFMpegBridge::ConvertToGif(const std::string& path, int fps, TextHandler onSuccess, TextHandler onProgress,
                                TextHandler onFailure) {
    if (path.empty()) return;
    // "/x/clip.mp4" gives "clip.gif" in the cache folder, and "-y" lets a repeated conversion
    // replace the earlier file.
    const std::string result =
        (engine::Paths::temporaryCachePath() / fs::path(path).filename().replace_extension(".gif")).string();
    resultPath = result;
    std::vector<std::string> args;
    // With fps 0 no "-r" is passed, and ffmpeg derives the frame rate from the input.
    if (fps != 0)
        args = {"-y", "-i", path, "-preset", "faster", "-threads", "4", "-crf", "18", "-r", std::to_string(fps), result};
    else
        args = {"-y", "-i", path, result};
    ExecuteCommands(args, result, std::move(onSuccess), std::move(onProgress), std::move(onFailure), true);
}

void FFMpegBridge::SetVideoRotation(const std::string& path, int rotation, TextHandler onSuccess,
                                    TextHandler onProgress, TextHandler onFailure) {
    if (path.empty()) return;
    const fs::path p(path);
    const std::string result =
        (p.parent_path() / (p.stem().string() + "_rotated" + p.extension().string())).string();
    resultPath = result;
    const int angle = rotation == -90 ? 270 : rotation;
    // "-codec copy" moves the streams over without encoding them again, so only the rotation tag
    // of the video stream differs from the input.
    std::vector<std::string> args{"-y",    "-i", path, "-metadata:s:v", "rotate=" + std::to_string(angle),
                                  "-codec", "copy", result};
    ExecuteCommands(args, result, std::move(onSuccess), std::move(onProgress), std::move(onFailure), false);
}

void FFMpegBridge::SetSoundFromAnotherVideo(const std::string& soundVideoPath, const std::string& editableVideoPath,
                                            const std::string& result, TextHandler onSoundAdded,
                                            TextHandler onProgress, TextHandler onFailure) {
    resultPath = result;
    // Input 0 is the picture and input 1 the sound, which is what the two maps refer to. "1:a:0"
    // is not optional, so a sound source without audio makes the command fail. "-shortest" ends
    // the result with the shorter stream.
    std::vector<std::string> args{"-i",   editableVideoPath, "-i",    soundVideoPath, "-c",        "copy",
                                  "-map", "0:v:0",           "-map",  "1:a:0",        "-shortest", result};
    auto added = [result, onSoundAdded = std::move(onSoundAdded)](const std::string&) {
        if (onSoundAdded) onSoundAdded(result);
    };
    SendAndroidFFMpegCommand(args, result, std::move(added), std::move(onProgress), std::move(onFailure));
}

void FFMpegBridge::OnDestroy() {
    // Ends running commands; their answers are dropped.
    ffmpeg_.reset();
}
