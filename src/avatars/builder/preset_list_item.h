#pragma once
// One cell of the head builder's lists: a picture, an optional caption, a selection outline and a
// tap that reports the cell's id. Its picture is an icon handed in, a preview from the unpacked
// previews pack, or (options, hairstyles, makeup) transparent until a generated picture arrives.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "avatars/builder/face_parts.h"
#include "engine/core/component.h"
#include "engine/math/color.h"

namespace engine {
class Button;
class GameObject;
class RawImage;
class RenderTexture;
class Text;
class Texture;
}  // namespace engine

namespace Velmorant::Avatars {

class PresetListItem : public engine::Component {
public:
    using Selected = std::function<void(int64_t)>;

    engine::Ref<engine::Button> button;
    engine::Ref<engine::GameObject> outline;  // shown on the selected cell
    engine::Ref<engine::RawImage> image;
    engine::Ref<engine::GameObject> loader;  // marks a picture still loading
    engine::Ref<engine::Text> nameText;
    engine::Ref<engine::GameObject> titleBackground;

    // A face shape or part option: transparent, captioned, until OnTextureLoaded gives a picture.
    void InitOption(const std::string& name, FacePart part, int64_t id, Selected onSelected);
    // A face part or gender: the icon at full white (not owned), caption shown.
    void InitOption(const std::string& name, engine::Texture* icon, int64_t id, Selected onSelected);
    // A preset: its preview from the previews pack. Without one the caption shows instead.
    void InitPresetOption(const std::string& presetName, int64_t id, Selected onSelected);
    // A morph: caption shown over its preview from the previews pack.
    void InitMorphOption(const std::string& morphName, const std::string& bsName, int64_t id,
                         Selected onSelected);
    // A hairstyle (id -1: no hair, captioned): transparent until the generated picture of the head
    // wearing it in `hairColor` arrives.
    void InitHairOption(const std::string& name, FacePart part, int64_t id, const engine::Color& hairColor,
                        Selected onSelected);
    // The search cell: caption shown, no picture, id -1.
    void InitMoreOption(const std::string& name, Selected onSelected);
    // A makeup type or option: captioned, transparent until OnTextureLoaded gives its picture.
    // `colours` are the option's default colours for that picture.
    void InitMakeupTypeOption(const std::string& name, int makeupType, const std::vector<engine::Color>& colours,
                              int64_t id, Selected onSelected);
    void InitMakeupOption(const std::string& name, int makeupType, const std::vector<engine::Color>& colours,
                          int64_t id, Selected onSelected);
    // A picture for the cell; the cell owns it.
    void OnTextureLoaded(engine::Texture* texture);
    // Drops the picture, destroying it when the cell owns it.
    void Clear();
    void Highlight(bool on);
    void SelectSticker();

    const std::string& GetName() const { return name_; }
    int64_t GetID() const { return id_; }
    bool ownsTexture() const { return canDestroyTexture_; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override { Clear(); }
    std::unique_ptr<engine::Component> Clone() const override { return CloneAs<PresetListItem>(); }
    void Remap(const engine::CloneMap& map) override;
    std::string typeName() const override { return "PresetListItem"; }

private:
    void Begin(const std::string& name, int64_t id, Selected onSelected, bool showCaption);
    // Fills the cell and asks the preview generator for its picture.
    void AwaitPicture(const std::string& name, FacePart part, int64_t id, std::vector<engine::Color> colours,
                      Selected onSelected, bool showCaption);
    std::function<void(engine::RenderTexture*)> Receiver();
    void ShowPicture(engine::Texture* texture, bool owned);

    Selected onSelected_;
    int64_t id_ = 0;
    std::string name_;
    bool canDestroyTexture_ = false;
    bool bound_ = false;
    uint64_t filling_ = 0;
};

}  // namespace Velmorant::Avatars
