#pragma once
// What a downloaded avatar component archive must hold before it is unpacked into the store,
// which looks only at these places: a head "object/head.vlhcfg"; a body "object/BodyData.json"
// and a glTF or GLB model directly in "object/"; an animation one ".vlanim" and one ".vlfanim"
// at the top; a hair style a glTF or GLB model directly in "object/".

#include <optional>
#include <string>

#include "backend/records/content_records.h"
#include "engine/archive/zip_archive.h"

namespace Backend::Avatars {

// None when the listing holds the component; otherwise "not an avatar KIND archive". Kinds the
// store does not read are not checked.
std::optional<std::string> CheckComponentArchive(AvatarData::AvatarComponent kind, const engine::ZipListing& listing);

}  // namespace Backend::Avatars
