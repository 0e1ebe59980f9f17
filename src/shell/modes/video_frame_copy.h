#pragma once
// Copies a video player's current frame into a texture, resized to the frame when it differs.

#include "engine/gfx/render_texture.h"
#include "engine/gfx/texture2d.h"

namespace VideoFrameCopy {

// False when the frame's pixels could not be loaded.
inline bool CopyInto(engine::RenderTexture& frame, engine::Texture2D& into) {
    if (into.width() != frame.width() || into.height() != frame.height() ||
        into.format() != engine::TextureFormat::RGBA32)
        into.Reinitialize(frame.width(), frame.height(), engine::TextureFormat::RGBA32);
    if (!into.LoadRawTextureData(frame.colorBuffer())) return false;
    into.Apply();
    return true;
}

}  // namespace VideoFrameCopy
