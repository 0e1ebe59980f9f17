#include "capture/gif/pro_gif_conroller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/data/prefs.h"
#include "platform/gallery/gallery.h"
#include "hub/complex_recording_controller.h"

using engine::Log;

void ProGifConroller::SetMaxSideResolution(int value) { maxSideResolution_ = std::clamp(value, 128, 512); }

int ProGifConroller::FpsForLength(float seconds) {
    if (seconds < 5) return 25;
    if (seconds < 8) return 20;
    return 15;
}

std::string ProGifConroller::GeneratingText(float fraction) {
    // Converting a NaN or an infinity to an integer is undefined, so those count as 0. A fraction
    // of 0.456 shows as 46%.
    const double percent = std::isfinite(fraction) ? std::round(double(fraction) * 100) : 0;
    return " GENERATING ... " + std::to_string(static_cast<long long>(percent)) + "%";
}

void ProGifConroller::SetFPSbyLengs(float seconds) {
    const int fps = FpsForLength(seconds);
    const int cw = recordingCamera ? recordingCamera->pixelWidth() : 0;
    const int ch = recordingCamera ? recordingCamera->pixelHeight() : 0;
    // These stay in force when there is no camera or it has no pixel size yet.
    int width = m_Width, height = m_Height;
    if (cw > 0 && ch > 0) {
        const float w = static_cast<float>(cw), h = static_cast<float>(ch);
        // The longer side becomes 512 and the other follows the camera's shape, cut to a whole
        // number: 1024 by 512 gives 512 by 256, and 512 by 1024 gives 256 by 512. A square camera
        // takes the second branch and gives 512 by 512.
        if (ch < cw) {
            width = 512;
            height = static_cast<int>(512.0f / (w / h));
        } else {
            height = 512;
            width = static_cast<int>(512.0f / (h / w));
        }
        m_AspectRatio = {w, h};
    }
    Log::Info("width - " + std::to_string(width) + "  height - " + std::to_string(height));
    SetRecordSettings(false, width, height, seconds, fps, 0, 10);
}

void ProGifConroller::SetRecordSettings(bool autoAspect, int width, int height, float duration, int fps, int loop,
                                        int quality) {
    m_AutoAspect = autoAspect;
    m_Width = width;
    m_Height = height;
    m_Duration = duration;
    m_Fps = fps;
    m_Loop = loop;
    m_Quality = quality;
    // A camera without a pixel size yet keeps the aspect it had.
    if (recordingCamera && recordingCamera->pixelWidth() > 0 && recordingCamera->pixelHeight() > 0)
        m_AspectRatio = {static_cast<float>(recordingCamera->pixelWidth()),
                         static_cast<float>(recordingCamera->pixelHeight())};
}

// Starting again discards a recording that is still running or being saved. The status display is
// switched on only once the recorder has accepted the start.
void ProGifConroller::StartGifRecording() {
    DropRecorder();
    // The cap is written back to m_Fps, so the lowered rate also holds for later recordings.
    m_Fps = std::min(m_Fps, m_MaxFps);
    recorder_ = std::make_unique<engine::GifRecorder>(recordingCamera);
    engine::GifRecorderSetup setup;
    // A known aspect ratio wins over m_AutoAspect, which is passed on only while either component
    // is still zero, as it is by default.
    if (m_AspectRatio.x > 0 && m_AspectRatio.y > 0) {
        setup.aspectRatio = m_AspectRatio;
    } else {
        setup.autoAspect = m_AutoAspect;
    }
    setup.width = m_Width;
    setup.height = m_Height;
    setup.fps = m_Fps;
    setup.duration = m_Duration;
    setup.loop = m_Loop;
    setup.quality = m_Quality;
    recorder_->Setup(setup);
    recorder_->SetTransparency(m_TransparentColor, m_AutoTransparent);
    recorder_->SetRotation(m_Rotation);
    std::string error;
    if (!recorder_->Record([] { Log::Info("max frame was recorded "); }, nullptr, &error)) {
        // OnFailed also drops the recorder just made, so recorder() returns none after a failed
        // start.
        OnFailed(error);
        return;
    }
    _OnStartRecord.Raise();
    ShowStatus(true, kRecordingText);
}

