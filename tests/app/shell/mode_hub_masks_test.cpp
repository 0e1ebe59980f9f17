/*
 * Drives the mode hub together with a live face-mask engine, to check which masks survive a change
 * of camera or AR. Each test first calls Build, which makes the scene, links it to the hub and
 * steps the clock past start-up. Tests then act through the hub's methods and the shared static
 * events, and answer the pop-up with Accept or Decline. Switches and masks finish later than the
 * call that starts them, so the clock is stepped before results are read from the hub's flags, the
 * question text and the masks still alive.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "arworld/ar_session_behaviour.h"
#include "arworld/arkit_session_manaher.h"
#include "arworld/object_placing_in_2d_manager.h"
#include "engine/core/game_object.h"
#include "engine/data/paths.h"
#include "engine/data/prefs.h"
#include "engine/gui/text.h"
#include "facetracking/masks/face_mask_instantiate_controller.h"
#include "hub/complex_recording_controller.h"
#include "shell/modes/mode_controller.h"
#include "support/engine_fixture.h"
#include "ui/popups/universal_question_panel.h"

using engine::GameObject;
using CRC = ComplexRecordingController;
using FaceTracker::FaceMaskInstantiateController;
using Velmorant::UI::UniversalQuestionPanel;

namespace {

// The mode hub with the face-mask engine (bundled catalogue masks) and the question pop-up.
class ModeHubMasksTest : public testing_support::EngineTest {
protected:
    // Called from the test bodies and not from a constructor, because the table test replaces the
    // engine for each row and needs the whole scene made again in the new one.
    void Build() {
        engine::Paths::Configure(persistent(), root() / "cache", OSTREL_SOURCE_DIR "/assets");
        // Stored before the hub is created, so the hub finds AR supported whenever it reads the
        // setting.
        engine::Prefs::SetInt("ARSupported", 1);
        auto make = [](const char* name, bool active) -> GameObject& {
            auto& go = GameObject::Create(name);
            go.SetActive(active);
            return go;
        };
        hub = &GameObject::Create("ModeController").AddComponent<ModeController>();
        GameObject::Create("ComplexRecordingController").AddComponent<ComplexRecordingController>();
        question = &GameObject::Create("Question").AddComponent<UniversalQuestionPanel>();
        question->QuestionPanel = &make("QuestionPanel", false);
        question->qText = &GameObject::Create("QuestionText").AddComponent<engine::Text>();
        hub->visageStuff = &make("VisageStuff", true);
        hub->nonArCamera = &make("NonArCamera", true);
        hub->nonArLight = &make("NonArLight", true);
        hub->arInstanceC = &make("ARPlacer", false);
        auto& session = make("ARSession", true);
        hub->arSession = &session;
        // The session is still active while its child gets the component and is switched off
        // afterwards; the template below is handled in the same order. The scene therefore starts
        // outside AR.
        hub->arSessionSelf =
            &GameObject::Create("ARSessionSelf", &session.transform()).AddComponent<ARSessionBehaviour>();
        session.SetActive(false);
        auto& tmpl = make("ARSessionTemplate", true);
        tmpl.AddComponent<ARSessionBehaviour>();
        tmpl.SetActive(false);
        hub->arSessionTemplate = &tmpl;
        hub->sessionManager = &GameObject::Create("SessionManager").AddComponent<ARKitSessionManaher>();
        auto& placer = GameObject::Create("Placer2D").AddComponent<ObjectPlacingIn2DManager>();
        placer.objectsParent = &GameObject::Create("PlacedObjects").transform();
        hub->object2dController = &placer;
        hub->masksContollers = &make("MaskControllers", true);
        // The engine of masks answers the hub itself once enabled.
        masks = &GameObject::Create("FaceMasks").AddComponent<FaceMaskInstantiateController>();
        ModeController::DestroyAllARModels->Add([this] { ++arModelsCleared; });
        Frames(1);
        Seconds(3);  // past the start-up guard
    }
    std::string Mode() const {
        return std::string(hub->frontCamera ? "front" : "back") + (hub->arMode ? "+AR" : "");
    }
    // The panel is looked at first, since the text object can still hold an earlier question after
    // the panel closes. An unknown text gives "?", which fails the comparison readably.
    std::string Asked() const {
        if (!question->QuestionPanel->activeSelf()) return "none";
        const std::string& t = question->qText->text();
        return t == hub->OpenAR            ? "OpenAR"
               : t == hub->OpenMainCamera  ? "OpenMainCamera"
               : t == hub->openMasksFromAR ? "openMasksFromAR"
                                           : "?";
    }
    void Choose(const std::string& id) {
        RecordingContent c;
        c.id = id;
        c.contentType = RecordingContentType::Mask;
        c.isDefault = true;
        CRC::MaskSelectedForSpawn->Raise(c);
    }
    // Raises the choice of a model without building one; this is enough for the hub to ask before
    // the model would be lost.
    void PlaceModel() {
        RecordingContent rc;
        rc.id = "42";
        rc.contentType = RecordingContentType::Object;
        CRC::ModelSelectedForSpawn->Raise(rc);
    }
    // Counts the entries still alive and not the length of the list, so a destroyed mask whose
    // entry remains is left out.
    int Live() const {
        int n = 0;
        for (auto& m : masks->currentMasks) n += m.alive();
        return n;
    }

    ModeController* hub = nullptr;
    UniversalQuestionPanel* question = nullptr;
    FaceMaskInstantiateController* masks = nullptr;
    int arModelsCleared = 0;
};

}  // namespace

// The questions asked before placed objects would be lost, with masks in play; the clock is stepped
// between the steps (the camera button's guard, the re-application 0.5 s after a switch).
TEST_F(ModeHubMasksTest, QuestionTableWithTheMaskEngine) {
    enum class Answer { None, Accept, Decline };
    struct Case {
        const char* name;
        std::function<void()> before;  // brings the screen into its state
        std::function<void()> act;
        const char* asked;
        Answer answer;
        // 0.6 in the camera button rows lets the re-application at 0.5 s happen first; 0.1 is
        // enough where accepting applies the chosen mask directly.
        double then;  // seconds stepped after the answer
        const char* mode;
        const char* maskId;
        // 4 with a mask on, 0 without. After a change of mask or camera, 4 also shows that no
        // earlier instances were left alive beside the new ones.
        int live;
        // Counts how often clearing was requested, not the models: the row that places two still
        // expects 1.
        int arModelsCleared;
    };
    auto backAR = [this] { hub->OpenRecordingPanel(false, true, false, true); };
    auto frontWithMask = [this] {
        hub->OpenRecordingPanel(true, false, false, true);
        Choose("1001");
    };
    auto choose = [this] { Choose("1002"); };
    auto press = [this] {
        // The state was reached by a switch moments ago, and the button ignores presses that
        // follow a switch too soon; two seconds get past that guard.
        Seconds(2);
        hub->RequestChangeCamera();
    };
    const Case cases[] = {
        {"mask chosen in AR, accepted: back camera without AR, then the mask", backAR, choose,
         "openMasksFromAR", Answer::Accept, 0.1, "back", "1002", 4, 1},
        {"mask chosen in AR with models placed, accepted: the models go",
         [&, this] {
             backAR();
             PlaceModel();
             PlaceModel();
         },
         choose, "openMasksFromAR", Answer::Accept, 0.1, "back", "1002", 4, 1},
        {"mask chosen in AR, declined: AR stays, no mask, nothing locked", backAR, choose, "openMasksFromAR",
         Answer::Decline, 1, "back+AR", "", 0, 0},
        {"mask on, no model, camera button: no question, the mask again on the back camera", frontWithMask,
         press, "none", Answer::None, 0.6, "back", "1001", 4, 1},
        {"mask and a model on the front camera, camera button, accepted: back without AR, the mask again",
         [&, this] {
             // The mask decides where accepting leads: with a model alone the same question opens
             // the back camera with AR, but here it must be the back camera without AR so that the
             // mask can go on.
             frontWithMask();
             PlaceModel();
         },
         press, "OpenMainCamera", Answer::Accept, 0.6, "back", "1001", 4, 1},
        {"mask and a model on the front camera, camera button, declined: all stays",
         [&, this] {
             frontWithMask();
             PlaceModel();
         },
         press, "OpenMainCamera", Answer::Decline, 0.6, "front", "1001", 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied first so that the old engine is gone before the new one is constructed; a plain
        // assignment would build the new one while the old still lives.
        engine_.reset();
        engine_ = std::make_unique<engine::Engine>();
        Build();
        c.before();
        Seconds(0.1);
        // Reaching the starting state can itself request clearing, as a forced opening of the
        // front camera does, so counting starts here.
        arModelsCleared = 0;
        c.act();
        // Read before the answer is given, because answering closes the panel.
        EXPECT_EQ(Asked(), c.asked);
        if (c.answer == Answer::Accept) question->Accept();
        if (c.answer == Answer::Decline) question->Decline();
        Seconds(c.then);
        EXPECT_EQ(Mode(), c.mode);
        EXPECT_EQ(masks->currentMaskID, c.maskId);
        EXPECT_EQ(Live(), c.live);
        EXPECT_FALSE(masks->MaskIniting);
        EXPECT_EQ(arModelsCleared, c.arModelsCleared);
        EXPECT_EQ(ModeController::isMasksActive.get(), c.live > 0);
    }
}

// The builder's preview brings up live face tracking on the front camera and its close hides the
// camera screen again.
TEST_F(ModeHubMasksTest, MaskBuilderPreviewOpensAndCloses) {
    Build();
    // Starts in AR, so the preview has to leave AR as well as show the objects.
    hub->OpenRecordingPanel(false, true, false, true);
    // All four are switched off by hand, so each one found on after the preview opens was switched
    // on by it.
    for (auto* go :
         {hub->visageStuff.get(), hub->nonArCamera.get(), hub->nonArLight.get(), hub->masksContollers.get()})
        go->SetActive(false);
    hub->OpenMaskBuilderPreview();
    for (auto* go :
         {hub->visageStuff.get(), hub->nonArCamera.get(), hub->nonArLight.get(), hub->masksContollers.get()})
        EXPECT_TRUE(go->activeSelf()) << go->name();
    hub->CloseMaskBuilderPreview();
    // The light stays on after closing; hiding the camera screen does not include it.
    EXPECT_TRUE(hub->nonArLight->activeSelf());
    EXPECT_FALSE(hub->visageStuff->activeSelf());
    EXPECT_FALSE(hub->masksContollers->activeSelf());
}

// A mask chosen while the screen switches from AR to the front camera (an item link does so) waits
// for the face masks to come on after the switch's cover; one chosen when they never come on
// (the screen stays in AR) is dropped.
TEST_F(ModeHubMasksTest, AMaskChosenDuringTheSwitchFromARWaitsForTheMasks) {
    Build();
    hub->OpenRecordingPanel(false, true, false, true);
    ASSERT_EQ(Mode(), "back+AR");
    // The front camera and AR are requested together, without force; the front camera wins and the
    // mode ends as plain "front".
    ModeController::ExternalOpenRecordingPanel->Raise(true, true, true, false);
    Seconds(0.1);
    int chosen = 0;
    hub->WhenMasksOn([&] {
        ++chosen;
        Choose("1001");
    });
    EXPECT_EQ(chosen, 0) << "the masks are off under the switch's cover";
    // Longer than the cover over a switch out of AR, which lifts less than two seconds after the
    // request.
    Seconds(2.5);
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(Mode(), "front");
    EXPECT_EQ(Live(), 4);

    hub->OpenRecordingPanel(false, true, false, true);
    hub->WhenMasksOn([&] { ++chosen; });
    // One second past the hub's own limit for waiting, by which time the request must have been
    // given up. The callback refers to a local counter, so it must not outlive the test.
    Seconds(ModeController::kMaskEngineWait + 1);
    EXPECT_EQ(chosen, 1) << "dropped while AR stays";
}
