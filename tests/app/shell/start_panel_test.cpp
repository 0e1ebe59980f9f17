// The start panel over the mode hub: modes and the AR checks, permissions before masks and picks,
// the back key, the mask builder's entry and the AR switch with its tip.

#include <gtest/gtest.h>

#include "engine/core/application.h"
#include "engine/core/asset.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/data/prefs.h"
#include "engine/gfx/render_texture.h"
#include "engine/gui/image.h"
#include "engine/gui/sprite.h"
#include "engine/gui/text.h"
#include "engine/media/video_player.h"
#include "library/strip/recording_content_panel_controller.h"
#include "platform/android/android_call_log.h"
#include "platform/ar/ar_availability.h"
#include "platform/camera/camera_system.h"
#include "platform/permissions/runtime_permissions.h"
#include "shell/modes/ar_masks_toogle.h"
#include "shell/modes/mode_controller.h"
#include "shell/modes/picking_controller.h"
#include "shell/services/coming_soon_ui_controller.h"
#include "support/engine_fixture.h"
#include "ui/popups/question_panel.h"

using engine::GameObject;
using platform::android::AndroidCallLog;
using platform::ar::ARAvailability;
using platform::ar::ARSessionState;
using platform::camera::CameraSystem;
using platform::permissions::PermissionPolicy;
using platform::permissions::RuntimePermissions;
namespace perm = platform::permissions;

namespace {

// Each call makes a new sprite, so the two pictures of the AR switch can be told apart by address.
engine::Sprite* Picture() {
    auto& texture = engine::AssetStore::Create<engine::Texture2D>(1, 1);
    return engine::Sprite::Create(&texture, engine::Rect{0, 0, 1, 1});
}

GameObject& Make(const char* name, bool active) {
    auto& go = GameObject::Create(name);
    go.SetActive(active);
    return go;
}

// The panel with the hub it switches, its notice banner and the AR switch. The AR framework and
// the cameras are process-wide stand-ins, set up per test and put back afterwards.
class StartPanelTest : public testing_support::EngineTest {
protected:
    StartPanelTest() { ResetDevice(); }
    ~StartPanelTest() override { ResetDevice(); }

    // A fresh engine run for the next case of a table.
    void NewRun() {
        // The old engine is destroyed before the new one is made, so two never exist together, and
        // the preferences are reset in between. The fixture's pointers still refer to the earlier
        // run, so Build must follow before they are used.
        engine_.reset();
        engine::Prefs::ResetForRestart();
        engine_ = std::make_unique<engine::Engine>();
    }

    // The cameras are reset along with AR, so a test that wants its own cameras configures them
    // after this call and before Build.
    static void ResetDevice(ARSessionState ar = ARSessionState::Ready) {
        ARAvailability::ConfigureDevice(ar, 2);
        ARAvailability::Reset();
        CameraSystem::Reset();
    }

    // runStart false keeps the panel's start step (and its silent AR check) from running.
    void Build(bool runStart = true) {
        // Stored before the components exist, so they find it from their first step on.
        engine::Prefs::SetInt("ARSupported", 1);
        hub = &GameObject::Create("ModeController").AddComponent<ModeController>();
        hub->nonArLight = &Make("NonArLight", true);

        picking = &GameObject::Create("PickingController").AddComponent<PickingController>();
        // Disabled before the frame at the end of Build, the component never runs its start step.
        // Its methods can still be called, and AR support is then unknown until something checks
        // it.
        picking->SetEnabled(runStart);
        picking->panelPicking = &Make("PanelPicking", false);
        picking->FiltersController = &Make("Filters", true);
        picking->nonArLight = hub->nonArLight;
        picking->ARcheckStuff = &Make("ARCheck", false);

        auto& noticeObject = GameObject::Create("Notice");
        notice = &noticeObject.AddComponent<ComingSoonUiController>();
        auto& background = engine::CreateUIObject("NoticeBackground", &noticeObject.transform());
        notice->backgroundImg = &background.AddComponent<engine::Image>();
        notice->text = &engine::CreateUIObject("NoticeText", &background.transform()).AddComponent<engine::Text>();
        background.SetActive(false);
        picking->comingSoonUiController = notice;

        auto& stripObject = Make("ContentStrip", false);
        strip = &stripObject.AddComponent<RecordingContentPanelController>();
        auto& questionObject = Make("FromArQuestion", false);
        question = &questionObject.AddComponent<QuestionPanel>();

        auto& switchObject = engine::CreateUIObject("ARSwitch");
        // The switch is added to an inactive object and Build leaves it that way. A test shows it
        // later, when all its references are set, and that is the moment at which it reads the
        // mode and offers its tip.
        switchObject.SetActive(false);
        toggle = &switchObject.AddComponent<ARMasksToogle>();
        toggle->pc = picking;
        toggle->bg = &switchObject.AddComponent<engine::Image>();
        toggle->Active = Picture();
        toggle->Inactive = Picture();
        toggle->toARpanel = &Make("ToARPanel", false);
        toggle->fromARpanel = question;
        toggle->rcpc = strip;
        toggle->ARmodeTip = &Make("ARmodeTip", false);
        // The panel and the switch refer to each other: the switch asks the panel to change the
        // mode, and the panel updates the switch's picture.
        picking->armt = toggle;
        // This frame runs the start steps, so the microphone request has already been made when
        // Build returns.
        Frames(1);
    }