void ProGifConroller::StopRecordingGif() {
    if (!recorder_) {
        Log::Warning("StopRecordingGif: no GIF is being recorded");
        return;
    }
    // The recorder stays in place while it saves, so a second press of the stop button arrives
    // here and must not start another save.
    if (recorder_->state() == engine::GifRecorder::State::Saving) {
        Log::Warning("StopRecordingGif: the GIF is already being saved");
        return;
    }
    // The callbacks run later, during the save, so they hold a reference they can test instead of
    // relying on the component still being there.
    engine::Ref<ProGifConroller> self = this;
    engine::GifSaveCallbacks callbacks;
    callbacks.onPreProcessingDone = [] { Log::Info("On recorder pre-processing done."); };
    callbacks.onProgress = [self](int, float fraction) {
        if (self) self->ShowStatus(true, GeneratingText(fraction));
    };
    callbacks.onSaved = [self](int, const std::filesystem::path& path) {
        if (self) self->OnSaved(path);
    };
    callbacks.onFailed = [self](int, const std::string& error) {
        if (self) self->OnFailed(error);
    };
    std::string error;
    // A save that cannot even begin is reported here through the returned error and ends the same
    // way as one that fails later.
    if (!recorder_->Save("", std::move(callbacks), &error)) OnFailed(error);
}

void ProGifConroller::PauseGifRecord() {
    Log::Info("Pause Recording");
    // Between recordings the call just logs.
    if (recorder_) recorder_->Pause();
}

void ProGifConroller::ResumeGifRecord() {
    Log::Info("Resume Recording");
    if (recorder_) recorder_->Resume();
}

void ProGifConroller::Clear() { DropRecorder(); }

void ProGifConroller::OnDestroy() { DropRecorder(); }

// Remembers the path in the member and in the preferences, ends the recording state, then copies
// the file to the gallery and announces it.
void ProGifConroller::OnSaved(const std::filesystem::path& path) {
    m_CurrentGifPath = path.string();
    engine::Prefs::SetString(kLastGifPathKey, m_CurrentGifPath);
    Log::Info("OnFileSave: " + m_CurrentGifPath);
    ShowStatus(false);
    DropRecorder();
    auto galleryName = path.filename();
    // The gallery name gets the .gif extension whatever the file's own was.
    galleryName.replace_extension(".gif");
    auto saved = platform::Gallery::SaveImageToGallery(path, kAlbum, galleryName.string());
    if (saved.ok) {
        Log::Info("Mobile Media Save Path: " + saved.path.string());
    } else {
        Log::Error("The GIF could not be saved into the gallery: " + saved.error);
    }
    // Raised even when the gallery copy failed. Listeners receive the recorder's own file path,
    // not the gallery's.
    OnVideoWasExported.RaiseIfExists(m_CurrentGifPath);
}

// Common end for a refused start, a refused save and a failure during saving. It returns the
// component to its state between recordings before showing the error.
void ProGifConroller::OnFailed(const std::string& error) {
    Log::Error("GIF recording failed: " + error);
    ShowStatus(false);
    DropRecorder();
    ComplexRecordingController::ShowError.RaiseIfExists(error, true);
}

void ProGifConroller::DropRecorder() { recorder_.reset(); }

// Called again for each progress report, so it must bear repetition. Hiding leaves the last text
// in place, which is why callers may omit it then.
void ProGifConroller::ShowStatus(bool shown, const std::string& text) {
    if (progressText) {
        if (shown) progressText->SetText(text);
        progressText->gameObject().SetActive(shown);
    }
    if (uiActionsBlockerImage) uiActionsBlockerImage->gameObject().SetActive(shown);
}
