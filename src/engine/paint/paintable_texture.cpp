/*
 * Owns a layer's pixel buffer, its history and the choice of which texture the material shows.
 * Activate creates the buffer; Fill, Replace and Restore overwrite it and then call Changed. The
 * history is the list states_ with a cursor position_, which StoreState, Undo and Redo move
 * together. PreviewTarget binds a second buffer, and Update binds the real one again in a later
 * frame. The rasterised surface is cached here and shared between layers of one object.
 */
#include "engine/paint/paintable_texture.h"

#include <algorithm>
#include <cstring>

#include "engine/core/asset.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/gfx/material.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/texture.h"
#include "engine/paint/paint_surface.h"

namespace engine {

Renderer* PaintableTexture::renderer() const { return gameObject().GetComponent<Renderer>(); }

bool PaintableTexture::Activate() {
    // A repeated call keeps what has been painted so far.
    if (activated()) return true;
    Renderer* target = renderer();
    if (!target) {
        Log::Error("PaintableTexture: no renderer on \"" + gameObject().name() + "\"");
        return false;
    }
    if (width < 1 || height < 1 || width > kMaxTextureSize || height > kMaxTextureSize) {
        Log::Error("PaintableTexture: size " + std::to_string(width) + "x" + std::to_string(height) + " refused");
        return false;
    }
    auto& texture = AssetStore::Create<RenderTexture>(width, height, 0);
    texture.Create();
    texture.SetName(gameObject().name() + slot);
    // Must be set before Fill, which writes through current_ and does nothing while it is empty.
    current_ = &texture;
    Fill();
    Bind(&texture);
    return true;
}

void PaintableTexture::Fill() {
    RenderTexture* texture = current_.get();
    if (!texture) return;
    auto pixels = texture->colorBuffer();
    const Texture* start = startingTexture.get();
    // Texels are read one to one only when the size matches and the picture is RGBA32 with its
    // pixel data at hand; otherwise the start is sampled bilinearly.
    const bool sameSize = start && start->width() == width && start->height() == height &&
                          start->format() == TextureFormat::RGBA32 && !start->GetRawTextureData().empty();
    const Color tint = startingColor;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            Color c = tint;
            if (sameSize) {
                c = c * start->GetPixel(x, y);
            } else if (start) {
                // Samples at the texel centre: with a width of 4, x = 1 reads u = 0.375. Without
                // the half texel the picture would shift.
                c = c * start->GetPixelBilinear((static_cast<float>(x) + 0.5f) / static_cast<float>(width),
                                                (static_cast<float>(y) + 0.5f) / static_cast<float>(height));
            }
            const Color32 b(c);
            uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
            p[0] = b.r;
            p[1] = b.g;
            p[2] = b.b;
            p[3] = b.a;
        }
    Changed();
}

void PaintableTexture::Clear() { Fill(); }

void PaintableTexture::Replace(const Texture& picture) {
    RenderTexture* texture = current_.get();
    if (!texture) return;
    auto pixels = texture->colorBuffer();
    // Unlike Fill, the picture is taken as it is, without startingColor.
    const bool sameSize = picture.width() == width && picture.height() == height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Color c = sameSize ? picture.GetPixel(x, y)
                                     : picture.GetPixelBilinear((static_cast<float>(x) + 0.5f) / static_cast<float>(width),
                                                                (static_cast<float>(y) + 0.5f) / static_cast<float>(height));
            const Color32 b(c);
            uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
            p[0] = b.r;
            p[1] = b.g;
            p[2] = b.b;
            p[3] = b.a;
        }
    Changed();
}

void PaintableTexture::Changed() {
    if (RenderTexture* texture = current_.get()) texture->IncrementUpdateCount();
}

// Without a renderer or a material this does nothing, and the buffers can still be painted.
void PaintableTexture::Bind(RenderTexture* texture) {
    if (Renderer* target = renderer())
        if (Material* material = target->sharedMaterial()) material->SetTexture(slot, texture);
}

RenderTexture* PaintableTexture::PreviewTarget() {
    RenderTexture* current = current_.get();
    if (!current) return nullptr;
    // Created at the first preview and reused for later ones.
    if (!preview_) {
        auto& texture = AssetStore::Create<RenderTexture>(width, height, 0);
        texture.Create();
        texture.SetName(gameObject().name() + slot + "Preview");
        preview_ = &texture;
    }
    RenderTexture* preview = preview_.get();
    const int64_t frame = Time::frameCount();
    // Only the first call in a frame copies the current pixels. Later calls in that frame get the
    // buffer with the earlier previews still in it, so several painters can add to one preview.
    if (previewFrame_ != frame || !previewBound_) {
        auto from = current->colorBuffer();
        auto to = preview->colorBuffer();
        if (from.size() == to.size()) std::memcpy(to.data(), from.data(), from.size());
        previewFrame_ = frame;
        previewBound_ = true;
        Bind(preview);
    }
    preview->IncrementUpdateCount();
    return preview;
}

