#pragma once
// The transform steps: 90-degree turns, pinch scaling about the pivot at the world origin and
// one-finger dragging against it, either together in the combined panel or one per panel. Every
// change goes through the StickerData setters. Gestures come from GlobalEvents in inches.

#include <functional>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/gui/selectable.h"
#include "engine/gui/text.h"
#include "engine/gui/toggle.h"
#include "engine/math/bounds.h"
#include "engine/math/vector.h"

namespace Sticker3D {

struct StickerData;
class StickerPreviewController;

// "1.12 m", "50 cm", "62 mm": halves to the even neighbour.
std::string MetricText(float metres);

// The leave confirmation: Back hides it, Confirm runs the kept action.
class StickerUploadingCancelUIController : public engine::Component {
public:
    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::Button> backButton, confirmButton;

    static StickerUploadingCancelUIController* Instance();
    void Start() override;
    void OpenPanel(std::function<void()> onConfirm);
    void ClosePanel();

    std::unique_ptr<Component> Clone() const override { return CloneAs<StickerUploadingCancelUIController>(); }
    std::string typeName() const override { return "StickerUploadingCancelUIController"; }

private:
    void Confirm();
    std::function<void()> onConfirm_;
};

class StickerOrientationUIController : public engine::Component {
public:
    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::Button> saveBtn, cancelBtn, xRotButton, yRotButton, zRotButton;
    StickerData* stickerData = nullptr;
    std::function<void()> onFinish, onCancel;

    void Start() override;
    void InitForSticker(StickerData* data) { stickerData = data; }
    void OpenPanel(StickerData* data, std::function<void()> finish, std::function<void()> cancel);
    void RotateX();
    void RotateY();
    void RotateZ();

    std::unique_ptr<Component> Clone() const override { return CloneAs<StickerOrientationUIController>(); }
    std::string typeName() const override { return "StickerOrientationUIController"; }

private:
    void Turn(engine::Vector3 by);
    void Save();
    void Cancel();
    bool bound_ = false;
};

class StickerScaleUIController : public engine::Component {
public:
    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::Button> saveBtn, backBtn, cancelBtn;
    engine::Ref<engine::GameObject> boundCube;
    StickerData* stickerData = nullptr;
    std::function<void()> onSaved, onCanceled;
    std::function<void()> onBack;  // the step machine's rotation step

    void Start() override;
    void OpenPanel(StickerData* data, std::function<void()> saved, std::function<void()> canceled);
    // Subscribes the pinch gestures, removing earlier subscriptions first.
    void InitForSticker(StickerData* data);
    void ClosePanel();
    void ShowBounds();
    void HideBounds();
    // Scale and offset grow by the change (inches) per frame; the factor stays at least 0.1.
    void ChangeScale(float change);

    void OnDestroy() override { Unsubscribe(); }
    std::unique_ptr<Component> Clone() const override { return CloneAs<StickerScaleUIController>(); }
    std::string typeName() const override { return "StickerScaleUIController"; }

private:
    void Subscribe();
    void Unsubscribe();
    void Save();
    void Back();
    void Cancel();
    bool bound_ = false;
};

class StickerPivotUIController : public engine::Component {
public:
    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::Button> saveBtn, cancelBtn;
    engine::Ref<engine::Toggle> xySpaceMode, xzSpaceMode;  // only xySpaceMode is read
    StickerData* stickerData = nullptr;
    std::function<void()> onSaved, onCanceled;
    engine::Bounds bound;  // the model's box when the finger went down
    engine::Ref<engine::Transform> cameraTr;

    void Start() override;
    void OpenPanel(StickerData* data, std::function<void()> saved, std::function<void()> canceled);
    void InitForSticker(StickerData* data);
    void StartFingerMovement(engine::Vector2 position);
    void EndFingerMovement() {}
    void FingerMoveHandler(engine::Vector2 change);
    void Finalize();

    void OnDestroy() override { Unsubscribe(); }
    std::unique_ptr<Component> Clone() const override { return CloneAs<StickerPivotUIController>(); }
    std::string typeName() const override { return "StickerPivotUIController"; }

private:
    void Unsubscribe();
    void Save();
    void Cancel();
    bool bound_ = false;
};

class ComplexTransformController : public engine::Component {
public:
    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::Button> nextButton, cancelButton;
    engine::Ref<StickerOrientationUIController> stickerOrientationController;
    engine::Ref<StickerScaleUIController> stickerScaleController;
    engine::Ref<StickerPivotUIController> stickerPivotController;
    engine::Ref<StickerUploadingCancelUIController> cancelController;
    StickerData* currSticker = nullptr;
    std::function<void()> onNextAction, cancelA;

    void Start() override;
    void ShowPanel(StickerData* data, std::function<void()> next, std::function<void()> cancel);
    void ShowCancelPanel();
    void HidePanel();

    std::unique_ptr<Component> Clone() const override { return CloneAs<ComplexTransformController>(); }
    std::string typeName() const override { return "ComplexTransformController"; }

private:
    void Next();
    bool bound_ = false;
};

}  // namespace Sticker3D
