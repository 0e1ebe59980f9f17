#pragma once
// A backdrop showing a still capture of the screen, behind a question.

#include <vector>

#include "engine/core/component.h"
#include "engine/gfx/texture2d.h"
#include "engine/gui/image.h"

class BluredTextureController : public engine::Component {
public:
    engine::Ref<engine::RawImage> bg;
    std::vector<engine::Ref<engine::GameObject>> panels;

    void ShowPanel();
    void OnDestroy() override;

private:
    engine::Routine CaptureAtEndOfFrame();
    engine::Ref<engine::Texture2D> capture_;
};
