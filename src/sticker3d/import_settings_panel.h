#pragma once
// The import-settings panel: four switches and a compression choice offering "No Compression"
// only. Nothing reads them: the model is always imported with StickerLoader's settings.

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/gui/dropdown.h"
#include "engine/gui/selectable.h"
#include "engine/gui/toggle.h"
#include "engine/math/color.h"

namespace Sticker3D {

class ImportSettingsUIController : public engine::Component {
public:
    engine::Ref<engine::Toggle> importAnimation, loopAnimation, importMaterials, importTextures;
    engine::Ref<engine::Dropdown> compression;
    engine::Ref<engine::Button> setDefaultOptionsBtn, customOptionsBtn;
    engine::Ref<engine::GameObject> panel;
    engine::Color defaultTextColor{0.42745098f, 0.49019608f, 0.5372549f, 1};
    engine::Color selectedTextColor{1, 1, 1, 1};

    void Start() override;
    // Option 0, then SaveOptions.
    void SetDefaultAndApply();
    // Hides the panel.
    void SaveOptions();

    std::unique_ptr<Component> Clone() const override { return CloneAs<ImportSettingsUIController>(); }
    std::string typeName() const override { return "ImportSettingsUIController"; }

private:
    bool bound_ = false;
};

}  // namespace Sticker3D