void PaintableTexture::Update() {
    // The frame check keeps a preview bound through the frame it was made in; the first Update in
    // another frame takes it down.
    if (previewBound_ && previewFrame_ != Time::frameCount()) {
        previewBound_ = false;
        Bind(current_.get());
    }
}

void PaintableTexture::AddState() {
    RenderTexture* texture = current_.get();
    if (!texture) return;
    auto pixels = texture->colorBuffer();
    // A full copy of the pixels: at 512 x 512 with four bytes each, a state takes 1,048,576 bytes,
    // so 20 states take about 20 MB per layer.
    states_.emplace_back(pixels.begin(), pixels.end());
    // Raised to at least 1 before the cast, as a negative limit would become a huge unsigned
    // number. Dropping old states shifts the rest down, so position_ is set from the final size.
    const size_t limit = static_cast<size_t>(std::max(1, stateLimit));
    while (states_.size() > limit) states_.erase(states_.begin());
    position_ = states_.size();
}

void PaintableTexture::Restore(size_t index) {
    RenderTexture* texture = current_.get();
    // An index past the end or a state of another byte size is ignored, leaving the pixels alone.
    if (!texture || index >= states_.size()) return;
    auto pixels = texture->colorBuffer();
    if (states_[index].size() != pixels.size()) return;
    std::memcpy(pixels.data(), states_[index].data(), pixels.size());
    Changed();
}

void PaintableTexture::StoreState() {
    if (!activated()) return;
    // With three states and position_ 1, states 1 and 2 go, the present content is added after
    // state 0, and position_ becomes 2.
    if (position_ < states_.size()) states_.erase(states_.begin() + static_cast<std::ptrdiff_t>(position_), states_.end());
    AddState();
}

void PaintableTexture::ClearStates() {
    states_.clear();
    position_ = 0;
}

// With states A, B and unsaved content C, the first call stores C, giving A, B, C, and restores B
// at position 1. The next call restores A at position 0.
void PaintableTexture::Undo() {
    if (!CanUndo()) return;
    if (position_ == states_.size()) {
        AddState();  // the newest content, for a redo to return to
        if (states_.size() < 2) {  // a limit of one dropped every earlier state
            // This is 0, so CanUndo turns false, and the pixels stay as they are.
            position_ = states_.size() - 1;
            return;
        }
        // The last entry is the content just stored, so the state to return to is the one before
        // it.
        position_ = states_.size() - 2;
    } else {
        --position_;
    }
    Restore(position_);
}

// Stops at the last stored index and not at states_.size(), so an Undo right after it only steps
// back and does not store the same content again.
void PaintableTexture::Redo() {
    if (!CanRedo()) return;
    ++position_;
    Restore(position_);
}

const PaintSurface* PaintableTexture::surface() {
    Renderer* target = renderer();
    const Mesh* mesh = target ? target->drawnMesh() : nullptr;
    if (!mesh) return nullptr;
    // Rasterising is costly, so the result is kept until the drawn mesh, the width or the height
    // differs.
    if (surface_ && surfaceMesh_ == mesh && surface_->width() == width && surface_->height() == height)
        return surface_.get();
    // Another layer's own settings can have changed since its surface was built, so the size of
    // the surface is compared as well. Shared ownership keeps the surface alive when the layer
    // that built it goes first.
    for (PaintableTexture* other : gameObject().GetComponents<PaintableTexture>())
        if (other != this && other->surface_ && other->surfaceMesh_ == mesh && other->width == width &&
            other->height == height && other->uvChannel == uvChannel && other->surface_->width() == width &&
            other->surface_->height() == height) {
            surface_ = other->surface_;
            surfaceMesh_ = mesh;
            return surface_.get();
        }
    surface_ = std::make_shared<PaintSurface>(*mesh, width, height, uvChannel);
    surfaceMesh_ = mesh;
    return surface_.get();
}

std::vector<PaintableTexture*> PaintableTexture::AllActive() {
    std::vector<PaintableTexture*> out;
    for (PaintableTexture* p : GameObject::FindObjectsOfType<PaintableTexture>())
        if (p->activated()) out.push_back(p);
    return out;
}

// Both textures were created by this layer, so it destroys them. Emptying the references makes
// activated() false.
void PaintableTexture::OnDestroy() {
    if (RenderTexture* texture = current_.get()) Object::Destroy(texture);
    if (RenderTexture* texture = preview_.get()) Object::Destroy(texture);
    current_ = {};
    preview_ = {};
    previewBound_ = false;
    ClearStates();
}

std::unique_ptr<Component> PaintableTexture::Clone() const {
    auto copy = CloneAs<PaintableTexture>();
    auto* p = static_cast<PaintableTexture*>(copy.get());
    // A copy starts inactive, with no states of its own.
    p->current_ = {};
    p->preview_ = {};
    p->previewFrame_ = -1;
    p->previewBound_ = false;
    p->states_.clear();
    p->position_ = 0;
    p->surface_.reset();
    p->surfaceMesh_ = nullptr;
    return copy;
}

void PaintStates::StoreAllActive() {
    for (PaintableTexture* p : PaintableTexture::AllActive()) p->StoreState();
}

}  // namespace engine
