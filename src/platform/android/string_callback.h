#pragma once
// com.velmorant.camera.StringCallback: what the Android side calls back with a text, on a thread
// of its choosing. Implementations forward the text and touch no engine object.

#include <string>

namespace platform::android {

class StringCallback {
public:
    virtual ~StringCallback() = default;
    virtual void onSuccess(const std::string& message) = 0;
    virtual void onError(const std::string& errorMessage) = 0;
};

}  // namespace platform::android
