#pragma once
// The builder's host on the camera screen: opens it on a new document with a fresh copy of the empty
// mask template, raises the open and close events, captures the 512 x 512 front preview, writes
// the mask under construction into the working folder and closes back to the front camera.

#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/gfx/texture2d.h"
#include "ui/core/singleton.h"

class ModeHub;

namespace MaskBuilder {

class DrawingController;
class MaskBuilderInstanceController;
class MaskBuilderCameraController;

enum class ViewMode { Left = 0, Front = 1, Right = 2, TwoD = 3 };

class MaskBuilderController : public UniUtils::Singleton<MaskBuilderController> {
public:
    static constexpr int kPreviewSide = 512;
    static inline engine::StaticEvent<engine::Texture*> OnOpenMaskBuilder{true};
    static inline engine::StaticEvent<const std::string&> OnCloseMaskBuilder{true};
    static inline engine::StaticEvent<bool> toggleAnchorPoints, toggleAnchorPointsVisibility;

    engine::Ref<DrawingController> drawingController;
    engine::Ref<ModeHub> modeController;
    engine::Ref<MaskBuilderInstanceController> maskBuilderInstance;
    engine::Ref<MaskBuilderCameraController> maskBuilderCameraController;
    std::vector<engine::Ref<engine::GameObject>> objectsToHideOnScreenShot;

    void OpenMaskBuilder();
    void OpenMB();
    static engine::Texture2D* CopyTexture(const engine::Texture& texture);
    // The front preview, 512 x 512 (the caller owns it); none without a camera.
    engine::Texture2D* GetPreview();
    // Writes the document and its preview into "CurrentLocalMask"; false with the reason.
    bool SaveMaskAsCurrentForUpload(std::string* error = nullptr);
    void CloseMaskBuilder();
    void CloseWithoutSaving();
    void HidePreviewObjects();
    void ShowPreviewObjects();
    void SetCameraViewMode(ViewMode mode);

    // "MaskBuilder/MaskTemplateEmpty", loaded on first use; a transparent 512 x 512 texture (and an
    // error logged) when the resource is missing.
    engine::Texture2D* MaskTemplateEmpty();
    engine::Texture2D* CurrentBuildMask() const { return currentBuildMask_.get(); }

    void Start() override;
    void OnDestroy() override;
    std::string typeName() const override { return "MaskBuilderController"; }

private:
    engine::Ref<engine::Texture2D> maskTemplateEmpty_;
    engine::Ref<engine::Texture2D> currentBuildMask_;
};

}  // namespace MaskBuilder
