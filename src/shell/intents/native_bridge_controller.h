#pragma once
// The Android launch-intent bridge: reads the launch intent 0.3 s after the camera scene starts and
// again on every regained focus after the first 10 s, turns its action and files into camera-screen
// actions, and holds which hand-back protocol is in force for the current file.

#include <functional>
#include <string>

#include "engine/core/routine.h"
#include "hub/native_hand_over.h"
#include "ui/core/singleton.h"

struct ResumingJSON;
class AfterLoadingPanel;
class OnbordingVideos;

class NativeBridgeController : public UniUtils::Singleton<NativeBridgeController>, public NativeHandOver {
public:
    static constexpr double kFirstReadSeconds = 0.3;
    static constexpr double kFocusReadAfterSeconds = 10.0;


    engine::Ref<OnbordingVideos> onboardingPanel;
    engine::Ref<AfterLoadingPanel> aLoadingPanel;

    // A new run starts with no file and the newer protocol.
    void Awake() override;
    void Start() override;
    void OnApplicationFocus(bool focused) override;

    void GetActionsAndroid();
    void CheckURIExtra(bool calledOnFocus);
    void GetResourceFromAndroid();
    void CheckExtras() { GetResourceFromAndroid(); }
    void StartPostprocess();
    void ExternalStartUploadingAction();

    // Opens the picture at path in the editor, upright by its EXIF orientation; an error when it
    // does not decode.
    static void SetTextureFromNative(const std::string& path);
    static void SendJSONToNative(const ResumingJSON& resumingJson, const std::string& pathToResult);
    // The result intent: "file_url" and "json_uri", result code OK; the activity stays open.
    static void SendResourceToAndroid(const std::string& path, const std::string& json);

    std::string typeName() const override { return "NativeBridgeController"; }

private:
    engine::Routine DelayedCheck();
    // Offers the action to the onboarding, which holds it while its videos show; runs it otherwise.
    bool Park(std::function<void()> action);
};
