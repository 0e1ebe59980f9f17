#include "backend/account/velmorant_app_authentication.h"

#include <memory>

#include "platform/android/velmorant_auth.h"
#include "platform/android/android_string_callback.h"

namespace Authentication {

using platform::android::Activity;
using platform::android::VelmorantAuth;

bool VelmorantAppAuthentication::IsVelmorantAppInstalled() {
    return VelmorantAuth::isVelmorantAppInstalled(Activity::Current());
}

void VelmorantAppAuthentication::GetUserAuthToken(TextAction onSuccess, TextAction onError) {
    // Both actions move into one shared callback object, because the answer can arrive after this
    // method has returned and its parameters are gone.
    VelmorantAuth::getAuthToken(std::make_shared<AndroidStringCallback>(std::move(onSuccess), std::move(onError)),
                                Activity::Current());
}

void VelmorantAppAuthentication::OpenVelmorantAppInStore() {
    VelmorantAuth::openVelmorantInStore(Activity::Current());
}

}  // namespace Authentication
