/*
 * Plays a scenario as one coroutine: it waits for the start scene, then takes the steps in order
 * and acts on each by its verb, through the interface driver, the application's controllers or the
 * input layer. After acting it usually lets frames pass, so the application can react before the
 * next step looks at the result. Outcomes that take time are polled once a frame under a WaitBound
 * that counts both real and application time. A step that cannot be done goes through Fail, which
 * logs and marks the run failed; the branch then leaves the loop, except for interface checks,
 * which let the run go on. The finished mark is set in either case, so success needs both marks
 * read.
 */
#include "app/scenario/scenario_runner.h"
#include "app/scenario/scenario_android.h"
#include "app/scenario/interface_check.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <string>

#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/gui/touch_screen_keyboard.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/data/file_listing.h"
#include "engine/data/files.h"
#include "engine/gfx/camera.h"
#include "engine/math/quaternion.h"
#include "engine/physics/layer_mask.h"
#include "engine/gfx/image_codec.h"
#include "engine/gfx/render_texture.h"
#include "engine/gfx/texture2d.h"
#include "engine/core/asset.h"
#include "engine/gui/canvas.h"
#include "engine/gui/overlay_capture.h"
#include "engine/gui/rect_transform.h"
#include "engine/gui/scroll_rect.h"
#include "engine/gui/ui_driver.h"
#include "engine/net/web_activity.h"
#include "facetracking/masks/mask_slots.h"
#include "avatars/body/avatar_body.h"
#include "avatars/compose/avatar_composer.h"
#include "avatars/playback/avatar_controller.h"
#include "backend/records/content_records.h"
#include "engine/anim/animation.h"
#include "backend/store/object3d_loading_tool.h"
#include "capture/editor/postprocess_controller.h"
#include "capture/gif/pro_gif_conroller.h"
#include "platform/cropper/image_cropper.h"
#include "facetracking/tracker/tracker_basic.h"
#include "hub/complex_recording_controller.h"
#include "shell/links/firebase_services_controll.h"
#include "shell/modes/mode_controller.h"
#include "shell/side_panel/side_panel_controller.h"
#include "maskbuilder/head/draw_view_changer.h"
#include "maskbuilder/head/surface_point.h"
#include "shell/sharing/sharing_page_controller.h"

