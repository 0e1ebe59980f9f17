/*
 * Checks the mode hub's switching, questions, guard times and object counts without a mask engine,
 * whose two answers to the hub are replaced by small functions. Build makes the objects the hub
 * switches, links them and adds counters to the outgoing events, then steps the clock past
 * start-up, leaving the front camera on without AR. Tests raise the shared static events or call
 * the hub, answer the pop-up, and compare the mode, the active objects and the counters. Some
 * effects are immediate and others wait for the clock, so the order of calls, steps and checks
 * matters.
 */
#include <gtest/gtest.h>

#include <string>

#include "arworld/ar_session_behaviour.h"
#include "arworld/arkit_session_manaher.h"
#include "arworld/object_placing_in_2d_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/data/prefs.h"
#include "engine/gui/text.h"
#include "hub/complex_recording_controller.h"
#include "shell/modes/mode_controller.h"
#include "support/engine_fixture.h"
#include "ui/popups/universal_question_panel.h"

using engine::GameObject;
using Velmorant::UI::UniversalQuestionPanel;

namespace {

// The hub with the objects it switches, the question pop-up and counters on its outgoing events.
class ModeHubTest : public testing_support::EngineTest {
protected:
    // The switch table fills this by position, so {0, 1, 1, 1, 0, 0} means one clearing of non-AR
    // models, one of masks and one forced placement. Reordering the fields would silently change
    // the meaning of each row.
    struct Raised {
        int arModels = 0, nonArModels = 0, masks = 0, forcePlace = 0, loadingOn = 0, loadingOff = 0;
    };

    void Build(bool arSupported) {
        // Stored before the hub is created, so the hub sees the chosen kind of device whenever it
        // reads the setting.
        engine::Prefs::SetInt("ARSupported", arSupported ? 1 : 0);
        auto make = [](const char* name, bool active) -> GameObject& {
            auto& go = GameObject::Create(name);
            go.SetActive(active);
            return go;
        };
        auto& hubObject = make("ModeController", true);
        hub = &hubObject.AddComponent<ModeController>();
        GameObject::Create("ComplexRecordingController").AddComponent<ComplexRecordingController>();

        auto& q = GameObject::Create("Question");
        question = &q.AddComponent<UniversalQuestionPanel>();
        question->QuestionPanel = &make("QuestionPanel", false);
        question->qText = &GameObject::Create("QuestionText").AddComponent<engine::Text>();

        hub->visageStuff = &make("VisageStuff", true);
        hub->nonArCamera = &make("NonArCamera", true);
        hub->masksContollers = &make("FaceMasks", true);
        hub->nonArLight = &make("NonArLight", true);
        // The placer starts off, as does the session below, to match the front camera without AR
        // that the hub starts with.
        hub->arInstanceC = &make("ARPlacer", false);
        auto& session = make("ARSession", true);
        hub->arSession = &session;
        auto& self = GameObject::Create("ARSessionSelf", &session.transform());
        hub->arSessionSelf = &self.AddComponent<ARSessionBehaviour>();
        session.SetActive(false);
        auto& tmpl = GameObject::Create("ARSessionTemplate");
        tmpl.AddComponent<ARSessionBehaviour>();
        tmpl.SetActive(false);
        hub->arSessionTemplate = &tmpl;
        manager = &GameObject::Create("SessionManager").AddComponent<ARKitSessionManaher>();
        hub->sessionManager = manager;
        placer = &GameObject::Create("Placer2D").AddComponent<ObjectPlacingIn2DManager>();
        placer->objectsParent = &GameObject::Create("PlacedObjects").transform();
        hub->object2dController = placer;
        // These stand in for the mask engine: the test decides through maskOnFace whether a mask
        // is on the face, and a request to put the last mask back is merely counted.
        hub->faceMaskInstantiateController.maskOnFirstFace = [this] { return maskOnFace; };
        hub->faceMaskInstantiateController.reapplyLastMask = [this] { ++reapplied; };

        ModeController::DestroyAllARModels->Add([this] { ++raised.arModels; });
        ModeController::DestroyAllNonARModels->Add([this] { ++raised.nonArModels; });
        ModeController::DestroyAllMasks->Add([this] { ++raised.masks; });
        ObjectPlacingIn2DManager::ForcePlaceObject->Add([this] { ++raised.forcePlace; });
        // One event carries both states; it is split into two counters so a test can see the cover
        // go up and come down separately.
        ComplexRecordingController::ShowLoadingPanel->Add(
            [this](bool on) { ++(on ? raised.loadingOn : raised.loadingOff); });
        Frames(1);
        Seconds(3);  // past the start-up guard
    }

