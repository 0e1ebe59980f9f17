/*
 * Turns the service's type names into the enums the camera screen works with, and picks store
 * lookups and selection events by them. Text comparisons go through LowerKind, so "Mask" and
 * "mask" are one kind. ContentTypeOf and IsStored both test the item type first and read the
 * component, through ComponentOf, only for avatars. The kinds they cover differ: morph, makeup and
 * full-avatar items have a store lookup but no recording kind.
 */
#include "library/item_kinds.h"

#include <cctype>

#include "backend/store/object3d_loading_tool.h"
#include "hub/complex_recording_controller.h"

namespace Library {

using Component = Backend::AvatarData::AvatarComponent;

std::string LowerKind(std::string_view text) {
    std::string lower(text);
    // tolower is undefined for negative values other than EOF, and bytes of non-ASCII text can be
    // negative in a plain char, hence the cast to unsigned char first.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

Component ComponentOf(std::string_view componentType) {
    const std::string c = LowerKind(componentType);
    if (c == "head") return Component::head;
    if (c == "body") return Component::body;
    if (c == "morph") return Component::morph;
    if (c == "hair") return Component::hair;
    if (c == "makeup") return Component::makeup;
    if (c == "full_avatar") return Component::full_avatar;
    if (c == "avatar_animation") return Component::avatar_animation;
    return Component::none;
}

std::optional<RecordingContentType> ContentTypeOf(const Backend::BaseContent& item) {
    const std::string type = LowerKind(item.type);
    if (type == "media_3d") return RecordingContentType::Object;
    if (type == "mask") return RecordingContentType::Mask;
    if (type != "avatar") return std::nullopt;
    switch (ComponentOf(item.component_type)) {
        case Component::head: return RecordingContentType::AvatarHead;
        case Component::body: return RecordingContentType::AvatarBody;
        case Component::hair: return RecordingContentType::AvatarHair;
        case Component::avatar_animation: return RecordingContentType::AvatarAnimation;
        default: return std::nullopt;
    }
}

bool IsStored(const Backend::BaseContent& item) {
    using Store = Backend::Object3DLoadingTool;
    const std::string type = LowerKind(item.type);
    if (type == "media_3d" || type == "mask") {
        // Models and masks are looked up through the store instance, so without one they count as
        // not stored. The avatar lookups below are static calls and are made either way.
        Store* store = Store::Instance();
        if (!store) return false;
        return type == "media_3d" ? store->IsSaved(item.id) : store->IsMaskSaved(item.id);
    }
    if (type != "avatar") return false;
    switch (ComponentOf(item.component_type)) {
        case Component::head: return Store::IsHeadSaved(item.id);
        case Component::body: return Store::IsBodySaved(item.id);
        case Component::hair: return Store::IsHairSaved(item.id);
        case Component::avatar_animation: return Store::IsAnimationSaved(item.id);
        case Component::morph: return Store::IsMorphSaved(item.id);
        case Component::makeup: return Store::isMakeupSaved(item.id);
        case Component::full_avatar: return Store::isFullAvatarSaved(item.id);
        default: return false;
    }
}

// True means that the kind has an event, not that a listener took it. ObjectController listens to
// the model and mask events, so raising one of these also records a use there.
bool RaiseSelected(const RecordingContent& content) {
    using Hub = ComplexRecordingController;
    switch (content.contentType) {
        case RecordingContentType::Object: Hub::ModelSelectedForSpawn.RaiseIfExists(content); return true;
        case RecordingContentType::Mask: Hub::MaskSelectedForSpawn.RaiseIfExists(content); return true;
        case RecordingContentType::AvatarHead: Hub::AvatarHeadSelected.RaiseIfExists(content); return true;
        case RecordingContentType::AvatarBody: Hub::AvatarBodySelected.RaiseIfExists(content); return true;
        case RecordingContentType::AvatarHair: Hub::AvatarHairSelected.RaiseIfExists(content); return true;
        case RecordingContentType::AvatarAnimation:
            Hub::AvatarAnimationSelected.RaiseIfExists(content);
            return true;
        default: return false;
    }
}

// A still image is not processing whatever its status says. For an animated one, "Active" counts
// as ready because of the lower-casing, while an empty status counts as still processing.
bool IsStillProcessing(const Backend::Image& image) {
    const std::string status = LowerKind(image.status);
    return image.animated && status != "active" && status != "thumbnails_ready";
}

}  // namespace Library