    // Past the silent AR check: 0.1 s, then the check's frames.
    void PastTheARCheck() { Seconds(0.2); }

    bool PanelShown() const { return picking->panelPicking->activeSelf(); }
    bool ToggleShowsAR() const { return toggle->bg->sprite() == toggle->Active; }
    // Joins both flags into one text, such as "front" or "back+AR", so a single comparison catches
    // a camera and an AR flag that do not match.
    std::string HubMode() const { return std::string(hub->frontCamera ? "front" : "back") + (hub->arMode ? "+AR" : ""); }

    ModeController* hub = nullptr;
    PickingController* picking = nullptr;
    ComingSoonUiController* notice = nullptr;
    RecordingContentPanelController* strip = nullptr;
    QuestionPanel* question = nullptr;
    ARMasksToogle* toggle = nullptr;
};

}  // namespace

TEST_F(StartPanelTest, StartAsksForTheMicrophoneAndChecksARSilently) {
    struct Case {
        ARSessionState device;
        bool supported;
    } cases[] = {{ARSessionState::Ready, true}, {ARSessionState::NeedsInstall, true}, {ARSessionState::Unsupported, false}};
    for (const auto& c : cases) {
        NewRun();
        ResetDevice(c.device);
        // A finite timeout is set first, so that NeverSleep afterwards can only come from the
        // panel.
        engine::Screen::SetSleepTimeout(30);
        engine::LogCapture log;
        Build();
        EXPECT_EQ(engine::Screen::sleepTimeout(), engine::Screen::NeverSleep);
        EXPECT_EQ(RuntimePermissions::requests(perm::kRecordAudio), 1);
        // Stops just short of the 0.1 s delay that comes before the check.
        Seconds(0.09);
        EXPECT_FALSE(picking->ARcheckStuff->activeSelf()) << "not before 0.1 s";
        bool shown = false;
        // The exact frame in which the check begins depends on the frame length, so up to five
        // frames are tried. The loop stops at the first one that shows it, because the check is
        // over a few frames later.
        for (int i = 0; i < 5 && !shown; ++i) {
            Frames(1);
            shown = picking->ARcheckStuff->activeSelf();
        }
        EXPECT_TRUE(shown) << "shown while the check runs";
        EXPECT_FALSE(picking->GetARStatus());
        Frames(3);
        EXPECT_FALSE(picking->ARcheckStuff->activeSelf());
        // A device that still needs the install counts as supported. Its state must remain
        // NeedsInstall, since the check at start only looks.
        EXPECT_EQ(picking->GetARStatus(), c.supported) << ToString(c.device);
        EXPECT_TRUE(log.Contains("AR session state: " + std::string(ToString(c.device))));
        EXPECT_EQ(ARAvailability::state(), c.device) << "the silent check installs nothing";
    }
}

TEST_F(StartPanelTest, TheMobileServicesAreInitialisedOncePerRun) {
    Build();
    // A second panel in the same run goes through its own start, which would log a second call if
    // the initialisation were not guarded.
    GameObject::Create("SecondPanel").AddComponent<PickingController>();
    Frames(2);
    EXPECT_EQ(AndroidCallLog::callsTo("MobileServices", "CheckAndFixDependencies").size(), 1u);
}

