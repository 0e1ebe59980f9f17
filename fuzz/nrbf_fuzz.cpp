// The MS-NRBF reader over the avatar formats' schema: any input decodes or fails with a rule;
// what decodes maps to its records, and an object tree that decodes writes and reads back to the
// same bytes.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "avatars/formats/animation_streams.h"
#include "avatars/formats/avatar_streams.h"
#include "avatars/formats/bones_orientation.h"
#include "engine/data/nrbf/nrbf_writer.h"
#include "engine_quiet.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietEngineLog();
    using namespace Velmorant::Avatars;
    const AvatarStream stream = DecodeAvatarStream(std::span<const uint8_t>(data, size), "fuzz");
    if (!stream.ok()) {
        if (!stream.result.error || stream.result.error->offset > size) fuzz::Broken();
        return 0;
    }
    const engine::nrbf::Object* root = stream.result.object();
    if (!root) fuzz::Broken();
    std::string error;
    if (root->className == classes::kAnimation) (void)AnimationFromStream(*root, &error);
    if (root->className == classes::kFaceAnimation) (void)FaceAnimationFromStream(*root, &error);
    if (root->className == classes::kBonesOrientation) (void)BonesOrientation::FromStream(*root);

    const engine::nrbf::NrbfWriter writer(AvatarStreamSchema(), kStreamLibrary);
    const engine::nrbf::NrbfBytes once = writer.Write(*root);
    if (!once.ok()) fuzz::Broken();
    const AvatarStream again = DecodeAvatarStream(once.bytes, "again");
    if (!again.ok() || writer.Write(*again.result.object()).bytes != once.bytes) fuzz::Broken();
    return 0;
}
