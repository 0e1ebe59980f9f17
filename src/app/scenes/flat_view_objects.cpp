/*
 * Assembles flat-view placement on one manager object: the placer, its panel controller and its
 * request controller sit together, and the gizmos and cameras are handed to the placer as
 * pointers. Placed objects get a separate parent, which carries the gyroscope driver. The buttons
 * are then built on a canvas below the manager and stored in the panel controller.
 */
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
// The AR camera is a pointer and is passed on unchecked, so it may be null here; the other two
// arguments must exist.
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
    // The close and far control is built around the bounding box, so the box has to be made first.
    flat.closeAndFar = &BuildCloseFar(*flat.boundingB, objectsCamera).gameObject();
    flat.rotationAxis = &BuildRotationGizmo();

    auto& parent = GameObject::Create("PlacedObjects");
    flat.objectsParent = &parent.transform();
    auto& gyro = parent.AddComponent<GyroCamera>();
    gyro.SetCamera(&objectsCamera);
    gyro.SetTrackerBasic(&tracker);
    // Disabled only after the camera and tracker are set, so it is ready to run once enabled.
    gyro.SetEnabled(false);

    // The placing panel spans its canvas: Move, Animations, Save, Rotate and Remove in one row.
    auto& canvas = engine::CreateUIObject("FlatPlacingCanvas", &object.transform());
    auto& layer = canvas.AddComponent<engine::Canvas>();
    layer.sortingOrder = 5;
    layer.insideSafeArea = true;
    auto& placing = ui::Panel("PlacingPanel", canvas);
    panel.objectPlacingPanel = &placing;
    panel.DefaultSettingsPanel = &ui::Fill(ui::Ui("DefaultSettingsPanel", canvas));
    // The number is the button's place in the row, from 0 for Move to 4 for Remove.
    panel.newMoveBtn = &PlacingButton("Move", placing, ui::Shows(ui::Icon::Move, "Move"), 0, true);
    panel.animationButton = &PlacingButton("Animations", placing, ui::Shows(ui::Icon::Animation, "Animations"), 1, true);
    // Hidden at first; its place 1 stays reserved, so the other buttons keep their positions when
    // it appears.
    panel.animationButton->gameObject().SetActive(false);
    panel.saveObjectBtn = &PlacingButton("Save", placing, ui::Shows(ui::Icon::Check, "Save"), 2, false, ui::Tone::Accent);
    panel.newRotateModeBtn = &PlacingButton("Rotate", placing, ui::Shows(ui::Icon::Rotate, "Rotate"), 3, true);
    panel.removeObjectBtn = &PlacingButton("Remove", placing, ui::Shows(ui::Icon::Trash, "Remove"), 4, false);
    return flat;
}

}  // namespace app::scenes
