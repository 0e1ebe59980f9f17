#pragma once
// The root of the builder's head model: its three paint layers by slot (0 "_FLayerTex" drawing,
// 1 "_SLayerTex" stamps, 2 "_TLayerTex" stickers), their copies for saving, and the skin tone of
// the head and the mask surface, kept under a stored key.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/skinned_mesh_renderer.h"
#include "engine/gfx/texture2d.h"
#include "engine/math/color.h"
#include "engine/paint/paintable_texture.h"
#include "engine/physics/mesh_collider.h"

namespace MaskBuilder {

class DrawViewChanger : public engine::Component {
public:
    engine::Ref<engine::GameObject> faceViewObj;
    engine::Ref<engine::MeshCollider> drawingMesh;
    engine::Ref<engine::SkinnedMeshRenderer> smr;
    engine::Ref<engine::Renderer> occluder;
    std::vector<engine::Color> maskColors, headColors;
    std::string PPSkinColor = "MB_SkinColor";
    int32_t currColor = 0;
    engine::Ref<engine::PaintableTexture> firstPTexture, secondPTexture, thirdPTexture;

    static inline engine::StaticEvent<> ChangeSkinColorE;

    engine::PaintableTexture* GetPaintableTexture(int slot) const;
    engine::PaintableTexture* getTexture(int slot) const { return GetPaintableTexture(slot); }
    // A copy of the slot's current content (the caller owns it); none for another slot.
    engine::Texture2D* GetTexture2d(int slot) const;
    static engine::Texture2D* Texture2DFromTargetTexture(const engine::PaintableTexture& layer);
    // Back to the starting texture and colour, without undo states; other slots keep theirs.
    void ClearPaintableTexture(int slot);
    void FirstLayerDoAction(bool undo) { DoAction(0, undo); }
    void SecondLayerDoAction(bool undo) { DoAction(1, undo); }
    void ThirdLayerDoAction(bool undo) { DoAction(2, undo); }
    bool FirstLayerHasAction(bool undo) const { return HasAction(0, undo); }
    bool SecondLayerHasAction(bool undo) const { return HasAction(1, undo); }
    bool ThirdLayerHasAction(bool undo) const { return HasAction(2, undo); }
    engine::MeshCollider* GetCollider() const { return drawingMesh.get(); }
    void ChangeSkinColor();
    void SetSkinColor();
    void SetFaceView() {}
    void SetTextureView() {}
    void SetLayerOrder(int, int) {}
    engine::Renderer* renderer() const;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDestroy() override;
    std::unique_ptr<engine::Component> Clone() const override { return CloneAs<DrawViewChanger>(); }
    void Remap(const engine::CloneMap& map) override;
    std::string typeName() const override { return "DrawViewChanger"; }

private:
    void DoAction(int slot, bool undo);
    bool HasAction(int slot, bool undo) const;
};

// The stored tone: its integer under the key, or none when absent or of another type.
std::optional<int32_t> ReadStoredTone(const std::string& key);

}  // namespace MaskBuilder
