#pragma once
// A paintable layer of a renderer's material: a working RGBA32 render texture (Current) made from a
// starting texture times a starting colour, bound under `slot` on the renderer's shared material,
// with its own stack of stored states for undo and redo.
//
// States: StoreState (before a change) drops every state after the current position and keeps
// the content; Undo steps back one state and Redo forward, each doing nothing when there is no
// such state; the first Undo at the newest content keeps that content as a state, so that Redo can
// return to it. Past stateLimit the oldest state goes.
//
// Preview paints go into a copy of Current that is bound for the current frame only; the next
// frame binds Current again. A preview is never kept and never stored as a state.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/gfx/render_texture.h"
#include "engine/math/color.h"

namespace engine {

class PaintSurface;
class Renderer;
class Texture;

class PaintableTexture : public Component {
public:
    std::string slot = "_MainTex";
    Ref<Texture> startingTexture;  // none: the starting colour alone
    Color startingColor{1, 1, 1, 1};
    int width = 512;
    int height = 512;
    int uvChannel = 0;
    int stateLimit = 20;

    // Makes Current from the starting texture and colour and binds it; nothing when already active.
    // False (error logged) without a renderer or for a size outside 1..kMaxTextureSize.
    bool Activate();
    bool activated() const { return current_.get() != nullptr; }
    // The working texture; none until activated.
    RenderTexture* Current() const { return current_.get(); }

    // Refills Current from the starting texture and colour; the states stay.
    void Clear();
    // Copies a picture into Current, scaled to its size (bilinear); the states stay.
    void Replace(const Texture& picture);

    void StoreState();
    void ClearStates();
    void Undo();
    void Redo();
    bool CanUndo() const { return position_ > 0; }
    bool CanRedo() const { return position_ + 1 < states_.size(); }
    int stateCount() const { return static_cast<int>(states_.size()); }

    // The renderer on this object (the one whose material shows Current), or none.
    Renderer* renderer() const;
    // The drawn mesh rasterised at this layer's size and uv channel, built on first use (shared with
    // another layer on this object of the same size and channel); none without a mesh.
    const PaintSurface* surface();
    // Marks Current as changed after painting, so its readers refresh.
    void Changed();
    // The buffer a preview paints into this frame: at the frame's first call, a copy of Current,
    // bound in its place until the next frame. None until activated.
    RenderTexture* PreviewTarget();
    bool previewShown() const { return previewBound_; }

    void Update() override;

    // Every activated layer on an active object, in scene order.
    static std::vector<PaintableTexture*> AllActive();

    void OnDestroy() override;
    std::unique_ptr<Component> Clone() const override;
    std::string typeName() const override { return "PaintableTexture"; }

private:
    void Fill();
    void AddState();
    void Restore(size_t index);

    void Bind(RenderTexture* texture);

    Ref<RenderTexture> current_;
    Ref<RenderTexture> preview_;
    int64_t previewFrame_ = -1;
    bool previewBound_ = false;
    std::vector<std::vector<uint8_t>> states_;
    size_t position_ = 0;  // states_.size(): at the newest content, not a stored state
    std::shared_ptr<const PaintSurface> surface_;
    const void* surfaceMesh_ = nullptr;
};

// Undo states of every active layer at once.
class PaintStates {
public:
    static void StoreAllActive();
};

}  // namespace engine
