#pragma once
// Scenario steps that act as the phone's other applications and its user:
//
//   intent data=content://media/a.jpg sender=com.example.gallery action=android.intent.action.SEND
//          extra.fileUri=file:///sdcard/a.png category=android.intent.category.DEFAULT
//                              (a new intent delivered to the running activity; words in any order)
//   deep-link https://example.org/item?image_id=7   (a link the application is opened with)
//   pick photo.jpg             (the user's next choice in the media picker; relative to the working folder)
//   pick-documents a.gltf a.bin   (the document picker's next answer: these files; none: the empty answer)
//   pick-documents-error TEXT     (the document picker's next answer: an error)
//   permission READ_EXTERNAL_STORAGE granted   (or denied; a name without dots gets "android.permission.")

#include <string>
#include <string_view>

#include "app/scenario/scenario.h"
#include "platform/android/intent.h"

namespace app {

bool IsAndroidVerb(std::string_view verb);
// Empty when the step's argument fits its verb, else why not.
std::string CheckAndroidStep(const ScenarioStep& step);
// Acts on a checked step at once.
void RunAndroidStep(const ScenarioStep& step);

// The intent an `intent` argument describes; false with `why` for a word it does not know.
bool ParseScenarioIntent(std::string_view argument, platform::android::Intent& out, std::string* why);

}  // namespace app
