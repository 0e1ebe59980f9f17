/*
 * Translates the two gallery accesses into storage permission names and leaves policies, counting
 * and timing to RuntimePermissions.
 */
#include "platform/gallery/gallery_permission.h"

namespace platform {
using permissions::RuntimePermissions;

const char* GalleryPermission::Name(GalleryAccess access) {
    return access == GalleryAccess::Read ? permissions::kReadExternalStorage : permissions::kWriteExternalStorage;
}

permissions::PermissionState GalleryPermission::Check(GalleryAccess access) { return RuntimePermissions::Check(Name(access)); }

void GalleryPermission::Request(GalleryAccess access, std::function<void(permissions::PermissionState)> onAnswer) {
    RuntimePermissions::RequestUserPermission(Name(access), [access, onAnswer = std::move(onAnswer)](bool) {
        // The yes or no is dropped and the state looked up anew, so the caller can tell Denied
        // from ShouldAsk.
        if (onAnswer) onAnswer(Check(access));
    });
}

}  // namespace platform
