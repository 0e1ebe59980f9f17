#pragma once
// Records GIFs of a scene camera through the engine's GIF recorder, saves them into the gallery
// album "Velmorant" and announces the file. Start, stop, pause and resume are for buttons.

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/gfx/camera.h"
#include "engine/gui/image.h"
#include "engine/gui/text.h"
#include "engine/math/color.h"
#include "engine/math/vector.h"
#include "engine/media/gif_recorder.h"

class ProGifConroller : public engine::Component {
public:
    static constexpr const char* kLastGifPathKey = "ProGIF_LastGifPathKey";
    static constexpr const char* kAlbum = "Velmorant";
    static constexpr const char* kRecordingText = "Recording, please wait";

    engine::Ref<engine::Camera> recordingCamera;
    int m_Width = 360;
    int m_Height = 360;
    engine::Vector2 m_AspectRatio{0, 0};
    bool m_AutoAspect = false;
    float m_Duration = 3;
    int m_Fps = 15;
    int m_MaxFps = 60;
    int m_Loop = 0;
    int m_Quality = 20;
    engine::GifRotation m_Rotation = engine::GifRotation::None;
    engine::Color m_TransparentColor{0, 0, 0, 0};
    bool m_AutoTransparent = false;
    bool m_OptimizeMemoryUsage = true;
    std::string m_CurrentGifPath;
    engine::Ref<engine::Text> progressText;
    engine::Ref<engine::Image> uiActionsBlockerImage;

    engine::Event<> _OnStartRecord;
    // The saved GIF's path.
    static inline engine::StaticEvent<const std::string&> OnVideoWasExported{true};

    int MaxSideResolution() const { return maxSideResolution_; }
    void SetMaxSideResolution(int value);

    // Frame rate and size for a GIF of `seconds`.
    void SetFPSbyLengs(float seconds);
    void SetRecordSettings(bool autoAspect, int width, int height, float duration, int fps, int loop, int quality);
    void SetPlayerOptimization(bool optimize) { m_OptimizeMemoryUsage = optimize; }

    void StartGifRecording();
    void StopRecordingGif();
    void PauseGifRecord();
    void ResumeGifRecord();
    void Clear();

    // The recorder of the running or saving GIF, none between recordings.
    engine::GifRecorder* recorder() const { return recorder_.get(); }

    // " GENERATING ... " with the fraction as a whole percentage.
    static std::string GeneratingText(float fraction);
    // The rate SetFPSbyLengs picks: 25 below 5 s, 20 from 5 s to below 8 s, 15 from 8 s.
    static int FpsForLength(float seconds);

    void OnDestroy() override;

private:
    void ShowStatus(bool shown, const std::string& text = {});
    void OnSaved(const std::filesystem::path& path);
    void OnFailed(const std::string& error);
    void DropRecorder();

    int maxSideResolution_ = 512;
    std::unique_ptr<engine::GifRecorder> recorder_;
};
