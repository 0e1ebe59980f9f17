#include "app/scenes/flat_view_objects.h"

#include "app/scenes/ar_hands_objects.h"
#include "app/scenes/ui_build.h"
#include "arworld/animation/model_controll_button.h"
#include "arworld/close_far_ctrl.h"
#include "arworld/gyro_camera.h"
#include "arworld/object_placing_in_2d_manager.h"
#include "arworld/object_placing_in_2d_ui_controller.h"
#include "backend/search/sticker3d_request_controller.h"
#include "engine/core/game_object.h"
#include "engine/gfx/camera.h"
#include "facetracking/tracker/tracker_basic.h"
#include "engine/gui/canvas.h"
#include "engine/gui/image.h"
#include "engine/gui/selectable.h"
#include "engine/gui/text.h"

using engine::GameObject;

namespace app::scenes {
namespace {
engine::Button& PanelButton(const char* name, GameObject& panel, engine::Vector2 min, engine::Vector2 max,
                            bool withLook, ui::Icon icon, ui::Tone tone = ui::Tone::OnPicture) {
    auto& go = ui::Span(ui::Ui(name, panel), min, max);
    auto& button = go.AddComponent<engine::Button>();
    ui::style::ControlLook(go, ui::Shows(icon, name), tone);
    if (withLook) {
        auto& look = go.AddComponent<ModelControllButton>();
        look.img = go.GetComponent<engine::Image>();
    }
    return button;
}
}  // namespace

ObjectPlacingIn2DManager& BuildFlatViewPlacement(engine::Camera& objectsCamera, engine::Camera* arCamera,
                                                 FaceTracker::TrackerBasic& tracker) {
    auto& object = GameObject::Create("ObjectPlacingIn2DManager");
    auto& flat = object.AddComponent<ObjectPlacingIn2DManager>();
    auto& panel = object.AddComponent<ObjectPlacing2D::ObjectPlacingIn2DUIController>();
    flat.uiController = &panel;
    flat.objectsCamera = &objectsCamera;
    flat.arCamera = arCamera;
    flat.srControll = &object.AddComponent<Backend::Sticker3DRequestController>();
    flat.boundingB = &BuildBoundingBox();
    flat.closeAndFar = &BuildCloseFar(*flat.boundingB, objectsCamera).gameObject();
    flat.rotationAxis = &BuildRotationGizmo();

    auto& parent = GameObject::Create("PlacedObjects");
    flat.objectsParent = &parent.transform();
    auto& gyro = parent.AddComponent<GyroCamera>();
    gyro.SetCamera(&objectsCamera);
    gyro.SetTrackerBasic(&tracker);
    gyro.SetEnabled(false);

    // The placing panel spans its canvas: Move, Rotate and Animations above Save and Remove.
    auto& canvas = engine::CreateUIObject("FlatPlacingCanvas", &object.transform());
    canvas.AddComponent<engine::Canvas>().sortingOrder = 5;
    auto& placing = ui::Panel("PlacingPanel", canvas);
    panel.objectPlacingPanel = &placing;
    panel.DefaultSettingsPanel = &ui::Fill(ui::Ui("DefaultSettingsPanel", canvas));
    panel.newMoveBtn = &PanelButton("Move", placing, {0.05f, 0.145f}, {0.35f, 0.225f}, true, ui::Icon::Move);
    panel.animationButton = &PanelButton("Animations", placing, {0.38f, 0.145f}, {0.62f, 0.225f}, true, ui::Icon::Animation);
    panel.animationButton->gameObject().SetActive(false);
    panel.newRotateModeBtn = &PanelButton("Rotate", placing, {0.65f, 0.145f}, {0.95f, 0.225f}, true, ui::Icon::Rotate);
    panel.saveObjectBtn = &PanelButton("Save", placing, {0.15f, 0.05f}, {0.45f, 0.13f}, false, ui::Icon::Check, ui::Tone::Accent);
    panel.removeObjectBtn = &PanelButton("Remove", placing, {0.55f, 0.05f}, {0.85f, 0.13f}, false, ui::Icon::Trash);
    return flat;
}

}  // namespace app::scenes