namespace app {
namespace {
// Now plus `seconds`, saturating at the clock's end instead of wrapping into the past.
std::chrono::steady_clock::time_point RealDeadline(double seconds) {
    using Clock = std::chrono::steady_clock;
    // Read once, so that the room left and the returned deadline are counted from the same
    // instant.
    const auto now = Clock::now();
    const double room = std::chrono::duration<double>(Clock::time_point::max() - now).count();
    // Written as a negated test so that NaN lands here too, along with zero and negative lengths:
    // the deadline is then already reached.
    if (!(seconds > 0)) return now;
    // Must come before the cast below, since converting a double too large for the clock's integer
    // count is undefined. With a 64-bit nanosecond clock the limit is some 292 years, so 1e12
    // seconds takes this way and 30 does not.
    if (seconds >= room - 1) return Clock::time_point::max();  // the second covers the rounding of `room`
    return now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

// A wait's bound: over once `seconds` have passed both in real time (for work beside the frame loop)
// and on the application's clock (for its own delays). A frame that is slow with the application's
// own work (a photo rendered at full size) uses up real time, never the application's time.
class WaitBound {
public:
    // Both deadlines are fixed here, so a bound is made right before its wait begins; anything
    // done between the two uses up its time.
    explicit WaitBound(double seconds)
        : real_(RealDeadline(seconds)), app_(engine::Time::unscaledTime() + std::max(seconds, 0.0)) {}
    // Both clocks must have run out. With a bound of 30 s, 40 s of real time and 12 s on the
    // application's clock is not over yet, nor is the reverse.
    bool over() const { return std::chrono::steady_clock::now() >= real_ && engine::Time::unscaledTime() >= app_; }

private:
    std::chrono::steady_clock::time_point real_;
    double app_;
};

// Where an object sits in the scroll view holding it: the view's screen rectangle, the object's
// centre from the view's middle, and the directions the view scrolls in.
struct ScrollPlace {
    engine::Rect view;
    engine::Vector2 offset;
    // Copied from the scroll view; scroll-to drags only along a direction that is true here.
    bool horizontal = false, vertical = false;
};

// The screen centre of the shown interface object at path.
std::optional<engine::Vector2> ScreenCentreOf(const std::string& path) {
    // Looked up again at each call instead of being kept by the caller, because the object can
    // appear, hide or be destroyed between two frames. Missing, hidden, and without a
    // RectTransform all give the same empty result.
    engine::GameObject* item = engine::UiDriver::Find(path);
    auto* rect = item && item->activeInHierarchy() ? engine::AsRectTransform(item->transform()) : nullptr;
    if (!rect) return std::nullopt;
    return rect->ScreenRect().center();
}

// The far edges are outside: on a screen 1080 wide, x = 0 is on it and x = 1080 is not.
bool OnScreen(engine::Vector2 p) {
    return p.x >= 0 && p.y >= 0 && p.x < static_cast<float>(engine::Screen::width()) &&
           p.y < static_cast<float>(engine::Screen::height());
}

// An object's world pose, and whether two are the same within what a resting object's
// recomputation moves it (a turn of a degree a frame is outside it).
struct WorldPose {
    // The world values, not the local ones, so movement or scaling of a parent counts as movement
    // of the object.
    engine::Vector3 position, scale;
    engine::Quaternion rotation;
};

WorldPose PoseOf(const engine::Transform& t) { return {t.position(), t.lossyScale(), t.rotation()}; }

bool SamePose(const WorldPose& a, const WorldPose& b) {
    // The scale is held to the same small number as the position. Callers compare neighbouring
    // frames, so a turn of 0.5 degrees in one frame is movement, while a drift below these limits
    // per frame passes as rest.
    constexpr float kMetres = 1e-5f, kDegrees = 0.1f;
    return engine::Vector3::Distance(a.position, b.position) <= kMetres &&
           engine::Vector3::Distance(a.scale, b.scale) <= kMetres &&
           engine::Quaternion::Angle(a.rotation, b.rotation) <= kDegrees;
}

// How long a tap waits for its widget to come onto the screen.
constexpr double kSettleSeconds = 10;

// Measures the layout as it stands at the call, so the result goes stale once a frame moves the
// view. The error is written only when the result is empty.
std::optional<ScrollPlace> ScrollPlaceOf(const std::string& path, std::string* error) {
    engine::GameObject* item = engine::UiDriver::Find(path);
    auto* itemRect = item && item->activeInHierarchy() ? engine::AsRectTransform(item->transform()) : nullptr;
    if (!itemRect) {
        *error = "no shown interface object '" + path + "'";
        return std::nullopt;
    }
    // Starts at the parent, so an object that is itself a scroll view is measured in the one
    // around it. With nested views the innermost wins.
    for (engine::Transform* t = item->transform().parent(); t; t = t->parent()) {
        auto* scroll = t->gameObject().GetComponent<engine::ScrollRect>();
        if (!scroll) continue;
        // A scroll view with no viewport set clips by its own rectangle, so that one is measured
        // instead.
        engine::RectTransform* view = scroll->viewport ? scroll->viewport.get() : engine::AsRectTransform(*t);
        if (!view) break;
        ScrollPlace place{view->ScreenRect(), {}, scroll->horizontal, scroll->vertical};
        // Centre minus centre: a view centred at x = 500 and an object centred at x = 800 give
        // 300, and the content has to move by -300 to bring the object to the middle.
        place.offset = itemRect->ScreenRect().center() - place.view.center();
        return place;
    }
    *error = "'" + path + "' is in no scroll view";
    return std::nullopt;
}
}  // namespace

// The whole scenario is one routine, so steps never overlap: a step's co_await holds back the
// steps behind it.
void ScenarioRunner::Start() { StartRoutine(Play()); }

// Only records the failure. Stopping the run is up to the caller, which breaks out of the step
// loop after this call; check-interface leaves the break out on purpose.
void ScenarioRunner::Fail(const ScenarioStep& step, const std::string& why) {
    engine::Log::Error("scenario line " + std::to_string(step.line) + ": " + why);
    failed_ = true;
}

// True means that a tracker was found and the request passed on, not that a picture has arrived; a
// scenario waits for that with a step of its own.
bool ScenarioRunner::OpenCamera(bool front) {
    auto* tracker = engine::GameObject::FindObjectOfType<FaceTracker::TrackerBasic>(true);
    if (!tracker) return false;
    // Done ahead of the choice below because both ways of opening the camera need it.
    tracker->EnableMasks(true);
    // The mode hub switches the camera (without AR, so the face tracker serves it).
    if (ModeController::Instance) {
        ModeController::Instance->OpenRecordingPanel(front, false, false, true);
        return true;
    }
    // Reached only without a mode hub: the tracker is then started directly and turned to the
    // wanted side.
    tracker->EnableCamera();
    tracker->ChangeCamera(front);
    return true;
}

// False covers a missing template holder, an unknown name and a template that gave no masks; the
// caller reports all three with one message.
bool ScenarioRunner::PutMask(const std::string& name) {
    engine::GameObject* templates = engine::GameObject::Find("FaceMaskTemplates");
    engine::Transform* found = templates ? templates->transform().Find(name) : nullptr;
    if (!found) return false;
    engine::GameObject* parent = engine::GameObject::Find("FaceMasks");
    // The holder for the new masks is optional: without a "FaceMasks" object a null parent is
    // passed on.
    auto masks = FaceTracker::SpawnMaskOnAllSlots(found->gameObject(), parent ? &parent->transform() : nullptr);
    return !masks.empty();
}

// Logs the progress text when it changes. The caller keeps `last` between calls, so polling this
// once a frame gives one line per text, not one per frame.
void ScenarioRunner::LogGifStatus(const ProGifConroller& gif, std::string& last) {
    const engine::Text* text = gif.progressText.get();
    // A hidden text counts as empty, since its old words may still be in it.
    std::string now = text && text->gameObject().activeInHierarchy() ? text->text() : "";
    if (now != last && !now.empty()) engine::Log::Info("gif status: " + now);
    // Updated for an empty text too, so the same words are logged again if the text was hidden in
    // between.
    last = now;
}

// Goes from texture coordinates to a point on the head's surface, then through the camera to its
// viewport, then to screen pixels. Each way out with an empty result has set `error`, which the
// callers rely on to tell these failures from a refused touch.
std::optional<engine::Vector2> ScenarioRunner::HeadScreenPoint(engine::Vector2 uv, std::string* error) {
    auto* head = engine::GameObject::FindObjectOfType<MaskBuilder::DrawViewChanger>();
    engine::MeshCollider* collider = head ? head->GetCollider() : nullptr;
    if (!collider) {
        *error = "no mask builder head";
        return std::nullopt;
    }
    engine::Camera* camera = nullptr;
    // There is no break, so the last camera of that name is taken if there are several.
    for (auto* c : engine::GameObject::FindObjectsOfType<engine::Camera>())
        if (c->gameObject().name() == "MaskBuilderCamera") camera = c;
    if (!camera) {
        *error = "no MaskBuilderCamera";
        return std::nullopt;
    }
    auto world = MaskBuilder::SurfacePointAt(*collider, uv);
    if (!world) {
        *error = "texture coordinates " + std::to_string(uv.x) + " " + std::to_string(uv.y) + " are off the head";
        return std::nullopt;
    }
    // The camera's picture covers the screen whatever the size of its target.
    const engine::Vector3 v = camera->WorldToViewportPoint(*world);
    // A point behind the camera can still project to x and y between 0 and 1, so the depth has to
    // be tested as well.
    if (!(v.z > 0) || v.x < 0 || v.x > 1 || v.y < 0 || v.y > 1) {
        *error = "the head point at " + std::to_string(uv.x) + " " + std::to_string(uv.y) + " is off the screen";
        return std::nullopt;
    }
    // Viewport fractions become pixels: 0.25 and 0.5 on a screen of 1080 by 1920 give 270 and 960.
    return engine::Vector2{v.x * static_cast<float>(engine::Screen::width()), v.y * static_cast<float>(engine::Screen::height())};
}

bool ScenarioRunner::Screenshot(const std::string& argument, bool withInterface, std::string* error) {
    // Split at the first space only, so the file's path may contain spaces and the camera's name
    // may not.
    size_t space = argument.find(' ');
    std::string cameraName = argument.substr(0, space);
    std::filesystem::path file = argument.substr(space + 1);
    engine::Camera* camera = nullptr;
    for (auto* c : engine::GameObject::FindObjectsOfType<engine::Camera>())
        if (c->gameObject().name() == cameraName) camera = c;
    if (!camera) {
        *error = "no camera '" + cameraName + "'";
        return false;
    }
    std::vector<uint8_t> png;
    // A camera that draws only on demand (the editor's) is drawn for the shot.
    engine::RenderTexture* drawn = nullptr;
    // A camera with a target of its own is not drawn again: its target is encoded with what it
    // holds now, which is why the screenshot step waits for the end of the frame first.
    if (!camera->targetTexture) {
        drawn = engine::RenderTexture::GetTemporary(engine::Screen::width(), engine::Screen::height(), 24);
        if (drawn) {
            camera->targetTexture = engine::Ref<engine::RenderTexture>(*drawn);
            camera->Render();
            // Detached at once, so the camera goes back to drawing where it did and never holds
            // the temporary target after its release.
            camera->targetTexture.reset();
        }
    }
    // Null if no temporary target could be had; nothing is encoded then, and the empty `png` below
    // turns into the error.
    const engine::Texture* picture = drawn ? static_cast<const engine::Texture*>(drawn) : camera->targetTexture.get();
    if (picture && withInterface) {
        // The interface is drawn onto a copy, so that a camera's own target, which the application
        // may go on using, stays without it.
        auto& shot = engine::AssetStore::Create<engine::Texture2D>(picture->width(), picture->height());
        shot.SetPixels(picture->GetPixels());
        std::vector<engine::OverlayQuad> quads;
        engine::CollectScreenOverlayQuads(quads);
        // Quads are placed in screen pixels and scaled to the picture's: a picture 540 wide of a
        // screen 1080 wide gives a factor of 0.5.
        engine::DrawOverlayQuads(quads, shot, static_cast<float>(picture->width()) / engine::Screen::width(),
                                 static_cast<float>(picture->height()) / engine::Screen::height());
        png = engine::EncodeToPNG(shot);
        engine::Object::DestroyImmediate(&shot);
    } else if (picture) {
        png = engine::EncodeToPNG(*picture);
    }
    // Only after the encoding, because `picture` may point at this very target.
    if (drawn) engine::RenderTexture::ReleaseTemporary(drawn);
    if (png.empty()) {
        *error = "cannot encode the picture of '" + cameraName + "'";
        return false;
    }
    // A bare file name has no parent folder, so there is nothing to create.
    if (file.has_parent_path() && !engine::files::CreateFolders(file.parent_path(), error)) return false;
    if (!engine::files::WriteFileAtomic(file, png, error)) return false;
    // Listed only once the file is written, so an entry always stands for a shot that was saved.
    screenshots_.push_back(file);
    engine::Log::Info("screenshot of " + cameraName + ": " + file.string());
    return true;
}

// Saves a picture of the screen for people to look at and then runs the interface check. The check
// alone decides the result: a shot that fails is a warning and the check still runs.
bool ScenarioRunner::CheckShownInterface(const std::string& name, std::string* error) {
    // The editor's picture is drawn by the editor's camera; every other screen by the objects camera.
    auto* editor = engine::GameObject::FindObjectOfType<PostprocessController>();
    const bool editing = editor && editor->postprocessPanel && editor->postprocessPanel->activeInHierarchy();
    const std::string camera = editing ? "PostprocessCamera" : "ObjectsCamera";
    const std::filesystem::path file = runFolder / "interface" / (name + ".png");
    // Kept apart from `error`, which on failure carries the number of faults and nothing about the
    // picture.
    std::string shotError;
    // The screen shows the editor's controls, on a layer of their own that its exports leave out.
    engine::Camera* editorCamera = editing && editor->overlaysCamera ? editor->overlaysCamera.get() : nullptr;
    const int controls = engine::LayerMask::NameToLayer("UIdontCapturing");
    // Remembered before the controls' layer is added, to be put back after the shot; otherwise the
    // editor's exports from this camera would show its controls.
    const int exportMask = editorCamera ? editorCamera->cullingMask : 0;
    // A layer name that is not known gives a negative number, and shifting by that is undefined. A
    // layer of 8 would set the bit 1 << 8, that is 256.
    if (editorCamera && controls >= 0) editorCamera->cullingMask |= 1 << controls;
    if (!Screenshot(camera + " " + file.string(), true, &shotError)) engine::Log::Warning("check-interface " + name + ": " + shotError);
    // Put back whether or not the shot succeeded, with no way out of the method in between.
    if (editorCamera) editorCamera->cullingMask = exportMask;
    const std::vector<std::string> faults = CheckInterface();
    for (const std::string& fault : faults) engine::Log::Error("interface " + name + ": " + fault);
    if (faults.empty()) {
        engine::Log::Info("interface " + name + ": passes");
        return true;
    }
    *error = "the interface of " + name + " has " + std::to_string(faults.size()) + " faults";
    return false;
}

// `step` is a reference into scenario.steps that is held across co_awaits, so the list must not
// change while the routine runs. A `break` directly in a verb's branch leaves the step loop and
// ends the run.
engine::Routine ScenarioRunner::Play() {
    // Steps act on the camera screen, so they start once it has come up.
    if (!startScene.empty())
        co_await engine::WaitUntil{[this] {
            // There may be no active scene yet, which counts as not there.
            auto* scene = engine::SceneManager::GetActiveScene();
            return scene && scene->name() == startScene;
        }};
    for (const auto& step : scenario.steps) {
        if (step.verb == "wait-frames") {
            for (long long i = step.frames; i > 0; --i) co_await engine::NextFrame{};
        } else if (step.verb == "wait-seconds") {
            co_await engine::WaitForSeconds(step.seconds);
        } else if (step.verb == "back") {
            // Back reaches the application as the Escape key; the frame after it gives the
            // application a chance to see the key before the next step.
            engine::Input::PressKey(engine::KeyCode::Escape);
            co_await engine::NextFrame{};
        } else if (step.verb == "log") {
            engine::Log::Info(step.argument);
        } else if (step.verb == "quit") {
            engine::Application::Quit();
        } else if (step.verb == "open-camera" && step.argument == "ar") {
            // This branch has to stay ahead of the general open-camera one, which compares the
            // argument with "front" only and would open "ar" as the rear camera.
            if (!ModeController::Instance || !ModeController::Instance->ARSupported) {
                Fail(step, "AR is not available on this device");
                break;
            }
            ModeController::Instance->OpenRecordingPanel(false, true, false, true);
        } else if (step.verb == "choose-avatar") {
            RecordingContent content;
            content.id = step.content;
            // Anything other than "body" or "head" is taken as an animation.
            content.contentType = step.path == "body"   ? RecordingContentType::AvatarBody
                                  : step.path == "head" ? RecordingContentType::AvatarHead
                                                        : RecordingContentType::AvatarAnimation;
            ComplexRecordingController::RaiseSelectionFor(content);
        } else if (step.verb == "avatar-play") {
            // Composes the stored body on a new stage (the same body again keeps its stage) and plays
            // the animation on it.
            auto* composer = engine::GameObject::FindObjectOfType<Velmorant::Avatars::AvatarComposer>(true);
            if (!composer) {
                Fail(step, "no avatar composer in the scene");
                break;
            }
            // Tested before the stage is touched, so an unknown body leaves the present avatar
            // standing.
            if (!Backend::Object3DLoadingTool::IsBodySaved(step.id)) {
                Fail(step, "body " + std::to_string(step.id) + " is not stored");
                break;
            }
            // Set before either way on, because ApplySelectedAnimation takes no argument and needs
            // the choice to be in place.
            composer->selectedAnimID = step.animationId;
            // The matching number alone is not enough: a body that was chosen but has no object or
            // controller on the stage is loaded afresh.
            if (composer->selectedBodyID == step.id && composer->currentBody && composer->avatarController) {
                composer->ApplySelectedAnimation();
            } else {
                composer->DestroyAvatar();
                composer->LoadBody(step.id);
            }
            // Reads the controller from the composer at each call, since a newly loaded body may
            // bring another one. Until a controller and its animation exist, this is simply false.
            auto playing = [composer] {
                auto* controller = composer->avatarController.get();
                return controller && controller->animation && controller->animation->isPlaying();
            };
            const WaitBound bound(30);
            // True just while the loop below is polling. It is cleared right after the loop, ahead
            // of the result test, so that a failing step cannot leave it set.
            waitingInRealTime_ = true;
            while (!playing() && !bound.over()) co_await engine::NextFrame{};
            waitingInRealTime_ = false;
            // Asks for the result again instead of asking the bound: an animation that starts in
            // the very frame the time runs out still counts.
            if (!playing()) {
                Fail(step, "the avatar did not play within 30 s");
                break;
            }
            if (auto* body = composer->currentBody.get()) {
                const size_t players = body->gameObject().GetComponents<engine::Animation>().size();
                engine::Log::Info("avatar-play: " + std::to_string(players) + (players == 1 ? " player" : " players") +
                                  " on the body holder");
            }
        } else if (step.verb == "choose-model") {
            RecordingContent content;
            content.id = std::to_string(step.id);
            content.contentType = RecordingContentType::Object;
            ComplexRecordingController::ModelSelectedForSpawn.RaiseIfExists(content);
        } else if (step.verb == "open-camera") {
            if (!OpenCamera(step.argument == "front")) {
                Fail(step, "no face tracker in the scene");
                break;
            }
        } else if (step.verb == "mask") {
            if (!PutMask(step.argument)) {
                Fail(step, "no mask template '" + step.argument + "'");
                break;
            }
        } else if (step.verb == "side-panel") {
            // As the carousel's category does.
            auto* side = engine::GameObject::FindObjectOfType<NewUI::SIdePanelController>(true);
            if (!side) {
                Fail(step, "no side panel in the scene");
                break;
            }
            using Mode = NewUI::SIdePanelController::PanelMode;
            // Anything other than "masks" or "avatars" opens the models.
            side->SpawnButtons(step.argument == "masks"     ? Mode::Masks
                               : step.argument == "avatars" ? Mode::Avatars
                                                            : Mode::Models);
        } else if (step.verb == "head-drag") {
            std::string error;
            auto from = HeadScreenPoint({step.x, step.y}, &error);
            // The second point is looked up only if the first was found, so `error` keeps the
            // reason of the first failure.
            auto to = from ? HeadScreenPoint({step.a, step.b}, &error) : std::nullopt;
            if (!from || !to || !engine::UiDriver::Drag(*from, *to, static_cast<int>(step.frames))) {
                // An empty error means that both points were found and the driver refused the
                // drag.
                Fail(step, error.empty() ? "cannot drag on the head" : error);
                break;
            }
            // One frame for the finger going down, step.frames for the moves and one for it going
            // up: 10 moves take 12 frames.
            for (long long i = 0; i < step.frames + 2; ++i) co_await engine::NextFrame{};
        } else if (step.verb == "head-touch") {
            std::string error;
            auto at = HeadScreenPoint({step.x, step.y}, &error);
            if (!at || !engine::UiDriver::TouchAt(*at)) {
                Fail(step, error.empty() ? "cannot touch the head" : error);
                break;
            }
            // One frame down and one up, with no moves between.
            for (int i = 0; i < 2; ++i) co_await engine::NextFrame{};
        } else if (step.verb == "open-link") {
            if (!FireBaseServicesControll::Instance) {
                Fail(step, "no link handling in the scene");
                break;
            }
            FireBaseServicesControll::Instance->OnDynamicLinkHandler(step.argument);
        } else if (step.verb == "choose") {
            RecordingContent content;
            content.id = step.argument;
            content.contentType = RecordingContentType::Mask;
            ComplexRecordingController::MaskSelectedForSpawn.RaiseIfExists(content);
        } else if (step.verb == "orientation") {
            // Dereferenced without a test, so the argument must already be a name that
            // ParseOrientation accepts.
            engine::Input::SetDeviceOrientation(*ParseOrientation(step.argument));
        } else if (step.verb == "filter") {
            // As a filter tile does: the same name again takes the filter off.
            RecordingContent content;
            content.id = step.argument;
            content.contentType = RecordingContentType::Filter;
            ComplexRecordingController::RaiseSelectionFor(content);
        } else if (step.verb == "screenshot" || step.verb == "screenshot-ui") {
            // Drawn at the end of this frame.
            co_await engine::EndOfFrame{};
            std::string error;
            if (!Screenshot(step.argument, step.verb == "screenshot-ui", &error)) {
                Fail(step, error);
                break;
            }
        } else if (step.verb == "check-interface") {
            // Waits for the end of the frame so that the shot and the check both see the interface
            // as this frame leaves it.
            co_await engine::EndOfFrame{};
            std::string error;
            // Later screens are still checked; the run is failed.
            if (!CheckShownInterface(step.argument, &error)) Fail(step, error);
        } else if (step.verb == "press") {
            if (!engine::UiDriver::Press(step.argument)) {
                Fail(step, "cannot press '" + step.argument + "'");
                break;
            }
            // The finger stays down after this frame; a later release step lifts it.
            co_await engine::NextFrame{};
        } else if (step.verb == "release") {
            if (!engine::UiDriver::Release()) {
                Fail(step, "no finger is pressed");
                break;
            }
            co_await engine::NextFrame{};
        } else if (step.verb == "wait-for" || step.verb == "wait-gone") {
            // Work beside the frame loop (encoders, ffmpeg) runs in real time, the application's own in
            // its clock: the bound is both.
            const std::string& path = step.path;
            const bool wantShown = step.verb == "wait-for";
            const WaitBound bound(step.seconds);
            auto reached = [&] {
                auto* go = engine::UiDriver::Find(path);
                // An object that does not exist counts as not shown, so wait-gone passes for one
                // that was destroyed as well as for one that was hidden, and at once if it was
                // never there.
                return (go && go->activeInHierarchy()) == wantShown;
            };
            waitingInRealTime_ = true;
            while (!reached() && !bound.over()) co_await engine::NextFrame{};
            waitingInRealTime_ = false;
            if (!reached()) {
                Fail(step, "'" + path + (wantShown ? "' did not show in time" : "' did not go in time"));
                break;
            }
        } else if (step.verb == "wait-still") {
            // A model loading on a worker, then posed by its animations: shown, and its world pose the
            // same from frame to frame kScenarioStillFrames times running.
            const WaitBound bound(step.seconds);
            std::optional<WorldPose> last;
            // Counts comparisons, not frames seen: the first sight gives 0. Were the limit 3, the
            // poses A B B B B would count 0 0 1 2 3 and pass at the fifth.
            int still = 0;
            auto observe = [&] {
                auto* go = engine::UiDriver::Find(step.path);
                if (!go || !go->activeInHierarchy()) {
                    // The old pose is dropped too, so that an object shown again is not compared
                    // with where it was before it hid.
                    last.reset();
                    still = 0;
                    return;
                }
                const WorldPose now = PoseOf(go->transform());
                still = last && SamePose(*last, now) ? still + 1 : 0;
                last = now;
            };
            waitingInRealTime_ = true;
            // Seen once before the first frame passes, so the next frame already has a pose to
            // compare with.
            observe();
            while (still < kScenarioStillFrames && !bound.over()) {
                co_await engine::NextFrame{};
                observe();
            }
            waitingInRealTime_ = false;
            if (still < kScenarioStillFrames) {
                // A pose still held means the object was shown at the last look but kept moving;
                // none means it was not shown then.
                Fail(step, "'" + step.path + (last ? "' did not come to rest in time" : "' did not show in time"));
                break;
            }
        } else if (step.verb == "wait-stored") {
            auto stored = [&] {
                auto* store = Backend::Object3DLoadingTool::Instance();
                // One number can belong to an object or to a mask, and either being saved is
                // enough. A store that does not exist yet counts as not stored.
                return store && (store->IsSaved(step.id) || store->IsMaskSaved(step.id));
            };
            const WaitBound bound(step.seconds);
            waitingInRealTime_ = true;
            while (!stored() && !bound.over()) co_await engine::NextFrame{};
            waitingInRealTime_ = false;
            if (!stored()) {
                // Quotes the last word of the argument, which is the time: "7 30" gives "30". With
                // no blank in it, npos + 1 wraps to 0 and the whole argument is quoted.
                Fail(step, "item " + std::to_string(step.id) + " was not stored within " +
                               step.argument.substr(step.argument.find_last_of(" \t") + 1) + " s");
                break;
            }
        } else if (step.verb == "wait-file") {
            // Downloads and saves finish over the network or on other threads, in real time.
            const std::filesystem::path file = step.path;
            const WaitBound bound(step.seconds);
            // Only the file's presence is looked at, so one that was there before the step passes
            // at once.
            auto written = [&] { return engine::files::Exists(file); };
            waitingInRealTime_ = true;
            while (!written() && !bound.over()) co_await engine::NextFrame{};
            waitingInRealTime_ = false;
            if (!written()) {
                Fail(step, "'" + step.path + "' was not written in time");
                break;
            }
        } else if (step.verb == "wait-idle") {
            // Every request sent so far has had its answer (or failed).
            const WaitBound bound(step.seconds);
            // Asked before the first frame passes, so with no request under way the step takes no
            // time.
            auto idle = [] { return engine::RunningWebRequests() == 0; };
            waitingInRealTime_ = true;
            while (!idle() && !bound.over()) co_await engine::NextFrame{};
            waitingInRealTime_ = false;
            if (!idle()) {
                Fail(step, "web requests were still running after " + step.argument + " s");
                break;
            }
        } else if (step.verb == "wait-shared") {
            // A result not seen by an earlier step; a direct save opens the page in its own tap.
            auto* page = SharingPageController::Instance();
            // The path that the last wait-shared step accepted, or empty for the first one; in
            // that case a page that already has a result passes at once.
            std::string before = shared_.empty() ? std::string() : shared_.back().string();
            auto arrived = [&] { return page && !page->pathToResult.empty() && page->pathToResult != before; };
            const WaitBound bound(step.seconds);
            waitingInRealTime_ = true;
            while (!arrived() && !bound.over()) co_await engine::NextFrame{};
            waitingInRealTime_ = false;
            if (!arrived()) {
                Fail(step, "the sharing page did not open within " + step.argument + " s");
                break;
            }
            // Recorded so that the next wait-shared step asks for a different path.
            shared_.push_back(page->pathToResult);
            engine::Log::Info("shared: " + page->pathToResult);
        } else if (step.atScreen) {
            // Gestures at a screen position share their verbs with those on a named object, so
            // this branch has to come before the one that reads step.path.
            const engine::Vector2 at{step.x, step.y};
            // A touch has no moves, so it waits just the two frames for down and up.
            const int frames = step.verb == "touch" ? 0 : static_cast<int>(step.frames);
            bool queued = step.verb == "touch"   ? engine::UiDriver::TouchAt(at)
                          : step.verb == "drag"  ? engine::UiDriver::Drag(at, {step.a, step.b}, frames)
                          : step.verb == "pinch" ? engine::UiDriver::Pinch(at, step.a, step.b, frames)
                                                 : engine::UiDriver::Twist(at, step.a, step.b, frames);
            if (!queued) {
                Fail(step, "cannot " + step.verb + " at " + step.argument);
                break;
            }
            for (int i = 0; i < frames + 2; ++i) co_await engine::NextFrame{};
        } else if (step.verb == "drag" || step.verb == "pinch" || step.verb == "twist") {
            constexpr int kGestureFrames = 10;
            bool queued = step.verb == "drag"    ? engine::UiDriver::Drag(step.path, {step.x, step.y}, kGestureFrames)
                          : step.verb == "pinch" ? engine::UiDriver::Pinch(step.path, step.x, kGestureFrames)
                                                 : engine::UiDriver::Twist(step.path, step.x, kGestureFrames);
            if (!queued) {
                Fail(step, "cannot " + step.verb + " '" + step.path + "'");
                break;
            }
            // Down in the next frame, the moves, and up in the frame after them.
            for (int i = 0; i < kGestureFrames + 2; ++i) co_await engine::NextFrame{};
        } else if (step.verb == "crop" || step.verb == "crop-cancel") {
            // The open screen is tested first for both verbs; a cancel with nothing open fails
            // like a crop does.
            auto& cropper = platform::ImageCropper::Instance();
            if (!cropper.IsOpen()) {
                Fail(step, "no cropping screen is open");
                break;
            }
            if (step.verb == "crop-cancel") {
                cropper.Cancel();
            } else {
                // The selection has to be set before Confirm, which uses it and refuses one that
                // covers no part of the picture.
                cropper.SetSelection({step.x, step.y}, {step.width, step.height});
                if (!cropper.Confirm()) {
                    Fail(step, "the selection " + step.argument + " has no area in the picture");
                    break;
                }
            }
            co_await engine::NextFrame{};
        } else if (step.verb == "type" || step.verb == "submit" || step.verb == "keyboard-submit" ||
                   step.verb == "keyboard-cancel") {
            // "submit" and "keyboard-submit" do the same. All of these calls answer false when
            // there is no keyboard, hence the single message below.
            bool typed = step.verb == "type"              ? engine::TouchScreenKeyboard::Type(step.argument)
                         : step.verb == "keyboard-cancel" ? engine::TouchScreenKeyboard::Cancel()
                                                          : engine::TouchScreenKeyboard::Submit();
            if (!typed) {
                Fail(step, "no on-screen keyboard is open");
                break;
            }
            co_await engine::NextFrame{};
        } else if (step.verb == "gif-sticker") {
            auto* editor = engine::GameObject::FindObjectOfType<PostprocessController>();
            // The controller can exist while its panel is hidden, so the panel being shown is what
            // counts as an open editor.
            if (!editor || !editor->postprocessPanel || !editor->postprocessPanel->activeInHierarchy()) {
                Fail(step, "the editor is not open");
                break;
            }
            // The address is fetched and checked like any sticker's.
            Backend::Sticker sticker;
            sticker.image.animated = true;
            // The same address goes into the image and both of its sizes, so it does not matter
            // which of them the editor loads.
            sticker.image.url = step.argument;
            sticker.image.versions.fixed_height_small.url = step.argument;
            sticker.image.versions.fixed_large.url = step.argument;
            editor->OnGifSelectedInPanel(sticker);
            co_await engine::NextFrame{};
        } else if (step.verb == "gif-record") {
            auto* gif = engine::GameObject::FindObjectOfType<ProGifConroller>();
            if (!gif) {
                Fail(step, "no GIF controller");
                break;
            }
            // The length sets the frame rate and so goes in before the recording starts.
            gif->SetFPSbyLengs(static_cast<float>(step.seconds));
            gif->StartGifRecording();
            // Starting returns nothing to test; the recorder's presence is the sign that it
            // worked.
            if (!gif->recorder()) {
                Fail(step, "the GIF recording did not start");
                break;
            }
            // gifStatus_ is a member so that gif-save carries on from the text logged here and
            // does not repeat it.
            LogGifStatus(*gif, gifStatus_);
        } else if (step.verb == "gif-save") {
            auto* gif = engine::GameObject::FindObjectOfType<ProGifConroller>();
            if (!gif || !gif->recorder()) {
                Fail(step, "no GIF is being recorded");
                break;
            }
            // Taken before the stop, because the recorder goes away on success and on failure
            // alike; only a changed path tells that a file was saved.
            const std::string before = gif->m_CurrentGifPath;
            gif->StopRecordingGif();
            // The controller drops its recorder once the file is saved or has failed.
            const WaitBound bound(step.seconds);
            waitingInRealTime_ = true;
            while (gif->recorder() && !bound.over()) {
                co_await engine::NextFrame{};
                LogGifStatus(*gif, gifStatus_);
            }
            waitingInRealTime_ = false;
            // Two failures in one test: the recorder is still there, so time ran out, or it is
            // gone and the path is the old one, so nothing was saved.
            if (gif->recorder() || gif->m_CurrentGifPath == before) {
                Fail(step, "the GIF was not saved within " + step.argument + " s");
                break;
            }
        } else if (IsAndroidVerb(step.verb)) {
            // The verb test comes from the same module as the action, so a new phone verb needs no
            // branch here.
            RunAndroidStep(step);
            co_await engine::NextFrame{};
        } else if (step.verb == "focus") {
            // Any word other than "gained" means the focus is lost. With no engine running the
            // step does nothing and passes.
            if (auto* running = engine::Engine::Current()) running->SetFocus(step.argument == "gained");
            co_await engine::NextFrame{};
        } else if (step.verb == "scroll-to") {
            // Each drag is measured from the layout as it is, so paging and drag thresholds need no
            // allowance; a drag that moves nothing means the list ends there.
            constexpr int kMostDrags = 8, kDragFrames = 10;
            std::string error;
            std::optional<engine::Vector2> before;
            bool inView = false;
            // Measures first and drags after, so 8 drags are followed by a ninth measurement that
            // judges the last of them.
            for (int drag = 0;; ++drag) {
                auto place = ScrollPlaceOf(step.argument, &error);
                if (!place) break;
                const engine::Vector2 off = place->offset, half = place->view.size() * 0.5f;
                // Two limits: in view is what the step requires, the middle half is what the drags
                // aim for. In a view 400 high an object 150 from the centre is in view but is
                // dragged on, and one 90 from it stops the loop.
                inView = std::abs(off.x) <= half.x && std::abs(off.y) <= half.y;
                const bool middle = std::abs(off.x) <= half.x * 0.5f && std::abs(off.y) <= half.y * 0.5f;
                // Less than a pixel of change since the last drag means that the list is at its
                // end. An object near that end can never reach the middle, yet passes if it is in
                // view.
                if (middle || drag == kMostDrags || (before && (off - *before).magnitude() < 1)) break;
                before = off;
                // Both ends of the finger's path stay inside the view.
                const engine::Vector2 move{place->horizontal ? std::clamp(-off.x, -1.6f * half.x, 1.6f * half.x) : 0,
                                           place->vertical ? std::clamp(-off.y, -1.6f * half.y, 1.6f * half.y) : 0};
                // Content follows the finger, so the move is the offset reversed, split evenly
                // about the centre. An object 500 off in a view whose half size is 200 gives a
                // move of 320, from 160 on one side to 160 on the other, inside the 200.
                const engine::Vector2 middleOfView = place->view.center();
                if (!engine::UiDriver::Drag(middleOfView - move * 0.5f, middleOfView + move * 0.5f, kDragFrames)) {
                    error = "cannot drag its scroll view";
                    break;
                }
                for (int i = 0; i < kDragFrames + 2; ++i) co_await engine::NextFrame{};
            }
            // The last measurement decides, so an object already in view passes even if a further
            // drag towards the middle was refused.
            if (!inView) {
                Fail(step, "cannot scroll to '" + step.argument + "'" + (error.empty() ? "" : ": " + error));
                break;
            }
        } else if (step.verb == "slide") {
            if (!engine::UiDriver::SetSlider(step.path, step.x)) {
                Fail(step, "cannot slide '" + step.path + "'");
                break;
            }
            co_await engine::NextFrame{};
        } else if (step.verb == "tap") {
            // A widget still coming onto the screen (a sliding row) is tapped once it is on it and at rest.
            if (auto centre = ScreenCentreOf(step.argument); centre && !OnScreen(*centre)) {
                // Only a shown widget whose centre is off the screen gets here. One on the screen
                // is tapped without delay, and a missing one goes straight to the failing Tap.
                const WaitBound bound(kSettleSeconds);
                std::optional<engine::Vector2> last;
                // Ends when the widget is on the screen and has moved less than half a pixel in a
                // frame, when it disappears, or when time is up. On a screen 1080 wide, centres at
                // 1200, 1100, 1000.2 and 1000.0 stop at the last: 1000.2 is on the screen but came
                // 99.8 in one frame.
                while (centre && !(OnScreen(*centre) && last && (*centre - *last).magnitude() < 0.5f) && !bound.over()) {
                    last = centre;
                    co_await engine::NextFrame{};
                    centre = ScreenCentreOf(step.argument);
                }
            }
            // Tried however the wait ended; running out of time is no failure by itself, and Tap
            // has the last word.
            if (!engine::UiDriver::Tap(step.argument)) {
                Fail(step, "cannot tap '" + step.argument + "'");
                break;
            }
            // Down in the next frame, up in the one after.
            co_await engine::NextFrame{};
            co_await engine::NextFrame{};
        }
    }
    // Reached after the last step and after a break alike, so it says that the run is over, not
    // that it went well; failed_ tells that.
    finished_ = true;
}

}  // namespace app
