#pragma once
// The head builder's morphs: nine whole-face shapes, each with its texture set named as it is
// shown, its face blendshape and, for some, a blendshape of the eyes and of the eyelashes. The
// last two keep the face's own textures (the morph panel drops theirs). The cyborg wears a headset
// in place of its ears.

namespace engine {
class GameObject;
}
namespace Velmorant::Avatars {
struct MorphTable;
}

namespace app::scenes {

// Fills the table; the accessory templates are made under `templates`, switched off.
void FillHeadBuilderMorphs(Velmorant::Avatars::MorphTable& table, engine::GameObject& templates);

}  // namespace app::scenes
