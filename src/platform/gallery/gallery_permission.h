#pragma once
// The gallery's read and write permissions, as the gallery plug-in reports them: the runtime
// permissions "android.permission.READ_EXTERNAL_STORAGE" and "...WRITE_EXTERNAL_STORAGE".

#include <functional>

#include "platform/permissions/runtime_permissions.h"

namespace platform {

enum class GalleryAccess { Read, Write };

class GalleryPermission {
public:
    static const char* Name(GalleryAccess access);
    static permissions::PermissionState Check(GalleryAccess access);
    // The state after the user answered, in a later frame.
    static void Request(GalleryAccess access, std::function<void(permissions::PermissionState)> onAnswer);
};

}  // namespace platform