    bool QuestionShown() const { return question->QuestionPanel->activeSelf(); }
    // Built from the hub's two flags alone; whether the scene objects agree is checked separately
    // in the tests.
    std::string Mode() const {
        return std::string(hub->frontCamera ? "front" : "back") + (hub->arMode ? "+AR" : "");
    }
    void Press() { hub->RequestChangeCamera(); }
    // The text of the question on screen, or "none".
    std::string Asked() const {
        if (!QuestionShown()) return "none";
        if (question->qText->text() == hub->OpenAR) return "OpenAR";
        if (question->qText->text() == hub->OpenMainCamera) return "OpenMainCamera";
        if (question->qText->text() == hub->openMasksFromAR) return "openMasksFromAR";
        // Matches none of the expected names, so an unforeseen question fails with a visible value
        // instead of passing for "none".
        return "?";
    }

    ModeController* hub = nullptr;
    UniversalQuestionPanel* question = nullptr;
    ARKitSessionManaher* manager = nullptr;
    ObjectPlacingIn2DManager* placer = nullptr;
    Raised raised;
    bool maskOnFace = false;
    int reapplied = 0;
};

// The same model serves for AR and non-AR: the hub decides from its current mode which count it
// goes to.
RecordingContent Model() {
    RecordingContent rc;
    rc.id = "42";
    rc.contentType = RecordingContentType::Object;
    return rc;
}

}  // namespace

