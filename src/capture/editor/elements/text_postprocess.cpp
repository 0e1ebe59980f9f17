#include "capture/editor/elements/text_postprocess.h"

#include "engine/gui/rect_transform.h"
#include "ui/utils/texture_utils.h"

engine::Texture2D* TextPostprocess::MakeTextTexture(engine::Camera& camera,
                                                    engine::RectTransform& canvasRect) {
    auto* rect = engine::AsRectTransform(transform());
    if (!rect) return nullptr;
    return UniUtils::TextureUtils::CreateTextureFromText(camera, *rect, canvasRect);
}