TEST_F(StartPanelTest, SetModeSwitchesTheHubOnlyWhenTheModeChanges) {
    Build();
    PastTheARCheck();
    picking->setMode(true);
    EXPECT_EQ(HubMode(), "back+AR");
    EXPECT_TRUE(picking->GetARMode());
    EXPECT_FALSE(PanelShown());
    EXPECT_TRUE(picking->FiltersController->activeSelf());
    EXPECT_FALSE(hub->nonArLight->activeSelf());
    EXPECT_TRUE(ToggleShowsAR());

    // Already in AR: nothing at all, not even the switch's picture.
    toggle->resteDefault();
    picking->setMode(true);
    // resteDefault has just put the picture out of step with the mode. It would show AR again if
    // setMode had repeated its work.
    EXPECT_FALSE(ToggleShowsAR());
    EXPECT_FALSE(PanelShown());
    EXPECT_EQ(HubMode(), "back+AR");

    engine::LogCapture log;
    picking->setMode(false);
    EXPECT_EQ(HubMode(), "front");
    EXPECT_FALSE(picking->GetARMode());
    // Leaving AR goes through the permission check. Both permissions are held here, so the granted
    // path runs within the call and the hub has switched by the time it returns.
    EXPECT_TRUE(log.Contains("On granted permission!!!!!"));
    EXPECT_FALSE(PanelShown());
    EXPECT_TRUE(hub->nonArLight->activeSelf());
    EXPECT_TRUE(picking->FiltersController->activeSelf());
    EXPECT_FALSE(toggle->isInAR);
}

TEST_F(StartPanelTest, ADeviceThatNeedsTheARFrameworkInstalledEntersARAfterTheInstall) {
    ResetDevice(ARSessionState::NeedsInstall);
    Build(/*runStart=*/false);  // AR support not found yet
    // With no check made at start, setMode has to look for support, install the framework and only
    // then switch the hub.
    picking->setMode(true);
    EXPECT_TRUE(PanelShown()) << "the panel waits with the check";
    // The loop is limited to 30 frames, so an install that never begins fails at the next line
    // instead of hanging the test.
    for (int i = 0; i < 30 && ARAvailability::state() != ARSessionState::Installing; ++i) Frames(1);
    ASSERT_EQ(ARAvailability::state(), ARSessionState::Installing);
    EXPECT_EQ(HubMode(), "front") << "nothing before the install ends";
    EXPECT_TRUE(PanelShown());
    Frames(3);
    EXPECT_EQ(ARAvailability::state(), ARSessionState::Ready);
    EXPECT_EQ(HubMode(), "back+AR");
    EXPECT_TRUE(picking->GetARStatus());
    EXPECT_TRUE(picking->GetARMode());
    EXPECT_FALSE(PanelShown());
}

TEST_F(StartPanelTest, AnUnsupportedDeviceShowsTheNoticeAndStaysOnThePanel) {
    ResetDevice(ARSessionState::Unsupported);
    Build();
    PastTheARCheck();
    picking->setMode(true);
    // The request for AR runs its check over several frames, so the notice is read only after a
    // pause.
    Seconds(0.2);
    EXPECT_EQ(notice->text->text(), "Sorry your phone does not support ARCore.");
    const engine::Color colour = notice->text->color;
    EXPECT_EQ(colour.r, 0);
    EXPECT_EQ(colour.g, 0);
    EXPECT_EQ(colour.b, 0);
    // The image component is off while its object is active. The text is a child of that object,
    // so switching the object off would hide the message too.
    EXPECT_FALSE(notice->backgroundImg->enabled()) << "no background";
    EXPECT_TRUE(notice->backgroundImg->gameObject().activeSelf()) << "the banner shows";
    EXPECT_TRUE(PanelShown());
    EXPECT_FALSE(picking->GetARMode());
    EXPECT_FALSE(picking->GetARStatus());
    EXPECT_EQ(HubMode(), "front");
}