// Each row starts from the front camera without AR, makes one request and compares everything the
// switch touches.
TEST_F(ModeHubTest, SwitchTable) {
    struct Case {
        const char* name;
        bool arSupported;
        // The four arguments of the request, in the order in which OpenRecordingPanel takes them.
        bool front, ar, clear, force;
        const char* mode;
        ARTrackingMode tracking;
        // The first flag covers both the face-tracking object and the non-AR camera, which must go
        // on and off together.
        bool visageOn, arPlacerOn, sessionOn, sixtyFps;
        Raised events;
    };
    // AR clears non-AR models and masks even with clear off, while the modes without AR clear AR
    // models and drop masks just when asked to. The unforced request for the back camera still
    // switches because the hub starts at the front; the last row asks for the mode already on, so
    // nothing may happen.
    const Case cases[] = {
        {"back with AR",
         true,
         false,
         true,
         false,
         true,
         "back+AR",
         ARTrackingMode::Plane,
         false,
         true,
         true,
         false,
         {0, 1, 1, 1, 0, 0}},
        {"AR asked, device without AR",
         false,
         false,
         true,
         false,
         true,
         "back",
         ARTrackingMode::None,
         true,
         false,
         false,
         true,
         {1, 0, 0, 1, 0, 0}},
        {"back without AR",
         true,
         false,
         false,
         false,
         false,
         "back",
         ARTrackingMode::None,
         true,
         false,
         false,
         true,
         {1, 0, 0, 1, 0, 0}},
        {"front forced, clearing",
         true,
         true,
         false,
         true,
         true,
         "front",
         ARTrackingMode::None,
         true,
         false,
         false,
         false,
         {1, 0, 1, 1, 0, 0}},
        {"current state, not forced",
         true,
         true,
         false,
         true,
         false,
         "front",
         ARTrackingMode::None,
         true,
         false,
         false,
         false,
         {0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine_.reset();
        engine_ = std::make_unique<engine::Engine>();
        // Zeroed before Build, so an event raised during start-up would count against the row too;
        // the last row's zeros rely on there being none.
        raised = {};
        Build(c.arSupported);
        // Held as a bare pointer because the switch may destroy the session; it is compared later
        // and never followed.
        auto* oldSession = hub->arSessionSelf.get();
        float before = ModeController::lastCamChangeMade.get();
        // Stands for a placed object. The reference turns empty when its object is destroyed,
        // which is how the clearing is observed below.
        engine::Ref<GameObject> marker = &GameObject::Create("Placed", placer->objectsParent.get());
        hub->OpenRecordingPanel(c.front, c.ar, c.clear, c.force);
        Frames(3);
        EXPECT_EQ(Mode(), c.mode);
        EXPECT_EQ(manager->mode, c.tracking);
        EXPECT_EQ(hub->visageStuff->activeSelf(), c.visageOn);
        EXPECT_EQ(hub->nonArCamera->activeSelf(), c.visageOn);
        EXPECT_EQ(hub->arInstanceC->activeSelf(), c.arPlacerOn);
        EXPECT_EQ(hub->arSession->activeSelf(), c.sessionOn);
        // Compares two truth values: rows with false need any rate but 60. 60 is expected for the
        // back camera without AR and not for AR or the front camera.
        EXPECT_EQ(engine::Time::targetFrameRate() == 60, c.sixtyFps);
        EXPECT_EQ(raised.arModels, c.events.arModels);
        EXPECT_EQ(raised.nonArModels, c.events.nonArModels);
        EXPECT_EQ(raised.masks, c.events.masks);
        EXPECT_EQ(raised.forcePlace, c.events.forcePlace);
        // The flat placer clears its objects on the event, and when the hub switches it off.
        EXPECT_EQ(!marker, c.events.arModels > 0 || !placer->gameObject().activeSelf());
        // True for a forced request or one that leaves the front camera. Just the last row is
        // neither, and there the time of the last change must stay put, since it feeds the guard
        // against fast switching.
        const bool switched = c.force || std::string(c.mode) != "front";
        EXPECT_EQ(ModeController::lastCamChangeMade.get() != before, switched);
        if (c.tracking == ARTrackingMode::Plane) {
            // A fresh session replaces the old one and is reset once.
            ASSERT_TRUE(hub->arSessionSelf);
            EXPECT_NE(hub->arSessionSelf.get(), oldSession);
            EXPECT_EQ(hub->arSessionSelf->resetCount, 1);
            EXPECT_EQ(&hub->arSessionSelf->transform().parent()->gameObject(), hub->arSession.get());
        }
    }
}

TEST_F(ModeHubTest, LeavingARCoversTheSwitchWithTheLoadingPanel) {
    Build(true);
    hub->OpenRecordingPanel(false, true, false, true);
    // Entering AR raised events of its own; they are dropped here so that the counts belong to
    // leaving it.
    raised = {};
    hub->OpenRecordingPanel(true, false, false, false);
    EXPECT_EQ(raised.forcePlace, 0);  // coming from AR nothing is in hand in the flat view
    EXPECT_EQ(raised.loadingOn, 1);
    // The cover must still be up at 1.6 s and gone by 1.8 s. The face-tracking objects stay off
    // under it and come on with its removal.
    Seconds(1.6);
    EXPECT_EQ(raised.loadingOff, 0);
    EXPECT_FALSE(hub->visageStuff->activeSelf());
    Seconds(0.2);
    Frames(1);
    EXPECT_EQ(raised.loadingOff, 1);
    EXPECT_TRUE(hub->visageStuff->activeSelf());
    EXPECT_EQ(Mode(), "front");
    EXPECT_EQ(manager->switches.back(), "off");
}

TEST_F(ModeHubTest, FastSwitchGuard) {
    struct Case {
        double wait;
        bool switches;
        bool canPerform;
    };
    // The two limits differ: the button works again somewhere between 1.4 and 1.6 s after a
    // switch, but CanPerformAction turns true between 1.6 and 2.1 s. At 1.6 s the press therefore
    // switches while CanPerformAction still says no.
    const Case cases[] = {{0.5, false, false}, {1.4, false, false}, {1.6, true, false}, {2.1, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wait);
        engine_.reset();
        engine_ = std::make_unique<engine::Engine>();
        // Without AR and with nothing placed, a press simply swaps the cameras and no question
        // gets in the way.
        Build(false);
        hub->OpenRecordingPanel(false, false, false, true);
        Seconds(c.wait);
        // Read before the press, because a press that switches starts the waiting time anew.
        EXPECT_EQ(ModeController::CanPerformAction(), c.canPerform);
        Press();
        EXPECT_EQ(Mode(), c.switches ? "front" : "back");
        // Requests through the event with force are not guarded.
        ModeController::ExternalOpenRecordingPanel->Raise(false, false, false, true);
        // After 1.6 and 2.1 s the press has just moved to the front camera, so the forced request
        // must get through with no time passed since that switch.
        EXPECT_EQ(Mode(), "back");
    }
}

TEST_F(ModeHubTest, CameraButtonFromFrontWithAMaskKeepsTheMaskOnTheBackCamera) {
    Build(true);
    ComplexRecordingController::MaskAdded->Raise();
    maskOnFace = true;
    Press();
    EXPECT_EQ(Mode(), "back");
    // The mask is put back between 0.4 and 0.6 s after the switch, and once: neither at the moment
    // of the press nor repeatedly.
    Seconds(0.4);
    EXPECT_EQ(reapplied, 0);
    Seconds(0.2);
    EXPECT_EQ(reapplied, 1);
    EXPECT_EQ(Asked(), "none");
}

TEST_F(ModeHubTest, CameraButtonQuestionsBeforePlacedObjectsAreLost) {
    Build(true);
    // Front camera with a model placed: asks, and on acceptance opens the back camera with AR.
    ComplexRecordingController::ModelSelectedForSpawn->Raise(Model());
    EXPECT_EQ(ModeController::activeNoNArModels.get(), 1);
    Press();
    EXPECT_EQ(Asked(), "OpenMainCamera");
    // Asking must not switch yet; the mode changes when the question is accepted.
    EXPECT_EQ(Mode(), "front");
    question->Accept();
    EXPECT_EQ(Mode(), "back+AR");
    EXPECT_EQ(ModeController::activeNoNArModels.get(), 0);

    // Back camera in AR with two models: declining keeps everything, accepting opens the front camera.
    ComplexRecordingController::ModelSelectedForSpawn->Raise(Model());
    ComplexRecordingController::ModelSelectedForSpawn->Raise(Model());
    EXPECT_EQ(ModeController::activeARModels.get(), 2);
    // Accepting has just switched the camera, so the next press has to wait out the guard or it
    // would be ignored.
    Seconds(2);
    Press();
    EXPECT_EQ(Asked(), "OpenAR");
    question->Decline();
    EXPECT_EQ(Mode(), "back+AR");
    EXPECT_EQ(ModeController::activeARModels.get(), 2);
    raised = {};
    // No wait is needed here: declining switched nothing, so the guard was not restarted.
    Press();
    question->Accept();
    EXPECT_EQ(Mode(), "front");
    EXPECT_EQ(raised.arModels, 1);
    EXPECT_EQ(ModeController::activeARModels.get(), 0);
}

TEST_F(ModeHubTest, MaskChosenInARAsksAndAppliesTheMaskAfterTheSwitch) {
    Build(true);
    hub->OpenRecordingPanel(false, true, false, true);
    RecordingContent mask;
    mask.id = "7";
    mask.contentType = RecordingContentType::Mask;
    std::string applied;
    std::string modeWhenApplied;
    ModeController::RequestChangeTrackingMode->Raise(mask, false, [&](const RecordingContent& rc) {
        applied = rc.id;
        // The mode is recorded inside the callback, which shows the order: the hub has to be on
        // the back camera without AR before the mask is applied.
        modeWhenApplied = Mode();
    });
    EXPECT_EQ(Asked(), "openMasksFromAR");
    question->Accept();
    // No frame or second has passed since accepting, so the switch and the callback both run
    // within Accept.
    EXPECT_EQ(applied, "7");
    EXPECT_EQ(modeWhenApplied, "back");
    // An action left here could be run by a later question that has nothing to do with this mask.
    EXPECT_FALSE(hub->pendingAction);
}

TEST_F(ModeHubTest, ADeclinedMaskSwitchStaysDeclinedWhenALaterCameraQuestionIsAccepted) {
    Build(true);
    ComplexRecordingController::ModelSelectedForSpawn->Raise(Model());  // front camera, counted without AR
    int maskApplied = 0;
    RecordingContent mask;
    mask.contentType = RecordingContentType::Mask;
    ModeController::RequestChangeTrackingMode->Raise(mask, false,
                                                     [&](const RecordingContent&) { ++maskApplied; });
    EXPECT_EQ(Asked(), "openMasksFromAR");
    // Declining must also drop the stored callback. If it stayed, accepting the camera question
    // below would apply the mask and maskApplied would be 1.
    question->Decline();
    Press();
    EXPECT_EQ(Asked(), "OpenMainCamera");
    question->Accept();
    EXPECT_EQ(maskApplied, 0);
    EXPECT_EQ(Mode(), "back+AR");
}

TEST_F(ModeHubTest, Counters) {
    Build(true);
    EXPECT_FALSE(ModeController::IsAnyObjectsInScene());
    // Removing with both counts at 0 leaves them at 0.
    ComplexRecordingController::ModelRemoved->Raise();
    EXPECT_EQ(ModeController::activeARModels.get(), 0);
    EXPECT_EQ(ModeController::activeNoNArModels.get(), 0);

    ComplexRecordingController::MaskAdded->Raise();
    EXPECT_TRUE(ModeController::IsAnyObjectsInScene());
    ComplexRecordingController::MaskRemoved->Raise();
    EXPECT_FALSE(ModeController::IsAnyObjectsInScene());

    // A model chosen on the live back camera without AR on a device with AR: the screen switches to
    // AR and the model is counted once, there.
    hub->OpenRecordingPanel(false, false, false, true);
    Seconds(3);
    // Counts how often the choice is announced, as opposed to how often the model is counted.
    int spawnRaises = 0;
    ComplexRecordingController::ModelSelectedForSpawn->Add([&](const RecordingContent&) { ++spawnRaises; });
    ComplexRecordingController::ModelSelectedForSpawn->Raise(Model());
    EXPECT_EQ(Mode(), "back+AR");
    EXPECT_EQ(ModeController::activeARModels.get(), 1);
    EXPECT_EQ(ModeController::activeNoNArModels.get(), 0);
    // The first raise finds the back camera without AR; the hub switches to AR and raises the
    // choice again there. Two announcements must still leave one counted model.
    EXPECT_EQ(spawnRaises, 2);
    ComplexRecordingController::ModelRemoved->Raise();
    // One more removal than there are models: the count goes from 1 to 0 and must not fall to -1.
    ComplexRecordingController::ModelRemoved->Raise();
    EXPECT_EQ(ModeController::activeARModels.get(), 0);

    // The switch to AR clears the mask flag; any switch clears the model counts.
    ComplexRecordingController::MaskAdded->Raise();
    ComplexRecordingController::ModelSelectedForSpawn->Raise(Model());
    // The hub is already in this mode, so force is what makes it a switch; it must take the model
    // count from 1 back to 0.
    hub->OpenRecordingPanel(false, true, false, true);
    EXPECT_FALSE(ModeController::isMasksActive.get());
    EXPECT_EQ(ModeController::activeARModels.get(), 0);
    EXPECT_FALSE(hub->CanSpawnModelInNonAR());
}
