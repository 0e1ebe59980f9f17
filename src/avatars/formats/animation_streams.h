#pragma once
// Recorded animations to and from stream value trees. A null list reads as empty, a null `root`
// or `bones` as absent; tracks over kMaxTrackSamples samples, recordings over kMaxClipKeys keys
// and paths over kMaxPathBytes are refused with `error` set.

#include <memory>
#include <optional>
#include <string>

#include "avatars/formats/animation_records.h"
#include "engine/data/nrbf/nrbf_schema.h"

namespace Velmorant::Avatars {

std::shared_ptr<const engine::nrbf::Object> ToStream(const VLAnimations::VLAnimation& animation);
std::shared_ptr<const engine::nrbf::Object> ToStream(const VLAnimations::VLFaceAnimation& animation);

std::optional<VLAnimations::VLAnimation> AnimationFromStream(const engine::nrbf::Object& root, std::string* error);
std::optional<VLAnimations::VLFaceAnimation> FaceAnimationFromStream(const engine::nrbf::Object& root,
                                                                     std::string* error);

}  // namespace Velmorant::Avatars