TEST_F(StartPanelTest, MasksAskOnlyForTheMissingPermission) {
    // The two asked numbers count the requests caused by leaving AR, and masks says whether the
    // hub then switched. In the last case the camera is granted when asked and the masks open at
    // once, although the microphone would have been refused, so its count stays 0.
    struct Case {
        const char* name;
        PermissionPolicy camera, microphone;
        int cameraAsked, microphoneAsked;
        bool masks;
    } cases[] = {
        {"both granted", PermissionPolicy::Granted, PermissionPolicy::Granted, 0, 0, true},
        {"camera allowed when asked", PermissionPolicy::AskAndGrant, PermissionPolicy::Granted, 1, 0, true},
        {"microphone allowed when asked", PermissionPolicy::Granted, PermissionPolicy::AskAndGrant, 0, 1, true},
        {"camera refused", PermissionPolicy::AskAndDeny, PermissionPolicy::Granted, 1, 0, false},
        {"camera first, the other not looked at again", PermissionPolicy::AskAndGrant, PermissionPolicy::AskAndDeny,
         1, 0, true},
    };
    for (const auto& c : cases) {
        NewRun();
        ResetDevice();
        Build();
        PastTheARCheck();
        // AR comes first because setMode acts only on a change, and without it the call for masks
        // below would do nothing.
        picking->setMode(true);
        ASSERT_EQ(HubMode(), "back+AR");
        RuntimePermissions::SetPolicy(perm::kCamera, c.camera);
        RuntimePermissions::SetPolicy(perm::kRecordAudio, c.microphone);
        // The start step has already asked for the microphone once, so the counts are taken here
        // and compared as differences.
        const int cameraBefore = RuntimePermissions::requests(perm::kCamera);
        const int microphoneBefore = RuntimePermissions::requests(perm::kRecordAudio);
        picking->setMode(false);
        Frames(3);
        EXPECT_EQ(RuntimePermissions::requests(perm::kCamera) - cameraBefore, c.cameraAsked) << c.name;
        EXPECT_EQ(RuntimePermissions::requests(perm::kRecordAudio) - microphoneBefore, c.microphoneAsked) << c.name;
        EXPECT_EQ(HubMode(), c.masks ? "front" : "back+AR") << c.name;
        // A refusal brings the panel back and leaves the hub in AR, so the hub's mode and the
        // panel are checked together.
        EXPECT_EQ(PanelShown(), !c.masks) << c.name;
    }
}

TEST_F(StartPanelTest, APickAsksForItsPermissionEverySecondUntilGranted) {
    Build();
    RuntimePermissions::SetPolicy(perm::kReadExternalStorage, PermissionPolicy::AskAndDeny);
    engine::LogCapture log;
    picking->PickFromGallery();
    // The first request is made within the call itself, and the waiting starts afterwards.
    EXPECT_EQ(RuntimePermissions::requests(perm::kReadExternalStorage), 1);
    EXPECT_TRUE(log.Contains("permission not granted - android.permission.READ_EXTERNAL_STORAGE"));
    Seconds(0.9);
    EXPECT_EQ(RuntimePermissions::requests(perm::kReadExternalStorage), 1);
    // The waits add up to 1.1 s here and 2.1 s after the next one, each just past a whole second,
    // so each adds exactly one request.
    Seconds(0.2);
    EXPECT_EQ(RuntimePermissions::requests(perm::kReadExternalStorage), 2);
    Seconds(1.0);
    EXPECT_EQ(RuntimePermissions::requests(perm::kReadExternalStorage), 3);
    EXPECT_TRUE(AndroidCallLog::callsTo("activity", "pickMedia").empty());

    RuntimePermissions::SetPolicy(perm::kReadExternalStorage, PermissionPolicy::Granted);
    // The next attempt finds the permission granted and opens the gallery without asking again, so
    // the count stays at 3.
    Seconds(1.1);
    EXPECT_EQ(AndroidCallLog::callsTo("activity", "pickMedia").size(), 1u);
    Seconds(3);
    EXPECT_EQ(RuntimePermissions::requests(perm::kReadExternalStorage), 3) << "the request has ended";
    EXPECT_EQ(AndroidCallLog::callsTo("activity", "pickMedia").size(), 1u);
}

TEST_F(StartPanelTest, ANewPickStopsTheOneWaitingForPermission) {
    Build();
    RuntimePermissions::SetPolicy(perm::kReadExternalStorage, PermissionPolicy::AskAndDeny);
    picking->PickFromGallery();
    Seconds(0.5);
    // Half a second into the gallery's wait, this pick takes its place. If both went on waiting,
    // the grant below would open the gallery as well as the model picker.
    picking->PickFBX();
    RuntimePermissions::SetPolicy(perm::kReadExternalStorage, PermissionPolicy::Granted);
    Seconds(2);
    EXPECT_TRUE(AndroidCallLog::callsTo("activity", "pickMedia").empty());
    EXPECT_EQ(AndroidCallLog::callsTo("activity", "pickFBX").size(), 1u);
}

