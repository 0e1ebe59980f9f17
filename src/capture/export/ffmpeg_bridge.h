#pragma once
// The application's end of the link to the Android-side ffmpeg runner: sends ffmpeg commands,
// hands each command's answers to the handlers given with THAT command (answers of one command
// never reach another's handlers), and saves results into the gallery album "Velmorant". Ready-made
// commands set a video's rotation tag, convert a video to a GIF and take the sound of another video.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ffmpeg/ffmpeg_runner.h"
#include "ui/core/singleton.h"

class FFMpegBridge : public UniUtils::Singleton<FFMpegBridge> {
public:
    using TextHandler = std::function<void(const std::string&)>;

    // Result path of the last rotation, GIF or sound command.
    std::string resultPath;
    // Time limit of each command sent from now on.
    double commandTimeLimitSeconds = 600;

    // Sends one command; its handlers serve only this command. Returns the command's id.
    platform::FFmpegCommandId SendAndroidFFMpegCommand(const std::vector<std::string>& command,
                                                       const std::string& resultPath = "",
                                                       TextHandler onSuccess = {}, TextHandler onProgress = {},
                                                       TextHandler onFailure = {});
    // Sends the command; on success logs the result, saves it into the gallery when asked, then
    // calls onFinished with the result path.
    platform::FFmpegCommandId ExecuteCommands(const std::vector<std::string>& commands,
                                              const std::string& resFilePath, TextHandler onFinished,
                                              TextHandler onProgress = {}, TextHandler onFailure = {},
                                              bool saveToGallery = true);
    // Saves an existing file into the album "Velmorant" under its file name: an image for a ".png" or
    // ".gif" extension, a video otherwise. Empty paths and missing files are skipped.
    void SaveToGalleryByPath(const std::string& path);
    // Nothing when `path` is empty. Result: temporary cache folder / file name with ".gif".
    void ConvertToGif(const std::string& path, int fps = 0, TextHandler onSuccess = {}, TextHandler onProgress = {},
                      TextHandler onFailure = {});
    // Nothing when `path` is empty. Result: beside `path`, "<name>_rotated<ext>"; -90 is tagged 270.
    void SetVideoRotation(const std::string& path, int rotation, TextHandler onSuccess = {},
                          TextHandler onProgress = {}, TextHandler onFailure = {});
    // The picture of `editableVideoPath` with the sound of `soundVideoPath` into `resultPath`; not
    // saved into the gallery; onSoundAdded receives `resultPath`.
    void SetSoundFromAnotherVideo(const std::string& soundVideoPath, const std::string& editableVideoPath,
                                  const std::string& resultPath, TextHandler onSoundAdded = {},
                                  TextHandler onProgress = {}, TextHandler onFailure = {});

    // The runner, created on the first command and kept; null before.
    platform::FFmpegRunner* ffmpeg() const { return ffmpeg_.get(); }

    // The demuxer the runner is told to use for an input, by its extension ("" lets ffmpeg probe).
    static std::string InputFormatFor(const std::string& path);

    void OnDestroy() override;

private:
    std::unique_ptr<platform::FFmpegRunner> ffmpeg_;
};
