/*
 * These tests drive the editor that places a 3D object on a head mask, from loading a stored model
 * to saving it as a layer of the mask document. A shared fixture builds the head, camera, document
 * and editor, and most tests then place a cube on an anchor by a simulated tap before they act.
 * Time moves only when a test steps frames or seconds, so state is read after such a step wherever
 * components need an update. Later tests add the panels, tips and the step-by-step wizard around
 * the editor. One test saves the document, loads it into the face-mask engine and compares both
 * results pose by pose.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <map>
#include <set>
#include <thread>

#include "app/scenes/mask_object_layer_objects.h"
#include "arworld/rotation_object_ctrl.h"
#include "backend/store/object3d_loading_tool.h"
#include "engine/core/asset.h"
#include "engine/core/game_object.h"
#include "engine/data/files.h"
#include "engine/data/json.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/line_renderer.h"
#include "engine/gfx/skinned_mesh_renderer.h"
#include "engine/anim/animation.h"
#include "engine/gui/image.h"
#include "engine/gui/rect_transform.h"
#include "engine/gui/text.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/layer_mask.h"
#include "facetracking/catalogue/mask_data.h"
#include "facetracking/masks/face_mask_controller.h"
#include "facetracking/masks/mask_assets.h"
#include "facetracking/masks/pivot_animations.h"
#include "maskbuilder/anchors/anchor_visualizers.h"
#include "maskbuilder/anchors/drawing_mask_anchor_points_controller.h"
#include "maskbuilder/document/mask_builder_instance.h"
#include "maskbuilder/head/head_template.h"
#include "engine/data/prefs.h"
#include "maskbuilder/objects/editor_controls.h"
#include "maskbuilder/objects/final_panel_controller.h"
#include "maskbuilder/objects/mask_objects_layer_controller.h"
#include "maskbuilder/objects/mirror_btn_ctrl.h"
#include "maskbuilder/objects/model_move_tip.h"
#include "maskbuilder/objects/object_layer_wizard.h"
#include "platform/facetracker/face_model.h"
#include "ui/input/global_events.h"
#include "support/engine_fixture.h"
#include "support/gltf_samples.h"

using namespace engine;
using MaskBuilder::anchorPoint;
using MaskBuilder::AnchorPointSwitchVisualizer;
using MaskBuilder::drawingMaskAnchorPointsController;
using MaskBuilder::maskObjectsLayerController;
namespace fs = std::filesystem;
namespace samples = testing_support::gltf_samples;

namespace {
// The id doubles as the folder name under the object store, so storing and loading must use the
// same number.
constexpr int64_t kObjectId = 5002;
// Anchor ids are indexes into the face model's vertices, written as row * 19 + column. Columns 14
// and 4 lie five to either side of column 9, which makes ids 185 and 175 a mirrored pair, while
// the chin (9) and nose (180) sit on column 9 and have no partner.
constexpr int kCheek = 9 * 19 + 14, kOtherCheek = 9 * 19 + 4, kChin = 0 * 19 + 9, kNose = 9 * 19 + 9;

// Builds the smallest scene the editor works in and gives the tests short steps for storing,
// loading and tapping. The raw pointers are plain views of scene objects and components; the
// fixture itself deletes none of them.
class ObjectLayerTest : public testing_support::EngineTest {
public:
    GameObject* head = nullptr;
    drawingMaskAnchorPointsController* anchors = nullptr;
    Camera* camera = nullptr;
    MaskBuilder::MaskBuilderInstanceController* document = nullptr;
    maskObjectsLayerController* editor = nullptr;

    // The order matters: the document needs a mask before the editor is pointed at it, and the
    // anchors are looked up only after a frame has run on the active head.
    void SetUp() override {
        GlobalEvents::Instance();
        head = &GameObject::Instantiate(MaskBuilder::BuildHeadTemplate());
        head->SetActive(true);
        auto& cameraObject = GameObject::Create("MaskBuilderCamera");
        camera = &cameraObject.AddComponent<Camera>();
        camera->nearClipPlane = 0.01f;
        // The camera stands 0.43 in front of the head's origin on the negative z side. The near
        // plane is pulled in to 0.01 so that objects placed between camera and head, such as the
        // mirror buttons at z = -0.3, are still in view.
        camera->transform().SetPosition({0, 0, -0.43f});
        auto& controllers = GameObject::Create("Controllers");
        document = &controllers.AddComponent<MaskBuilder::MaskBuilderInstanceController>();
        document->CreateNewMask();
        editor = &controllers.AddComponent<maskObjectsLayerController>();
        editor->cam = camera;
        editor->maskBuilderInstanceC = document;
        editor->defaultAnimations = FaceTracker::BuiltInPivotAnimations();
        // The local copy lets the callback capture the head pointer by value instead of capturing
        // the fixture.
        GameObject* h = head;
        // The editor gets a lookup and not a pointer, so the anchors controller is searched for
        // when it is asked for. It may therefore be set before the frame below has run.
        editor->anchorsOf = [h] { return h->GetComponentInChildren<drawingMaskAnchorPointsController>(); };
        Frames(1);
        anchors = head->GetComponentInChildren<drawingMaskAnchorPointsController>();
    }

    // The cube GLB stored as object 5002 with its settings.
    void StoreObject(const Sticker3D::StickerData& settings = {}) {
        // A failed assertion here leaves only this helper and not the test that called it, so
        // callers check the loaded object themselves.
        std::string error;
        ASSERT_TRUE(samples::WriteSamples(root() / "samples", &error)) << error;
        const fs::path folder = Backend::Object3DLoadingTool::Instance()->ObjectsPersistentPath() / std::to_string(kObjectId) / "object";
        fs::create_directories(folder);
        // The copy has no overwrite option, so it throws if the cube is already stored. A test may
        // store the object once, or must remove its folder before storing it again.
        fs::copy_file(root() / "samples" / "cube_glb" / "cube.glb", folder / "cube.glb");
        // The settings file goes beside the model in the same folder, where the loader can find
        // both under one id.
        ASSERT_TRUE(files::WriteFileAtomic(folder / Sticker3D::StickerData::kFileName, json::ToJson(settings)));
    }

    // Steps until the load ends; the import runs on a worker, so real time bounds it.
    void Load(int64_t id = kObjectId) {
        // Starts the load and pumps frames until the editor says it is no longer loading. Running
        // out of time is not reported here: the loop just ends, and the caller's own assertions on
        // the object or the failure list then fail.
        editor->LoadModel(id);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (editor->loading() && std::chrono::steady_clock::now() < deadline) {
            Frames(1);
            // Frames are simulated and may pass far quicker than the worker can import, so the
            // thread gives up its slice between them.
            std::this_thread::yield();
        }
        // One more frame runs after the load ends, so that components created by it have had an
        // update before the test looks at them.
        Frames(1);
    }

    // The id must be one the anchors controller knows, because the result is a reference. The
    // expectation names the id in the failure output.
    anchorPoint& Anchor(int id) {
        anchorPoint* a = anchors->GetAnchorPointByID(id);
        EXPECT_NE(a, nullptr) << id;
        return *a;
    }
    // Turns a world point into the pixel a finger would touch. Viewport coordinates are fractions
    // of the screen, so x = 0.5 on a screen 1000 pixels wide gives 500.
    Vector2 ScreenOf(const Vector3& world) const {
        Vector3 p = camera->WorldToViewportPoint(world);
        return {p.x * static_cast<float>(Screen::width()), p.y * static_cast<float>(Screen::height())};
    }
    // Loaded and tapped onto the cheek anchor.
    void Place(int anchor = kCheek) {
        // Storing comes first because the load reads from disk. As the store step cannot
        // overwrite, this helper suits one call per test; a second object of the same kind needs
        // only another load.
        StoreObject();
        Load();
        ASSERT_TRUE(editor->defaultAnimationPivot);
        // The tap goes through the editor's own raycast at the anchor's screen position, so
        // attaching and snapping happen by the same path as a real touch.
        ASSERT_TRUE(editor->RaycastForSurface(ScreenOf(Anchor(anchor).transform().position())));
    }
    // Takes out the head's own position, turn and scale, so results can be compared with the face
    // model's vertex table and with mirrored places across x = 0.
    Vector3 HeadSpace(const Vector3& world) const { return head->transform().InverseTransformPoint(world); }
};

// Checks the fixed facts about anchors that the other tests lean on: which ids exist, which are
// paired, where they sit and how a tie for the nearest is settled.
TEST_F(ObjectLayerTest, AnchorTableIdsMirrorsAndLookups) {
    ASSERT_NE(anchors, nullptr);
    // Eleven anchors sit on face vertices and four are extra ones, with ids from 100000 to 100003.
    ASSERT_EQ(anchors->GetAnchorPoints().size(), 11u + 4u);
    struct Case {
        int id, mirrored;
    };
    // Each pair is listed in both directions, so a mirror link that works one way only is caught.
    // A mirrored id of -1 means that the anchor has no partner.
    for (Case c : {Case{kCheek, kOtherCheek}, Case{kOtherCheek, kCheek}, Case{kNose, -1}, Case{kChin, -1},
                   Case{100000, -1}, Case{100001, 100002}, Case{100002, 100001}, Case{100003, -1}}) {
        anchorPoint& a = Anchor(c.id);
        EXPECT_EQ(a.EffectiveID(), c.id);
        EXPECT_EQ(a.EffectiveMirroredID(), c.mirrored) << c.id;
        // The extra id is negative exactly for vertex anchors, which is what tells the two kinds
        // apart; ids of 100000 and above must give zero or more.
        EXPECT_EQ(a.GetExtraID() < 0, c.id < 100000) << c.id;
        EXPECT_EQ(a.transform().lossyScale().x < 0, true) << "turned and scaled as the worn anchors";
    }
    EXPECT_EQ(anchors->GetAnchorPointByID(-1), nullptr) << "no anchor for a missing mirror";
    EXPECT_EQ(anchors->GetAnchorPointByID(42), nullptr);
    // A vertex anchor sits on its vertex of the head; an extra anchor on its head object.
    const auto& model = platform::facemodel::Model();
    // The anchor id is used directly as the vertex index.
    const auto& v = model.vertices[kCheek];
    const Vector3 cheek = HeadSpace(Anchor(kCheek).transform().position());
    EXPECT_NEAR(cheek.x, v.x, 1e-5f);
    EXPECT_NEAR(cheek.y, v.y, 1e-5f);
    EXPECT_NEAR(cheek.z, v.z, 1e-5f);
    // An extra anchor on its head object, shifted by the occluder as the worn mask shifts it.
    const Vector3 shift = FaceTracker::ExtraAnchorShift(&anchors->GetOccluder()->transform());
    // The occluder's shift is -0.003 along z and is subtracted from the anchor's place, so the
    // expected position ends up 0.003 further along positive z.
    EXPECT_NEAR(shift.z, -0.003f, 1e-6f);
    // Id 100001 is entry 1 of the extra places, that is, the id less 100000.
    EXPECT_LT((HeadSpace(Anchor(100001).transform().position()) - (FaceTracker::ExtraAnchorPlaces()[1].position - shift)).magnitude(), 1e-5f);
    // Of two anchors equally near, the one listed first.
    anchors->updatePoints = false;
    // The position is copied before the other anchor is moved onto it. Both anchors are then
    // exactly 0.01 from the probe point, a true tie that a search accepting equal distances would
    // give to the later one.
    const Vector3 cheekAt = Anchor(kCheek).transform().position();
    EXPECT_EQ(anchors->GetNearestAnchorPoint(cheekAt + Vector3{0, 0, -0.01f}), &Anchor(kCheek));
    Anchor(kOtherCheek).transform().SetPosition(cheekAt);
    EXPECT_EQ(anchors->GetNearestAnchorPoint(cheekAt + Vector3{0, 0, -0.01f}), &Anchor(kCheek)) << "listed first";
}

// Anchors are tied to the deformed face and not to its rest shape, so an expression must carry
// them along and a reset must bring them back.
TEST_F(ObjectLayerTest, AnchorsFollowTheBakedMeshAndGesturesSetTriggers) {
    // The height at rest is read before the gesture starts, as both later checks are measured from
    // it.
    const float before = HeadSpace(Anchor(kChin).transform().position()).y;
    anchors->ActivatePreviewSate(2);
    // The anchors catch up during a frame update; reading the chin straight after choosing the
    // gesture would still give the old place.
    Frames(1);
    EXPECT_LT(HeadSpace(Anchor(kChin).transform().position()).y, before - 0.005f) << "JawOpen moves the chin anchor";
    EXPECT_TRUE(anchors->mainFaceAnim->GetTrigger("openMouth"));
    // Gestures 0 and 6 both put the face at rest. Each must also clear the trigger left by the
    // open mouth, or two expressions would be set at once.
    for (int gesture : {0, 6}) {
        anchors->ActivatePreviewSate(gesture);
        EXPECT_TRUE(anchors->mainFaceAnim->GetTrigger("reset")) << gesture;
        EXPECT_FALSE(anchors->mainFaceAnim->GetTrigger("openMouth")) << gesture;
    }
    // The reset too reaches the anchors only with the next frame.
    Frames(1);
    EXPECT_NEAR(HeadSpace(Anchor(kChin).transform().position()).y, before, 1e-5f);
}

// Follows one layer through its whole life: tapped on, mirrored, given animations, recorded,
// saved, reopened, changed and left.
TEST_F(ObjectLayerTest, FirstTapSnapsMirrorWritesTheLayerAndReloadRestoresIt) {
    Place();
    EXPECT_EQ(editor->lastAnchorID, kCheek);
    EXPECT_EQ(editor->mirrorAnchorID, kOtherCheek);
    EXPECT_TRUE(editor->isSnapped);
    // Snapping makes the pivot a child of the anchor, so the object moves with the face from then
    // on.
    EXPECT_EQ(editor->defaultAnimationPivot->transform().parent(), &Anchor(kCheek).transform());
    editor->MirrorLayer();
    ASSERT_TRUE(editor->hasMirroredLayer);
    EXPECT_EQ(editor->mirroredDefaultAnimationPivot->transform().parent(), &Anchor(kOtherCheek).transform());

    // The copy is the mirror image of the object across the head's middle.
    const Vector3 p = HeadSpace(editor->currObj->transform().position());
    // Both points are taken in head space, where a mirror image differs only in the sign of x.
    const Vector3 m = HeadSpace(editor->mirroredObj->transform().position());
    EXPECT_NEAR(p.x, -m.x, 1e-4f);
    EXPECT_NEAR(p.y, m.y, 1e-4f);
    EXPECT_NEAR(p.z, m.z, 1e-4f);

    // The scale is kept from before saving, as the record's values are worked out from it below.
    const Vector3 shown = editor->currentPivot->transform().localScale();
    editor->SetDefaultStart();
    // Saving the result takes whatever was previewed last, so Spin has to be previewed before the
    // next call. The start was already fixed as the static model and is not changed by this
    // preview.
    editor->PreviewAnimation("Spin", true, true, true);
    editor->SaveCurrnetAnimAsResult();
    editor->SetLastFG(2);
    editor->SetTriggerOnce(true);
    editor->SaveLayerData();
    auto layer = editor->CurrentLayer();
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->type, 1);
    EXPECT_EQ(layer->point, kCheek);
    EXPECT_EQ(layer->pointMirrored, kOtherCheek);
    EXPECT_TRUE(layer->isMirrored);
    EXPECT_EQ(layer->objectID, kObjectId);
    // The record holds the pivot's scale divided by 0.9, so a shown scale of 0.09 is stored as
    // 0.1. The mirrored copy stores the same size with x negated, here -0.1, which is how a mirror
    // image is expressed.
    EXPECT_NEAR(layer->scale.x, shown.x / 0.9f, 1e-5f);
    EXPECT_NEAR(layer->scale_mirrored.x, -shown.x / 0.9f, 1e-5f);
    EXPECT_NEAR(layer->scale_mirrored.y, shown.y / 0.9f, 1e-5f);
    EXPECT_EQ(layer->firstAnim.name, "None (Static Model)");
    EXPECT_TRUE(layer->firstAnim.isDefault);
    EXPECT_EQ(layer->secondAnim.name, "Spin");
    EXPECT_TRUE(layer->secondAnim.loop);
    EXPECT_EQ(layer->facialExpression, 2);
    EXPECT_TRUE(layer->triggerOnce);

    // Saving hands the objects over to the document's layer, so the editor must end up with no
    // pivot of its own.
    editor->SaveLayer();
    ASSERT_EQ(document->GetLayers().size(), 1u);
    EXPECT_FALSE(editor->defaultAnimationPivot) << "the objects belong to the layer now";
    // This is a copy by value. The layer in the list is changed further down, and a reference
    // would change with it.
    const LayerData saved = *document->GetLayers()[0];

    // Reopened and moved, then left: the change stays and the record follows it.
    editor->LoadLayer(document->GetLayers()[0], 0);
    EXPECT_EQ(editor->lastAnchorID, kCheek);
    EXPECT_TRUE(editor->hasMirroredLayer);
    EXPECT_EQ(editor->startAnimData->name, saved.firstAnim.name);
    // The pivot is altered directly, so only the write on leaving can carry the new size into the
    // record.
    editor->currentPivot->transform().SetLocalScale(shown * 2);
    editor->RemoveMirroredLayer();
    // Leaving does not go through the save call, yet it must still write the current state back to
    // the layer.
    editor->ExitModelMode();
    const LayerData& after = *document->GetLayers()[0];
    // The shown scale was doubled, so the record doubles as well: 0.18 on screen becomes 0.2 when
    // the first value was 0.1.
    EXPECT_NEAR(after.scale.x, 2 * shown.x / 0.9f, 1e-5f);
    EXPECT_FALSE(after.isMirrored);
    // Removing the copy resets its recorded scale to zero and drops its object, so no stale
    // mirrored data stays in the layer.
    EXPECT_EQ(after.scale_mirrored, Vector3{});
    EXPECT_FALSE(after.layerObject_mirrored);
}

// In-scene mirror buttons face the builder camera; a touch on one makes or removes the mirrored
// copy, a touch on anything else does nothing.
TEST_F(ObjectLayerTest, MirrorButtonsFaceTheCameraAndMirrorOrRemove) {
    using Button = MaskBuilder::MirrorBtnCtrl;
    Place();
    // Makes one touch target with a collider. The layer and the button component are set
    // separately so that a target can have one without the other.
    auto make = [&](const char* name, Vector3 at, int layer, bool withButton, Button::MirrorBtnType type) {
        auto& go = GameObject::Create(name);
        go.layer = layer;
        go.transform().SetPosition(at);
        go.AddComponent<BoxCollider>().size = {0.02f, 0.02f, 0.02f};
        if (withButton) {
            auto& button = go.AddComponent<Button>();
            button.cam = camera;
            button.type = type;
        }
        return &go;
    };
    // The targets lie between camera and head and are 0.06 apart with boxes 0.02 wide, so a ray to
    // one does not pass through its neighbour.
    GameObject* mirror = make("Mirror", {-0.06f, 0.1f, -0.3f}, MaskBuilder::kMBHandlesLayer, true, Button::MirrorBtnType::Mirror);
    GameObject* remove = make("Remove", {0.06f, 0.1f, -0.3f}, MaskBuilder::kMBHandlesLayer, true, Button::MirrorBtnType::Remove);
    // This one is on the handles layer but carries no button, while the next has a button but sits
    // on layer 0. A touch counts only when both the layer and the component are right.
    GameObject* ring = make("Ring", {0, 0.1f, -0.3f}, MaskBuilder::kMBHandlesLayer, false, Button::MirrorBtnType::Mirror);
    GameObject* elsewhere = make("Elsewhere", {0, -0.1f, -0.3f}, 0, true, Button::MirrorBtnType::Mirror);
    // The buttons turn towards the camera in their update, so the check below needs one frame.
    Frames(1);
    for (GameObject* button : {mirror, remove}) {
        // It is the up axis that must point at the camera. A dot product above 0.9999 allows an
        // error of about 0.8 degrees.
        const Vector3 toCamera = (camera->transform().position() - button->transform().position()).normalized();
        EXPECT_GT(Vector3::Dot(button->transform().up(), toCamera), 0.9999f) << button->name();
    }

    // The steps run in order on one editor. Mirror appears twice to show that a second touch is
    // still a hit but leaves the copy in place and does not toggle it off.
    const struct {
        GameObject* touched;
        bool hit, mirrored;
    } steps[] = {
        {ring, false, false}, {elsewhere, false, false}, {mirror, true, true}, {mirror, true, true}, {remove, true, false},
    };
    for (const auto& step : steps) {
        EXPECT_EQ(editor->RaycastForMirrorButtons(ScreenOf(step.touched->transform().position())), step.hit)
            << step.touched->name();
        // A frame passes before the state is read, so that work put off by the touch is done by
        // then.
        Frames(1);
        EXPECT_EQ(editor->hasMirroredLayer, step.mirrored) << step.touched->name();
    }
    EXPECT_FALSE(editor->RaycastForMirrorButtons(ScreenOf({0.2f, -0.2f, -0.3f}))) << "nothing under the touch";
}

// Gathers the limits of the editor: anchors without a partner, the smallest pinch factor and
// scale, and the drag needed to come loose from an anchor.
TEST_F(ObjectLayerTest, MirrorLessAnchorsPinchClampAndSnapping) {
    Place(kNose);
    EXPECT_EQ(editor->mirrorAnchorID, -1);
    // The request is accepted without effect, and the record must then say the layer is not
    // mirrored and carry -1 as its partner.
    editor->MirrorLayer();
    EXPECT_FALSE(editor->hasMirroredLayer) << "no copy without a mirror position";
    editor->SaveLayerData();
    EXPECT_FALSE(editor->CurrentLayer()->isMirrored);
    EXPECT_EQ(editor->CurrentLayer()->pointMirrored, -1);

    // Pinches: at least half per report, never below 1e-3, signs kept.
    editor->actionEnabled = true;
    // Pinches change the current pivot's scale, so the starting value is read to compare factors
    // and not absolute sizes.
    const Vector3 start = editor->currentPivot->transform().localScale();
    struct Pinch {
        float inches;
        float factor;
    };
    float expected = start.y;
    // The factor is 1 plus the inches, held at 0.5 or more. So 0.5 gives 1.5, while -1 would give
    // 0 and -5 would give -4, and both become 0.5. After the three pinches the scale is 0.375 of
    // its start.
    for (Pinch p : {Pinch{0.5f, 1.5f}, Pinch{-1.0f, 0.5f}, Pinch{-5.0f, 0.5f}}) {
        editor->scaleModel(p.inches);
        expected *= p.factor;
        EXPECT_NEAR(editor->currentPivot->transform().localScale().y, expected, 1e-5f) << p.inches;
    }
    // Forty halvings would shrink any sensible start to almost nothing, so the floor of 1e-3 is
    // surely reached and must hold.
    for (int i = 0; i < 40; ++i) editor->scaleModel(-10);
    EXPECT_NEAR(editor->currentPivot->transform().localScale().y, 1e-3f, 1e-7f);

    // Snapped drags accumulate until past the threshold, which only unsnaps; then they move.
    ASSERT_TRUE(editor->isSnapped);
    // The position is noted while snapped, to prove that neither the collected drag nor the one
    // that breaks loose moves the object.
    const Vector3 at = editor->defaultAnimationPivot->transform().position();
    editor->MoveRotateModel({0.05f, 0});
    EXPECT_TRUE(editor->isSnapped);
    // The first drag of 0.05 was not enough; together with 0.06 the total is 0.11, which passes
    // the threshold. That lies somewhere between the two sums.
    editor->MoveRotateModel({0.06f, 0});
    EXPECT_FALSE(editor->isSnapped);
    EXPECT_EQ(editor->defaultAnimationPivot->transform().position(), at);
    editor->MoveRotateModel({0.01f, 0});
    // Once loose, a drag moves the pivot by a tenth of its length: 0.01 gives 0.001.
    EXPECT_NEAR(editor->defaultAnimationPivot->transform().position().x, at.x + 0.001f, 1e-6f);
}

// Off a snapped anchor, the object arms once it has been more than 0.003 m (on the screen) from the
// anchor and then snaps under 0.002 m; never armed, it does not snap however close it comes.
TEST_F(ObjectLayerTest, ArmingAndSnappingByScreenDistance) {
    Place();
    ASSERT_TRUE(editor->isSnapped);
    editor->actionEnabled = true;
    // A single drag of 0.11 breaks the snap without moving the object, so the steps below start
    // from a known state.
    editor->MoveRotateModel({0.11f, 0});  // past the unsnap threshold
    ASSERT_FALSE(editor->isSnapped);
    const Vector3 anchor = Anchor(kCheek).transform().position();
    const Vector3 right = camera->transform().right();
    // Distances are judged on the screen, so the test measures how much screen distance one world
    // metre makes at this anchor, using a 0.01 probe. Dividing by this turns a wanted screen
    // distance into a world offset.
    const float perMetre = editor->ScreenDistance(anchor, anchor + right * 0.01f) / 0.01f;
    struct Step {
        float screenMetres;  // from the anchor
        bool armed, snapped;
    };
    // 0.0025 is too near to arm, and 0.001 is within snapping range but ignored because nothing is
    // armed. 0.004 arms, 0.0025 stays armed but is not yet close enough, and 0.0015 snaps and
    // clears the arming. The gap between the two limits keeps an object just pulled loose from
    // snapping straight back.
    const Step steps[] = {{0.0025f, false, false}, {0.001f, false, false}, {0.004f, true, false},
                          {0.0025f, true, false},  {0.0015f, false, true}};
    for (const Step& step : steps) {
        // The pivot is set from the anchor afresh each time, so the steps do not add up; only the
        // armed state carries over from one to the next.
        editor->defaultAnimationPivot->transform().SetPosition(anchor + right * (step.screenMetres / perMetre));
        editor->CheckNearestAnchorPointAndReattach(false);
        EXPECT_EQ(editor->canBeSnapped, step.armed) << step.screenMetres;
        EXPECT_EQ(editor->isSnapped, step.snapped) << step.screenMetres;
    }
    EXPECT_LT((editor->defaultAnimationPivot->transform().position() - anchor).magnitude(), 1e-5f) << "snapped onto it";
}

// Attaching to an anchor draws a line to the object (and one to its mirrored copy) and pings every
// other anchor; snapping pings the anchor itself and drops the line. The cues go 2 s later.
TEST_F(ObjectLayerTest, AttachingPingsTheOtherAnchorsAndSnappingItsOwn) {
    // Both cue factories must be in place before the object is placed, as that first attachment
    // already asks for cues.
    auto& cues = GameObject::Create("Cues");
    editor->makeSwitchVisualizer = [&cues] {
        auto& go = GameObject::Create("Line", &cues.transform());
        go.AddComponent<LineRenderer>();
        // The cues are made inactive, so one that is seen active was switched on by the editor.
        go.SetActive(false);
        return &go.AddComponent<MaskBuilder::AnchorPointSwitchVisualizer>();
    };
    editor->makeAnchorHighlight = [&cues] {
        auto& go = GameObject::Create("Ping", &cues.transform());
        go.SetActive(false);
        return &go.AddComponent<MaskBuilder::AnchorPointVisualizer1>();
    };
    Place();  // snapped on the cheek
    const auto& points = anchors->GetAnchorPoints();
    // There is one ping per anchor in the same order as the anchor list, which lets the check
    // below pair them by index.
    ASSERT_EQ(editor->apVis.size(), points.size());
    std::set<int> all;
    for (const auto& p : points) all.insert(p->EffectiveID());
    // Compares whole sets of ids and not counts, so a ping on the wrong anchor is caught even when
    // the number is right.
    auto pingedAllBut = [&](std::set<int> quiet, const char* when) {
        std::set<int> pinged, expected;
        for (size_t i = 0; i < points.size(); ++i)
            if (editor->apVis[i]->gameObject().activeSelf()) pinged.insert(points[i]->EffectiveID());
        // The set difference needs sorted input, which std::set provides. An id that is not in the
        // full set would simply remove nothing.
        std::set_difference(all.begin(), all.end(), quiet.begin(), quiet.end(), std::inserter(expected, expected.end()));
        EXPECT_EQ(pinged, expected) << when;
    };
    // A cue that has not been made yet is null and counts as not shown.
    auto shown = [](const auto& cue) { return cue && cue->gameObject().activeSelf(); };
    // The anchor attached to and its mirror partner both stay quiet in the general ping; the
    // snapped one has its own cue, checked next.
    pingedAllBut({kCheek, kOtherCheek}, "the cheeks");
    ASSERT_TRUE(shown(editor->snapVis));
    auto at = [](const auto& cue, anchorPoint& a) { return (cue->transform().position() - a.transform().position()).magnitude() < 1e-6f; };
    EXPECT_TRUE(at(editor->snapVis, Anchor(kCheek)));
    EXPECT_FALSE(shown(editor->apVisualizer)) << "snapping drops the line";

    // Moved off the cheek (0.004 m on the screen from each new anchor: attached, not snapped).
    editor->MirrorLayer();
    // The copy must exist before the next move, or there would be nothing for the second line to
    // follow.
    ASSERT_TRUE(editor->hasMirroredLayer);
    auto moveNear = [&](int id) {
        const Vector3 at = Anchor(id).transform().position(), right = camera->transform().right();
        const float perMetre = editor->ScreenDistance(at, at + right * 0.01f) / 0.01f;
        // The snapped state is cleared by hand, which saves dragging past the threshold first.
        editor->isSnapped = false;
        // A screen distance of 0.004 is beyond both the arming limit of 0.003 and the snapping
        // limit of 0.002, so the object attaches to the new anchor without snapping to it.
        editor->defaultAnimationPivot->transform().SetPosition(at + right * (0.004f / perMetre));
        editor->CheckNearestAnchorPointAndReattach(false);
        ASSERT_EQ(editor->lastAnchorID, id);
        ASSERT_FALSE(editor->isSnapped);
    };
    moveNear(100001);  // the left ear, mirrored by the right
    pingedAllBut({100001, 100002}, "the ears");
    ASSERT_TRUE(shown(editor->apVisualizer));
    EXPECT_TRUE(at(editor->apVisualizer, Anchor(100001)));
    // The line begins at the anchor and tracks the pivot as its other end, so it follows while the
    // object is moved.
    EXPECT_EQ(editor->apVisualizer->trackable.get(), &editor->defaultAnimationPivot->transform());
    ASSERT_TRUE(shown(editor->mapVisualizer));
    EXPECT_TRUE(at(editor->mapVisualizer, Anchor(100002)));
    EXPECT_EQ(editor->mapVisualizer->trackable.get(), &editor->mirroredDefaultAnimationPivot->transform());
    // The nose has no partner, so moving there also takes away the mirrored copy that the ear
    // still had.
    moveNear(kNose);  // no mirror: -1 quiets no anchor
    EXPECT_FALSE(editor->hasMirroredLayer);
    pingedAllBut({kNose}, "the nose");

    // The extra 0.1 s puts the check past the end of the cues' life and not right on it.
    Seconds(AnchorPointSwitchVisualizer::kLifetime + 0.1);
    EXPECT_FALSE(shown(editor->apVisualizer));
    EXPECT_FALSE(shown(editor->snapVis));
    for (const auto& ping : editor->apVis) EXPECT_FALSE(shown(ping));
}

// The mirror and snap toggles act on the editor and light with its state; the move / rotate switch
// lights its mode, starts and ends in move mode and acts only while shown.
TEST_F(ObjectLayerTest, EditorControlsActOnTheEditorAndShowItsState) {
    // The panel starts hidden, so showing it is the controls' doing.
    auto& panel = CreateUIObject("Editor");
    panel.SetActive(false);
    auto button = [&](const char* name) -> Button& { return CreateUIObject(name, &panel.transform()).AddComponent<Button>(); };
    auto icon = [](Button& b) -> Image& { return CreateUIObject("Icon", &b.transform()).AddComponent<Image>(); };
    const Color lit{1, 0.8f, 0.2f, 1}, unlit{1, 1, 1, 1};
    auto toggle = [&](const char* name) -> MaskBuilder::MirroringButtonStateController& {
        Button& b = button(name);
        auto& state = b.gameObject().AddComponent<MaskBuilder::MirroringButtonStateController>();
        state.button = &b;
        state.icon = &icon(b);
        // The two colours differ, so the icon's colour alone tells which state is displayed.
        state.active = lit;
        state.inactive = unlit;
        return state;
    };
    auto& mirror = toggle("Mirror");
    auto& snap = toggle("Snap");
    // The toggles are given to the editor before anything is placed, so the first state it reports
    // reaches them.
    editor->mirrorSC = &mirror;
    editor->autosnapSC = &snap;
    auto& controls = panel.AddComponent<MaskBuilder::msakLayerModelMoveRotateSwitch>();
    controls.moveBtn = &button("Move");
    controls.rotateBtn = &button("Rotate");
    controls.resetaAnchor = &button("ResetAnchor");
    controls.mIcon = &icon(*controls.moveBtn);
    controls.rIcon = &icon(*controls.rotateBtn);
    controls.activeColor = lit;
    controls.inactiveColor = unlit;
    std::string done;
    // Each callback adds a letter, so one string records which actions ran and in what order.
    controls.Show([&] { done += "m"; }, [&] { done += "r"; }, [&] { done += "a"; });
    Frames(1);  // the toggles bind their buttons as they start

    Place();
    EXPECT_FALSE(mirror.IsActive());
    EXPECT_TRUE(snap.IsActive());
    // The same button makes the copy and then removes it; the icon is checked both times to show
    // that it follows the editor's state.
    mirror.button->onClick.Raise();
    EXPECT_TRUE(editor->hasMirroredLayer);
    EXPECT_EQ(mirror.icon->color, lit);
    mirror.button->onClick.Raise();
    EXPECT_FALSE(editor->hasMirroredLayer);
    EXPECT_EQ(mirror.icon->color, unlit);
    snap.button->onClick.Raise();
    EXPECT_FALSE(editor->snappingEnabled);
    EXPECT_EQ(snap.icon->color, unlit);

    // Showing the controls runs the move action at once, before any click, so the editor and the
    // lit icon agree from the beginning.
    EXPECT_EQ(done, "m") << "shown in move mode";
    EXPECT_EQ(controls.mIcon->color, lit);
    controls.rotateBtn->onClick.Raise();
    controls.resetaAnchor->onClick.Raise();
    EXPECT_EQ(done, "mra");
    EXPECT_EQ(controls.rIcon->color, lit);
    EXPECT_EQ(controls.mIcon->color, unlit);
    // Hiding while in rotate mode runs the move action once more, which adds the final m.
    controls.Hide();
    EXPECT_EQ(done, "mram") << "hidden back in move mode";
    EXPECT_FALSE(panel.activeSelf());
    controls.rotateBtn->onClick.Raise();
    EXPECT_EQ(done, "mram") << "hidden, it does nothing";
}

// Version-1 settings add their orientation to the object pivot, all but an x of exactly +-90.
TEST_F(ObjectLayerTest, VersionOneOrientationTurnsThePivot) {
    struct Case {
        Vector3 orientation, euler;
    };
    // An x of 90 or -90 is dropped while the other angles stay: (90, 30, 0) turns the pivot by (0,
    // 30, 0). An x of 20 is kept as it is.
    for (const Case& c : {Case{{90, 30, 0}, {0, 30, 0}}, Case{{-90, 0, 0}, {0, 0, 0}}, Case{{20, 30, 0}, {20, 30, 0}}}) {
        Sticker3D::StickerData settings;
        settings.stiackerDataVersion = 1;
        settings.orientation = c.orientation;
        editor->DestroyLayerObjects();
        // The folder is removed between cases because storing does not overwrite. In the first
        // round there is nothing to remove, which is harmless.
        fs::remove_all(Backend::Object3DLoadingTool::Instance()->ObjectsPersistentPath() / std::to_string(kObjectId));
        StoreObject(settings);
        Load();
        ASSERT_TRUE(editor->currentPivot);
        // Comparing the angle between two rotations avoids trouble with different Euler angles
        // that describe the same turn.
        EXPECT_LT(Quaternion::Angle(editor->currentPivot->transform().localRotation(), Quaternion::Euler(c.euler)), 0.01f)
            << c.orientation.x;
    }
}

// The same finger movement must push the object along another world axis once the camera's parent
// has been turned.
TEST_F(ObjectLayerTest, DragDirectionFollowsTheCameraParentsTurn) {
    auto& pivot = GameObject::Create("CameraPivot");
    // The camera keeps its place in the world when it gets its parent, so the tap in the next step
    // still aims correctly.
    camera->transform().SetParent(&pivot.transform(), true);
    Place();
    struct Case {
        float yaw;
        Vector3 step;
    };
    // A sideways drag of 0.01 always gives a step of 0.001. At a yaw of 60 the whole step goes
    // along negative z and at -60 along positive z; it is not split over two axes, as then only
    // part of it would lie on z.
    for (Case c : {Case{0, {0.001f, 0, 0}}, Case{60, {0, 0, -0.001f}}, Case{-60, {0, 0, 0.001f}}}) {
        pivot.transform().SetLocalEulerAngles({0, c.yaw, 0});
        editor->camParent = &pivot.transform();
        // The object is released and snapping switched off in each round, so the drag moves it at
        // once and no nearby anchor pulls it back.
        editor->isSnapped = false;
        editor->snappingEnabled = false;
        editor->actionEnabled = true;
        const Vector3 before = editor->defaultAnimationPivot->transform().position();
        editor->MoveRotateModel({0.01f, 0});
        const Vector3 moved = editor->defaultAnimationPivot->transform().position() - before;
        EXPECT_LT((moved - c.step).magnitude(), 1e-6f) << c.yaw;
    }
}

// Rotate mode shows the gizmo on the object pivot, bound to the builder camera; a drag turns the
// pivot about the gizmo's picked ring and the gizmo with it; move mode and blocked gestures hide it.
TEST_F(ObjectLayerTest, RotateModeTurnsAboutThePickedRingOfTheGizmo) {
    // The factory is set before rotate mode is entered, since that is when the gizmo is needed.
    editor->makeRotationGizmo = [] { return &app::scenes::BuildBuilderRotationGizmo(); };
    Place();
    editor->ActivateRotation1();
    // One frame lets the gizmo take up its place on the pivot.
    Frames(1);
    rotationObjectCtrl* gizmo = editor->rotationC.get();
    ASSERT_NE(gizmo, nullptr);
    ASSERT_TRUE(gizmo->gameObject().activeSelf());
    EXPECT_EQ(gizmo->cam.get(), camera);
    EXPECT_EQ(gizmo->x->layer, MaskBuilder::kMBHandlesLayer) << "its rings are the builder's handles";
    // The gizmo's ray mask holds the single bit of the handles layer, so its rays pass by
    // everything else.
    EXPECT_EQ(gizmo->layerM, 1 << MaskBuilder::kMBHandlesLayer);
    engine::Transform& pivot = editor->currentPivot->transform();
    EXPECT_LT(Vector3::Distance(gizmo->transform().position(), pivot.position()), 1e-6f);

    struct Turn {
        int ring;
        Vector2 inches;
        Vector3 axis;
        float degrees;
    };
    editor->actionEnabled = true;
    // A drag of 0.1 inch turns the pivot by 10 degrees. Rings 1 and 2 follow the horizontal part
    // and ring 0 the vertical part, and ring 1 turns against the direction of the drag.
    for (Turn t : {Turn{1, {0.1f, 0}, Vector3::up, -10}, Turn{0, {0, 0.1f}, Vector3::right, 10}, Turn{2, {0.1f, 0}, Vector3::forward, 10}}) {
        // The ring is set directly instead of being touched, so this covers only the turning and
        // not the picking.
        gizmo->pickedAxis = t.ring;
        const Quaternion before = pivot.localRotation();
        editor->MoveRotateModel(t.inches);
        // The extra turn is multiplied on the right, which makes it a turn about the pivot's own
        // axis and not a world axis. This matters from the second case on, when the pivot is
        // already turned.
        EXPECT_LT(Quaternion::Angle(pivot.localRotation(), before * Quaternion::AngleAxis(t.degrees, t.axis)), 0.05f) << t.ring;
        EXPECT_LT(Quaternion::Angle(gizmo->transform().rotation(), pivot.rotation()), 0.05f) << "the gizmo turns with it";
    }
    // Blocking hides the gizmo but keeps the mode, so allowing movement again brings it back
    // without entering rotate mode anew.
    editor->EnableMovement(false);
    EXPECT_FALSE(gizmo->gameObject().activeSelf());
    editor->EnableMovement(true);
    EXPECT_TRUE(gizmo->gameObject().activeSelf()) << "back in rotate mode";
    editor->ActivateMovement1();
    EXPECT_FALSE(gizmo->gameObject().activeSelf());
    const Quaternion still = pivot.localRotation();
    editor->MoveRotateModel({0.1f, 0.1f});
    EXPECT_LT(Quaternion::Angle(pivot.localRotation(), still), 0.05f) << "move mode does not turn it";
}

// While one layer is edited the other object layers are drawn see-through (a fifth of their alpha,
// blended, no depth); saving switches every layer back, and a deleted layer frees its copies.
TEST_F(ObjectLayerTest, OtherObjectLayersAreSeeThroughWhileOneIsEdited) {
    Place();
    editor->SaveLayer();
    ASSERT_TRUE(editor->maskBuilderInstanceC);
    // The object is still in the store, so the second layer needs only a load.
    Load();
    ASSERT_TRUE(editor->RaycastForSurface(ScreenOf(Anchor(kNose).transform().position())));
    editor->SaveLayer();
    const auto& layers = document->GetLayers();
    ASSERT_EQ(layers.size(), 2u);
    ASSERT_FALSE(layers[0]->matControlls.empty()) << "one controller per renderer of the object";
    MaskBuilder::objMaterialsControll& first = layers[0]->matControlls.front();
    ASSERT_TRUE(first.r);
    // The material in use before editing is kept as a plain pointer, to prove later that the very
    // same one is put back.
    const Material* own = first.r->sharedMaterial();
    ASSERT_NE(own, nullptr);

    // Editing layer 1 changes the look of layer 0, which is the one observed here.
    document->EditLayer(1);
    const Material* seeThrough = first.r->sharedMaterial();
    ASSERT_NE(seeThrough, own);
    ASSERT_NE(seeThrough->shader(), nullptr);
    EXPECT_EQ(seeThrough->shader()->name(), "Ostrel/SeeThrough");
    EXPECT_EQ(seeThrough->shader()->passes().front().blend, BlendMode::AlphaBlend);
    EXPECT_FALSE(seeThrough->shader()->passes().front().zWrite);
    // The alpha is a fifth of the material's own value, so an opaque 1 becomes 0.2 and a value of
    // 0.5 would become 0.1.
    EXPECT_NEAR(seeThrough->color().a, own->color().a * 0.2f, 1e-6f);
    EXPECT_EQ(layers[1]->matControlls.front().r->sharedMaterial(), layers[1]->matControlls.front().defaultMats.front().get())
        << "the edited layer keeps its own look";

    document->SwitchAllMats(true);
    EXPECT_EQ(first.r->sharedMaterial(), own);
    // The layer is made see-through a second time, so it is deleted while its copies are in use.
    document->EditLayer(1);
    // The reference reads as empty once its material is destroyed, which a plain pointer cannot
    // show. The copy outlives the switch back to the normal look and goes only with its layer.
    const Ref<Material> copy(const_cast<Material*>(seeThrough));
    document->DeleteLayer(0);
    // Destruction is carried out by the end of a frame, so the reference is checked after one.
    Frames(1);
    EXPECT_FALSE(copy) << "the see-through copies go with their layer";
}

// The move tip runs on the first two installs' runs (its count starts at 2) and stops at a touch
// above a quarter of the screen, the object back at rest; the lock tip shows each switch's text for
// its delay after the last switch.
TEST_F(ObjectLayerTest, ModelMoveTipCountsItsRunsAndLockTipFollowsTheSwitch) {
    using MaskBuilder::ModelMoveTip;
    auto& pivot = GameObject::Create("pivot");
    // The object is made inactive so that the target is assigned before the tip is first enabled;
    // enabling is what counts the run and starts the slide.
    auto tipOn = [&]() -> ModelMoveTip& {
        auto& go = GameObject::Create("ModelMoveTip");
        go.SetActive(false);
        auto& tip = go.AddComponent<ModelMoveTip>();
        tip.obj = &pivot.transform();
        go.SetActive(true);
        return tip;
    };
    // The stored count reads 2, 3 and 4 after the three runs. The tip plays while it is 3 or less,
    // so the third run only raises the count.
    for (int run : {2, 3, 4}) {
        ModelMoveTip& tip = tipOn();
        Frames(10);
        EXPECT_EQ(Prefs::GetInt(ModelMoveTip::kTipKey), run);
        EXPECT_EQ(tip.running(), run <= 3) << run;
        EXPECT_EQ(tip.gameObject().activeSelf(), run <= 3) << run;
        EXPECT_EQ(pivot.transform().localPosition().x != 0, run <= 3) << "the object slides while it runs";
        // Switching the same tip off and on again is not a new run, so it must not play twice
        // within one visit.
        tip.gameObject().SetActive(false);
        tip.gameObject().SetActive(true);
        EXPECT_FALSE(tip.gameObject().activeSelf()) << "a later enable of the same tip only hides it";
        Object::DestroyImmediate(&tip.gameObject());
        // The tip was cut off in the middle of its slide, so the object is put back by hand before
        // the next run.
        pivot.transform().SetLocalPosition(Vector3::zero);
    }
    // Without the stored count the next tip counts as the first one again and plays.
    Prefs::DeleteKey(ModelMoveTip::kTipKey);
    ModelMoveTip& tip = tipOn();
    Frames(10);
    const float h = static_cast<float>(Screen::height());
    // At a height of 0.2 the touch lies below the quarter line and is ignored; at 0.5 it lies
    // above and ends the tip.
    GlobalEvents::Instance()->FingerMoveStarted.Raise({100, 0.2f * h});
    EXPECT_TRUE(tip.running()) << "a touch on the bar below a quarter of the screen";
    GlobalEvents::Instance()->FingerMoveStarted.Raise({100, 0.5f * h});
    EXPECT_FALSE(tip.running());
    EXPECT_FALSE(tip.gameObject().activeSelf());
    EXPECT_EQ(pivot.transform().localPosition(), Vector3::zero);

    auto& lockObject = CreateUIObject("LockTip");
    // The tip is hidden first, so being active after the text change proves that the change shows
    // it.
    lockObject.SetActive(false);
    auto& text = lockObject.AddComponent<Text>();
    auto& lock = lockObject.AddComponent<MaskBuilder::LockTip>();
    lock.TipText = &text;
    lock.tipTexts = {"once", "always"};
    lock.delayTime = 2;
    lock.ChangeText(true);
    EXPECT_TRUE(lockObject.activeSelf());
    EXPECT_EQ(text.text(), "once");
    // The second switch comes 1.5 s after the first. After another 1.5 s the first delay of 2 s
    // would have run out, but the second has 0.5 s left, so the tip must still be visible. One
    // more second ends it.
    Seconds(1.5);
    lock.ChangeText(false);
    EXPECT_EQ(text.text(), "always");
    Seconds(1.5);
    EXPECT_TRUE(lockObject.activeSelf()) << "shown for its delay after the second switch";
    Seconds(1);
    EXPECT_FALSE(lockObject.activeSelf());
}

// A load that fails, or is overtaken by a newer one, must not leave pieces of an object in the
// scene.
TEST_F(ObjectLayerTest, FailedAndSupersededLoadsLeaveNoObject) {
    std::vector<std::string> failures;
    editor->onLoadFailed = [&](const std::string& why) { failures.push_back(why); };
    // This id has no folder in the store, so the load ends through the failure callback: once,
    // with no layer begun.
    Load(777);  // not stored
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_FALSE(editor->loading());
    EXPECT_FALSE(editor->CurrentLayer());

    StoreObject();
    // The first load is started without waiting, so the second begins while it is still under way.
    editor->LoadModel(kObjectId);
    Load(kObjectId);  // the first completion is superseded and destroyed
    // These frames give the overtaken load time to finish and be cleared away before the objects
    // are counted.
    Frames(2);
    int pivots = 0;
    // Pivots are recognised by the start of their name, as the rest of it can differ. The reverse
    // search limited to position 0 is a plain prefix test.
    for (GameObject* o : GameObject::AllObjects())
        if (o->name().rfind("defaultAnimationPivot-", 0) == 0) ++pivots;
    EXPECT_EQ(pivots, 1);
    // Removing the editor's objects must take the last pivot too, which is visible after a frame.
    editor->DestroyLayerObjects();
    Frames(1);
    for (GameObject* o : GameObject::AllObjects()) EXPECT_NE(o->name().rfind("defaultAnimationPivot-", 0), 0u);
}

// This is a pure mapping from stage to action, so it needs neither the scene nor the fixture.
TEST(ObjectLayerStages, NextFollowsTheStage) {
    using MaskBuilder::NextAction;
    using MaskBuilder::ObjectStage;
    // A choice reopened from the summary has its own stage: it stores just that choice, while the
    // stages of the first pass lead on to the next question. With no stage, Next does nothing.
    const std::pair<ObjectStage, NextAction> table[] = {
        {ObjectStage::Placing, NextAction::ShowAnimations}, {ObjectStage::Animation, NextAction::AskGesture},
        {ObjectStage::Gesture, NextAction::StoreGesture},    {ObjectStage::StartAgain, NextAction::StoreStart},
        {ObjectStage::ResultAgain, NextAction::StoreResult}, {ObjectStage::GestureAgain, NextAction::StoreGesture},
        {ObjectStage::PlacingAgain, NextAction::ShowSummary}, {ObjectStage::None, NextAction::Nothing}};
    for (auto [stage, action] : table) EXPECT_EQ(MaskBuilder::NextActionAt(stage), action) << static_cast<int>(stage);
}

// One document placed by the builder and worn by the face-mask engine on an unturned face: each
// object and its mirrored copy at the same head-space place, facing the same way.
TEST_F(ObjectLayerTest, BuilderAndWornMaskAgree) {
    // The worn objects are put on the layer with this name, so the name must be registered before
    // the mask is set up.
    LayerMask::SetLayerName(11, "ARObject");
    Place();
    // The turn differs on all three axes, so an error in mirroring any one of them shows in the
    // comparison.
    editor->currentPivot->transform().SetLocalRotation(Quaternion::Euler(20, 35, -10));
    editor->MirrorLayer();
    editor->SaveLayer();
    // A second layer on the left ear's extra anchor.
    Load();
    ASSERT_TRUE(editor->RaycastForSurface(ScreenOf(Anchor(kCheek).transform().position())));
    // The tap brings the object onto the cheek first; it is then moved to 0.01 above the ear
    // anchor, and the check below reattaches it there.
    editor->defaultAnimationPivot->transform().SetPosition(Anchor(100001).transform().position() + Vector3{0, 0.01f, 0});
    editor->CheckNearestAnchorPointAndReattach(true);
    ASSERT_EQ(editor->lastAnchorID, 100001);
    editor->MirrorLayer();
    editor->SaveLayer();
    Frames(1);

    // A pose is kept as a position and three unit directions. That can describe a mirrored object,
    // which a rotation alone cannot.
    struct Pose {
        Vector3 position, x, y, z;
    };
    // The axes are sent through the full transform, scale included, so a negative x scale turns
    // the x direction round. Normalising then removes the size, leaving direction alone to be
    // compared.
    auto pose = [](const Transform& space, const Transform& t) {
        return Pose{space.InverseTransformPoint(t.position()),
                    space.InverseTransformDirection(t.TransformVector({1, 0, 0})).normalized(),
                    space.InverseTransformDirection(t.TransformVector({0, 1, 0})).normalized(),
                    space.InverseTransformDirection(t.TransformVector({0, 0, 1})).normalized()};
    };
    // Each layer adds its object and then its mirrored copy, so two layers give four poses. The
    // worn side is gathered in the same order, which lets them be compared by index.
    std::vector<Pose> built;
    for (const auto& layer : document->GetLayers())
        for (auto* obj : {layer->layerObject_obj.get(), layer->layerObject_obj_mirrored.get()}) {
            ASSERT_NE(obj, nullptr);
            built.push_back(pose(head->transform(), obj->transform()));
        }

    auto& preview = AssetStore::Create<Texture2D>(4, 4);
    std::string error;
    // The document goes out to disk and is read back as text, so the comparison also covers what
    // the saved file keeps.
    ASSERT_TRUE(MaskData::SaveLocalMask(document->currMaskData(), preview, &error)) << error;
    auto text = files::ReadTextFile(MaskData::GetCurrentLocalMaskFolderPath(false) / "maskData.json");
    ASSERT_TRUE(text);
    auto doc = json::FromJson<newMaskData>(*text, &error);
    ASSERT_TRUE(doc) << error;

    auto& worn = GameObject::Instantiate(FaceTracker::CreateFaceMaskTemplate("UserMask", FaceTracker::MaskLook::UserLayers));
    worn.SetActive(true);
    auto* mask = worn.GetComponent<FaceTracker::FaceMaskController>();
    bool done = false, ok = false;
    // Setup runs as a coroutine over several frames and reports through the callback, which writes
    // to locals of this test. The loop below therefore waits for it before going on.
    mask->StartRoutine(mask->SetupNewMask(*doc, std::nullopt, [&](bool success, const std::string& why) {
        done = true;
        ok = success;
        error = why;
    }));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!done && std::chrono::steady_clock::now() < deadline) {
        Frames(1);
        std::this_thread::yield();
    }
    ASSERT_TRUE(ok) << error;
    ASSERT_TRUE(mask->vHead) << "the worn mask shifts its extra anchors by its occluder too";
    // The tracked face is replaced by the model's own vertices, which gives an unturned face at
    // rest, the same shape the builder placed its anchors on.
    mask->Vertices.clear();
    for (const auto& v : platform::facemodel::Model().vertices) mask->Vertices.push_back({v.x, v.y, v.z});
    // A mesh is made only when the renderer has none; either way it receives the same vertices as
    // the list above.
    if (!mask->faceSMR->sharedMesh) mask->faceSMR->sharedMesh = &AssetStore::Create<Mesh>("WornFace");
    mask->faceSMR->sharedMesh->SetVertices(mask->Vertices);
    // The anchors are placed from the vertices, so this must come after they have been filled in.
    mask->PlaceAnchorPoints();

    std::vector<Pose> wornPoses;
    for (const auto& layer : mask->md.layers)
        for (auto* obj : {layer.layerObject_obj.get(), layer.layerObject_obj_mirrored.get()}) {
            ASSERT_NE(obj, nullptr);
            wornPoses.push_back(pose(worn.transform(), obj->transform()));
        }
    ASSERT_EQ(wornPoses.size(), built.size());
    for (size_t i = 0; i < built.size(); ++i) {
        // Positions may differ by less than 0.001, and each axis by less than 1 degree, whose
        // cosine is about 0.99985.
        EXPECT_LT((built[i].position - wornPoses[i].position).magnitude(), 0.001f) << i;
        for (auto axis : {&Pose::x, &Pose::y, &Pose::z})
            EXPECT_GT(Vector3::Dot(built[i].*axis, wornPoses[i].*axis), std::cos(1.0f * 3.14159265f / 180)) << i;
    }
    for (const auto& layer : mask->md.layers)
        EXPECT_EQ(layer.layerObject_obj->layer, 11) << "worn objects on ARObject";
}

// The summary's preview: the start phase, then every 3 s the gesture on the head with the result
// animation. With trigger once the result plays once per run; a new run plays it again. Without a
// gesture nothing counts down and the result never plays.
TEST_F(ObjectLayerTest, FinalPanelPreviewLoopsTheGestureAndTheResult) {
    Place();
    auto& panelObject = CreateUIObject("FinalPanel");
    auto& panel = panelObject.AddComponent<MaskBuilder::FinalPanelController>();
    panel.maskObjectLC = editor;
    // The loop goes over pointers to the panel's fields, so each of the three gets a block of its
    // own.
    for (auto* slot : {&panel.startState, &panel.gestureBlock, &panel.endState})
        *slot = &CreateUIObject("Block", &panelObject.transform()).AddComponent<MaskBuilder::FinalBlockController>();
    auto& ring = CreateUIObject("Ring", &panel.gestureBlock->transform()).AddComponent<Image>();
    panel.gestureBlock->outer = &ring;
    for (auto* slot : {&panel.beforeDirection, &panel.afterDirection}) {
        auto& arrows = CreateUIObject("Arrows", &panelObject.transform());
        auto& direction = arrows.AddComponent<MaskBuilder::FimalStageDirection>();
        direction.oneDirection = &CreateUIObject("One", &arrows.transform()).AddComponent<Image>();
        direction.twoDirections = &CreateUIObject("Two", &arrows.transform());
        direction.forwardArrow = &CreateUIObject("Forward", &direction.twoDirections->transform()).AddComponent<Image>();
        direction.backwardArrow = &CreateUIObject("Backward", &direction.twoDirections->transform()).AddComponent<Image>();
        *slot = &direction;
    }
    // An arrow: the single one shown (else the pair), which of the pair is lit, the single one lit.
    struct Arrow {
        bool oneShown;
        bool forward, backward;
        bool operator==(const Arrow&) const = default;
    };
    auto lit = [](const MaskBuilder::FimalStageDirection& d, const Ref<Image>& i) { return i->color == d.activeColor; };
    // The colours of the pair are read even while it is hidden, so the expected values below
    // include them when the single arrow is shown.
    auto arrow = [&](const MaskBuilder::FimalStageDirection& d) {
        return Arrow{d.oneDirection->gameObject().activeSelf() && !d.twoDirections->activeSelf(), lit(d, d.forwardArrow),
                     lit(d, d.backwardArrow)};
    };
    auto expectArrows = [&](Arrow before, Arrow after, const char* when) {
        EXPECT_TRUE(arrow(*panel.beforeDirection) == before) << when;
        EXPECT_TRUE(arrow(*panel.afterDirection) == after) << when;
    };
    auto* pivot = editor->defaultAnimationPivot->GetComponent<Animation>();
    ASSERT_NE(pivot, nullptr);
    // Fills in the editor's choices first, then lets the panel read them and restart. The other
    // order would show the previous round's choices.
    auto run = [&](int gesture, bool once) {
        editor->startAnimData = LayerObjectAnimation{true, false, maskObjectsLayerController::kStaticAnimation};
        editor->resultAnimData = LayerObjectAnimation{true, false, "Spin"};  // one turn in 2 s
        editor->SetLastFG(gesture);
        editor->triggerOnce = once;
        panel.SetState();
        panel.ResetPreview();
    };
    // Both settings go through the same timeline, and the expectations that differ are written in
    // terms of the setting.
    for (bool once : {false, true}) {
        run(2, once);
        panel.ToggleValueChanged(once);
        // Trigger once: one arrow each, left unlit as the loop runs; else a pair lit the loop's way.
        expectArrows({once, false, true}, {once, false, false}, "switched");
        EXPECT_FALSE(lit(*panel.afterDirection, panel.afterDirection->oneDirection));
        EXPECT_TRUE(panel.startState->highlighted());
        EXPECT_TRUE(panel.gestureBlock->counting());
        EXPECT_FALSE(anchors->mainFaceAnim->GetTrigger("openMouth"));
        Seconds(1.5);
        // Half of the 3 s countdown has passed, so about half of the ring is left.
        EXPECT_NEAR(ring.fillAmount(), 0.5f, 0.05f) << "the ring empties over the countdown";
        Seconds(2);  // 3.5 s: the gesture's phase
        EXPECT_FALSE(panel.PreviewStateOnStart);
        EXPECT_TRUE(panel.endState->highlighted());
        EXPECT_FALSE(panel.startState->highlighted());
        EXPECT_TRUE(anchors->mainFaceAnim->GetTrigger("openMouth"));
        EXPECT_TRUE(pivot->IsPlaying("Spin"));
        expectArrows({once, false, false}, {once, false, true}, "the gesture's phase");
        EXPECT_FALSE(lit(*panel.beforeDirection, panel.beforeDirection->oneDirection));
        // The result began at 3 s and one turn takes 2 s, so a result played once has ended by
        // now.
        Seconds(3);  // 6.5 s: back at the start
        EXPECT_TRUE(panel.PreviewStateOnStart);
        EXPECT_TRUE(anchors->mainFaceAnim->GetTrigger("reset"));
        EXPECT_EQ(panel.startState->highlighted(), !once) << "trigger once keeps the blocks";
        if (once)
            expectArrows({true, false, false}, {true, false, true}, "trigger once keeps the arrows");
        else
            expectArrows({false, true, false}, {false, false, false}, "back at the start");
        Seconds(3.1);  // 9.6 s: the gesture again
        // The second gesture phase began at 9 s. The result plays again there unless it was
        // already used up by trigger once.
        EXPECT_EQ(pivot->IsPlaying("Spin"), !once) << once;
    }
    // The last round ran with trigger once, so this shows that a reset also forgets that the
    // result has been played.
    panel.ResetPreview();
    Seconds(3.5);
    EXPECT_TRUE(pivot->IsPlaying("Spin")) << "a new run plays it again";

    run(0, false);
    EXPECT_FALSE(panel.gestureBlock->counting());
    // Seven seconds would cover two phase changes if anything were counting, so being still at the
    // start means that none took place.
    Seconds(7);
    EXPECT_TRUE(panel.PreviewStateOnStart);
    EXPECT_FALSE(pivot->IsPlaying("Spin"));
    // Hidden, the countdown stops.
    run(2, false);
    panelObject.SetActive(false);
    EXPECT_FALSE(panel.gestureBlock->counting());
}

// A chosen gesture puts the face at rest at once and shows after 0.4 s; a second choice within
// that time shows alone.
TEST_F(ObjectLayerTest, GesturePreviewShowsTheLastChoiceAfterItsDelay) {
    auto& wizard = GameObject::Create("Wizard").AddComponent<MaskBuilder::objectLayerWizard>();
    wizard.editor = editor;
    // The face begins with an open mouth, so the reset made by the first choice can be seen.
    anchors->ActivatePreviewSate(2);
    wizard.PickGesture(3);  // smile
    EXPECT_TRUE(anchors->mainFaceAnim->GetTrigger("reset"));
    EXPECT_FALSE(anchors->mainFaceAnim->GetTrigger("openMouth"));
    Seconds(0.2);
    wizard.PickGesture(4);  // wink
    // It is now 0.5 s since the first choice, past its delay of 0.4 s, but only 0.3 s since the
    // second. Neither expression may show yet. Another 0.15 s makes 0.45 s, and the wink appears.
    Seconds(0.3);
    EXPECT_FALSE(anchors->mainFaceAnim->GetTrigger("smile")) << "the first choice was replaced";
    EXPECT_FALSE(anchors->mainFaceAnim->GetTrigger("wink"));
    Seconds(0.15);
    EXPECT_TRUE(anchors->mainFaceAnim->GetTrigger("wink"));
    EXPECT_FALSE(anchors->mainFaceAnim->GetTrigger("smile"));
    EXPECT_EQ(wizard.selectedGesture, 4);
}

// Back leaves the animation list for adjusting, only from there. The summary's blocks open their
// choice again: Next without another choice keeps the layer's (though the summary's preview played
// the result last); another row or gesture replaces it, and the record follows on the summary.
TEST_F(ObjectLayerTest, BackAndTheSummaryBlocksPickChoicesAgain) {
    Place();
    auto& wizard = GameObject::Create("Wizard").AddComponent<MaskBuilder::objectLayerWizard>();
    wizard.editor = editor;
    auto panel = [](const char* name) -> GameObject& {
        auto& go = CreateUIObject(name);
        go.SetActive(false);
        return go;
    };
    auto button = [](const char* name) -> Button& { return CreateUIObject(name).AddComponent<Button>(); };
    wizard.finalPanel = &panel("FinalPanel");
    wizard.animationPanel = &panel("AnimationPanel");
    wizard.gesturePanel = &panel("GesturePanel");
    wizard.gestureQuestion = &panel("GestureQuestion");
    wizard.animationRows = &CreateUIObject("Rows", &wizard.animationPanel->transform());
    wizard.nextButton = &button("Next");
    wizard.saveButton = &button("Save");
    wizard.exitButton = &button("Exit");
    wizard.backButton = &button("Back");
    auto shown = [](const Ref<Button>& b) { return b->gameObject().activeSelf(); };
    wizard.startBlockButton = &button("Start");
    wizard.gestureBlockButton = &button("Gesture");
    wizard.resultBlockButton = &button("Result");
    std::map<std::string, std::pair<Button*, Button*>> rows;  // select, loop
    // The factory keeps each row's buttons by animation name so the test can click them later. A
    // row that cannot loop has a null loop button.
    wizard.makeAnimationRow = [&rows](GameObject& parent, const std::string& name, int, bool loopable) {
        auto& select = CreateUIObject(name.c_str(), &parent.transform()).AddComponent<Button>();
        Button* loop = loopable ? &CreateUIObject("Loop", &select.transform()).AddComponent<Button>() : nullptr;
        rows[name] = {&select, loop};
        return std::pair{&select, loop};
    };
    auto& panelObject = *wizard.finalPanel;
    auto& preview = panelObject.AddComponent<MaskBuilder::FinalPanelController>();
    preview.maskObjectLC = editor;
    preview.gestureBlock = &CreateUIObject("Block", &panelObject.transform()).AddComponent<MaskBuilder::FinalBlockController>();
    wizard.finalPreview = &preview;
    // A frame runs once everything is assigned, so the wizard has started before the first click.
    Frames(1);

    // The stage is set by hand, which skips the loading and placing screens.
    wizard.stage = MaskBuilder::ObjectStage::Placing;
    wizard.NextBtn();
    EXPECT_TRUE(shown(wizard.backButton));
    EXPECT_FALSE(shown(wizard.exitButton));
    // The object must not be dragged while the list is open; going back lifts the block again.
    EXPECT_TRUE(editor->MovementBlocked);
    wizard.backButton->onClick.Raise();
    EXPECT_EQ(wizard.stage, MaskBuilder::ObjectStage::Placing);
    EXPECT_FALSE(wizard.animationPanel->activeSelf());
    EXPECT_FALSE(editor->MovementBlocked);
    EXPECT_TRUE(shown(wizard.exitButton));
    EXPECT_FALSE(shown(wizard.backButton));

    // Still at the start, Spin in a loop once the mouth opens.
    wizard.NextBtn();
    // Clicking the loop button chooses Spin and makes it loop in one step. The start is left alone
    // and stays the static model.
    rows.at("Spin").second->onClick.Raise();
    wizard.NextBtn();
    wizard.AnswerGesture(true);
    EXPECT_FALSE(shown(wizard.backButton));
    // The button is hidden at this stage, so its handler is called directly to show that the stage
    // itself is checked.
    wizard.BackButtonHandler();
    EXPECT_EQ(wizard.stage, MaskBuilder::ObjectStage::Gesture) << "back acts only on the animation list";
    wizard.PickGesture(2);
    wizard.NextBtn();
    ASSERT_TRUE(wizard.finalPanel->activeSelf());
    Seconds(3.5);  // the preview plays the result
    // Spin is now the last animation played. If Next stored that one, the first case below would
    // wrongly turn the start into Spin.
    ASSERT_EQ(editor->lastName, "Spin");

    using Anim = LayerObjectAnimation;
    // Puts an animation into one short string, such as "built-in looped Spin", so a failure is
    // easy to read. An animation that was never chosen gives an empty string.
    auto text = [](const Anim& a) { return std::string(a.isDefault ? "built-in " : "") + (a.loop ? "looped " : "") + a.name; };
    const Anim still{true, false, maskObjectsLayerController::kStaticAnimation}, spin{true, true, "Spin"},
        bounce{true, false, "Bounce"};
    struct Case {
        const char* block;
        const char* row;  // picked on the list, or none
        int gesture;      // picked on the list, or 0
        Anim first, second;
        int facialExpression;
    };
    // The cases build on each other: gesture 3 from the fourth stays for the last two, and Bounce
    // as the start stays for the last. Choosing Spin again by its row keeps the loop set earlier.
    const Case cases[] = {
        {"Start", nullptr, 0, still, spin, 2},  {"Result", nullptr, 0, still, spin, 2},
        {"Gesture", nullptr, 0, still, spin, 2}, {"Gesture", nullptr, 3, still, spin, 3},
        {"Start", "Bounce", 0, bounce, spin, 3}, {"Result", "Spin", 0, bounce, spin, 3},  // its loop kept
    };
    for (const Case& c : cases) {
        const std::string block = c.block;
        (block == "Start" ? wizard.startBlockButton : block == "Result" ? wizard.resultBlockButton : wizard.gestureBlockButton)
            ->onClick.Raise();
        const bool gesture = block == "Gesture";
        EXPECT_FALSE(wizard.finalPanel->activeSelf()) << block;
        EXPECT_EQ(wizard.animationPanel->activeSelf(), !gesture) << block;
        EXPECT_EQ(wizard.gesturePanel->activeSelf(), gesture) << block;
        // A reopened choice already has a value, so Next can be pressed at once without picking
        // anything.
        EXPECT_TRUE(wizard.nextButton->gameObject().activeSelf() && wizard.nextButton->interactable()) << block;
        EXPECT_FALSE(wizard.saveButton->gameObject().activeSelf()) << block;
        EXPECT_FALSE(shown(wizard.exitButton) || shown(wizard.backButton)) << block << ": only Next leaves";
        EXPECT_EQ(wizard.stage, block == "Start"    ? MaskBuilder::ObjectStage::StartAgain
                                : block == "Result" ? MaskBuilder::ObjectStage::ResultAgain
                                                    : MaskBuilder::ObjectStage::GestureAgain);
        // This is the row's select button and not its loop button, so whether the animation loops
        // is not touched.
        if (c.row) rows.at(c.row).first->onClick.Raise();
        if (c.gesture) wizard.PickGesture(c.gesture);
        wizard.NextBtn();
        ASSERT_TRUE(wizard.finalPanel->activeSelf()) << block;
        auto layer = editor->CurrentLayer();
        ASSERT_TRUE(layer);
        EXPECT_EQ(text(layer->firstAnim), text(c.first)) << block << " " << (c.row ? c.row : "-");
        EXPECT_EQ(text(layer->secondAnim), text(c.second)) << block << " " << (c.row ? c.row : "-");
        EXPECT_EQ(layer->facialExpression, c.facialExpression) << block;
        // The wait lets the preview play the result again, so every case starts with the result as
        // the last animation played.
        Seconds(3.5);
    }

    // A layer without a result keeps none.
    editor->SetDefaultResult();
    wizard.ShowFinalPanel();
    // The block is opened and left without a choice. That must not turn the missing result into
    // whatever was last played.
    wizard.resultBlockButton->onClick.Raise();
    wizard.NextBtn();
    EXPECT_EQ(text(editor->CurrentLayer()->secondAnim), "");
    EXPECT_FALSE(editor->resultAnimData);
}

}  // namespace