TEST_F(StartPanelTest, CameraPicksUseTheRearCameraElseTheFrontOne) {
    using platform::camera::DeviceConfig;
    // The used name is also the switch for the expectations: when it is empty, the log must hold
    // the message and no camera call may have been made.
    struct Case {
        const char* name;
        std::vector<DeviceConfig> devices;
        bool video;
        std::string used;  // empty: no camera
    } cases[] = {
        {"no camera", {}, false, ""},
        {"front only", {{"Front", true, {}}}, false, "Front"},
        {"rear first", {{"Front", true, {}}, {"Back", false, {}}}, false, "Back"},
        {"video, rear first", {{"Front", true, {}}, {"Back", false, {}}}, true, "Back"},
        {"video, no camera", {}, true, ""},
    };
    for (const auto& c : cases) {
        NewRun();
        ResetDevice();
        // Configured after the reset, which would clear the list, and before the panel is built.
        CameraSystem::Configure(c.devices);
        Build();
        engine::LogCapture log;
        if (c.video)
            picking->PickVideoFromCamera();
        else
            picking->PickPhotoFromCamera();
        Frames(1);
        const auto calls = AndroidCallLog::callsTo("camera", c.video ? "RecordVideo" : "TakePicture");
        EXPECT_EQ(log.Contains("Camera unavailable!"), c.used.empty()) << c.name;
        if (c.used.empty()) {
            EXPECT_TRUE(calls.empty()) << c.name;
            // With no camera there is no call to look into, so the round ends here.
            continue;
        }
        ASSERT_EQ(calls.size(), 1u) << c.name;
        // The first field of the call holds the name of the chosen camera and must exist before it
        // is read.
        ASSERT_FALSE(calls[0].fields.empty());
        EXPECT_EQ(calls[0].fields[0].second, c.used) << c.name;
    }
}

TEST_F(StartPanelTest, TheBackKeyQuitsOnlyWhileThePanelShows) {
    Build();
    // Build leaves the panel hidden, so this press must not quit.
    engine::Input::PressKey(engine::KeyCode::Escape);
    Frames(1);
    EXPECT_FALSE(engine::Application::quitRequested());

    picking->ShowPickingPanel();
    EXPECT_FALSE(picking->FiltersController->activeSelf());
    engine::Input::PressKey(engine::KeyCode::Escape);
    // A key press lasts one frame, so the panel has to read it in the step that runs every frame.
    // If it read it in the physics step, a frame this short would miss it.
    eng().Step(0.001);  // too short for a physics step
    EXPECT_TRUE(engine::Application::quitRequested());
}

TEST_F(StartPanelTest, TheMaskBuilderOpensThroughTheHubsEditorHook) {
    Build();
    int opened = 0;
    // The panel reaches the editor only through this hook on the hub, so counting its calls shows
    // that it was opened once.
    hub->editors.openNewMask = [&] { ++opened; };
    picking->maskBuilderObj = &Make("MaskBuilder", false);
    picking->FaceMasksObj = &Make("FaceMasks", false);
    picking->maskBuilderCamera = &Make("MaskBuilderCamera", false);
    // Build leaves the light on, so it is switched off first to show that opening the builder
    // turns it on.
    hub->nonArLight->SetActive(false);
    picking->ShowPickingPanel();
    picking->OpenMaskBuilder();
    EXPECT_EQ(opened, 1);
    for (auto* object : {&picking->maskBuilderObj, &picking->FaceMasksObj, &picking->maskBuilderCamera,
                         &picking->nonArLight})
        EXPECT_TRUE((*object)->activeSelf()) << (*object)->name();
    EXPECT_FALSE(PanelShown());
}

TEST_F(StartPanelTest, VideoFramesAreCopiedAtThePlayersSize) {
    Build();
    auto& player = GameObject::Create("Player").AddComponent<engine::VideoPlayer>();
    // The player's target is 4 x 2 and the receiving texture starts as 2 x 2, so the handler must
    // resize it before copying.
    auto& frame = engine::AssetStore::Create<engine::RenderTexture>(4, 2, 0);
    frame.Create();
    auto pixels = frame.colorBuffer();
    // Each byte holds its own index, wrapping after 255, so shifted bytes or swapped rows would
    // not match.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i);
    player.targetTexture = &frame;
    picking->dTex = &engine::AssetStore::Create<engine::Texture2D>(2, 2);
    // The handler is called directly with the first frame, so no video has to be played.
    picking->VPlayer_frameReady(&player, 0);
    ASSERT_EQ(picking->dTex->width(), 4);
    ASSERT_EQ(picking->dTex->height(), 2);
    const auto copied = picking->dTex->GetRawTextureData();
    EXPECT_TRUE(std::equal(copied.begin(), copied.end(), pixels.begin(), pixels.end()));
}

