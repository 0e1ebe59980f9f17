/*
 * Chooses the way back by newMethod at the moment of the call, leaving pathToSource as it is.
 */
#include "hub/native_hand_over.h"

#include "engine/core/application.h"
#include "platform/android/activity.h"

void NativeHandOver::ReturnToCaller() {
    if (newMethod)
        platform::android::Activity::Current().openMainApp();
    else
        engine::Application::Quit();
}
