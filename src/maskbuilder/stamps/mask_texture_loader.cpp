#include "maskbuilder/stamps/mask_texture_loader.h"

#include "engine/gfx/resources.h"
#include "maskbuilder/stamps/stamp_panel_controller.h"

namespace MasksBuilder {

void MaskTextureLoader::OnEnable() {
    if (loaded || !spc) return;
    spc->ClearStamps();  // the tiles point into the old list
    spc->tatoos2 = ParseStampsData(engine::Resources::LoadText("Masks/Stamps/stamps"));
}

}  // namespace MasksBuilder