TEST_F(StartPanelTest, TheSwitchOffersItsTipUntilTheTenthTimeAndNeverAfterAR) {
    // stored is the count before the switch is shown, and after is the count once it has been. A
    // stored 9 still shows the tip and becomes 10, while a stored 10 shows nothing and becomes 11,
    // so the count rises whether or not the tip appears. An absent key counts as 0.
    struct Case {
        int stored;  // -1: absent
        bool shown;
        int after;
    } cases[] = {{-1, true, 1}, {9, true, 10}, {10, false, 11}, {11, false, 12}};
    Build();
    PastTheARCheck();
    for (const auto& c : cases) {
        if (c.stored < 0)
            engine::Prefs::DeleteKey(ARMasksToogle::kTipKey);
        else
            engine::Prefs::SetInt(ARMasksToogle::kTipKey, c.stored);
        // Showing the switch starts the offer, so one panel can serve every row of the table.
        toggle->gameObject().SetActive(true);
        EXPECT_FALSE(ToggleShowsAR());
        Seconds(0.15);
        EXPECT_FALSE(toggle->ARmodeTip->activeSelf()) << c.stored;
        // The checks fall at 0.15 s and 0.25 s after the switch is shown, with the tip's delay
        // between them.
        Seconds(0.1);
        EXPECT_EQ(toggle->ARmodeTip->activeSelf(), c.shown) << c.stored;
        EXPECT_EQ(engine::Prefs::GetInt(ARMasksToogle::kTipKey), c.after) << c.stored;
        Seconds(6);
        EXPECT_FALSE(toggle->ARmodeTip->activeSelf()) << "hidden after 6 s, stored " << c.stored;
        // Switched off so that activating it in the next round is a real change and starts the
        // offer again.
        toggle->gameObject().SetActive(false);
    }
}

TEST_F(StartPanelTest, TheSwitchHidesItselfWithoutAR) {
    ResetDevice(ARSessionState::Unsupported);
    Build();
    PastTheARCheck();
    // The switch reads the panel's AR status as it is shown, which is why the check had to finish
    // first. It turns its own object off within this call.
    toggle->gameObject().SetActive(true);
    EXPECT_FALSE(toggle->gameObject().activeSelf());
}

TEST_F(StartPanelTest, TheSwitchEntersARAndAsksBeforeLeavingIt) {
    Build();
    PastTheARCheck();
    toggle->gameObject().SetActive(true);
    // Set to false by hand, so the true found after entering AR must come from the switch.
    strip->isOpeningARposible = false;

    // The same call leads to two different panels depending on the mode: the one for entering AR
    // here, and the question about leaving it further down.
    toggle->showPanenel();
    EXPECT_TRUE(toggle->toARpanel->activeSelf());
    EXPECT_EQ(HubMode(), "front");
    toggle->changeState();
    EXPECT_EQ(HubMode(), "back+AR");
    // The marker for having entered AR takes the place of the tip's count in the same key, and
    // this is how the tip ends for good.
    EXPECT_EQ(engine::Prefs::GetInt(ARMasksToogle::kTipKey), ARMasksToogle::kEnteredAR);
    EXPECT_TRUE(strip->isOpeningARposible);
    EXPECT_TRUE(ToggleShowsAR());
    EXPECT_FALSE(toggle->toARpanel->activeSelf());

    toggle->showPanenel();
    ASSERT_TRUE(question->gameObject().activeSelf());
    EXPECT_EQ(HubMode(), "back+AR") << "nothing before the answer";
    // Accepting is what leaves AR. It also clears the strip's flag, resets the picture and closes
    // the question.
    question->Accept();
    EXPECT_EQ(HubMode(), "front");
    EXPECT_FALSE(strip->isOpeningARposible);
    EXPECT_FALSE(ToggleShowsAR());
    EXPECT_FALSE(question->gameObject().activeSelf());
}

TEST_F(StartPanelTest, TheSwitchShowsTheModeInForceWhenShown) {
    Build();
    PastTheARCheck();
    // The hub is switched without going through the panel or the switch, so the switch can learn
    // of it only when it is shown.
    hub->OpenRecordingPanel(false, true, false, true);  // another screen switched to AR
    toggle->gameObject().SetActive(true);
    EXPECT_TRUE(toggle->isInAR);
    EXPECT_TRUE(ToggleShowsAR());
    Seconds(0.5);
    EXPECT_FALSE(toggle->ARmodeTip->activeSelf()) << "no tip in AR";
    // Showing the switch in AR does not touch the count either, so it uses up none of the tip's
    // offers.
    EXPECT_FALSE(engine::Prefs::HasKey(ARMasksToogle::kTipKey));
}
