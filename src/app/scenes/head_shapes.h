#pragma once
// The shapes of the application's one head (avatars/head/head_model), shared by the head builder's
// editable head and the composer's stand-alone head, so a head saved by one is rebuilt alike by
// the other: the morph table of the scene and the face shape list.

#include <string>
#include <vector>

#include "avatars/builder/face_morphs.h"
#include "avatars/builder/face_options.h"
#include "avatars/head/head_model.h"

namespace app::scenes {

// The nine morphs: each a whole-face blendshape and, for some, one of the eyes and of the
// eyelashes; no accessories (the head builder adds its own).
Velmorant::Avatars::MorphTable HeadMorphTable();

// Every blendshape the face options and the morphs name, each once: on the face in the options'
// order, then the morphs' and "shape_ears_no_ears"; on the eyes and the lashes the morphs' own.
Velmorant::Avatars::HeadShapeLists HeadShapeNames(const Velmorant::Avatars::FaceOptions& options,
                                                  const Velmorant::Avatars::MorphTable& morphs);

}  // namespace app::scenes
