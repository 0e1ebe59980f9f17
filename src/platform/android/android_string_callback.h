#pragma once
// The engine side of com.velmorant.camera.StringCallback: forwards the Android side's text to the
// action given for it, on the thread the Android side called from. An absent action ignores the
// call. The actions must not touch engine objects; they hand over through a lock or the
// main-thread queue.

#include <functional>
#include <string>
#include <utility>

#include "platform/android/string_callback.h"

class AndroidStringCallback : public platform::android::StringCallback {
public:
    using Action = std::function<void(const std::string&)>;

    AndroidStringCallback(Action onSuccessCallback, Action onErrorCallback)
        : onSuccessCallback(std::move(onSuccessCallback)), onErrorCallback(std::move(onErrorCallback)) {}

    void onSuccess(const std::string& message) override {
        if (onSuccessCallback) onSuccessCallback(message);
    }
    void onError(const std::string& errorMessage) override {
        if (onErrorCallback) onErrorCallback(errorMessage);
    }

    const Action onSuccessCallback;
    const Action onErrorCallback;
};
