#pragma once
// Every call the application makes into its Android side, appended as one JSON line to
// <persistentDataPath>/android_calls.log and kept in memory for tests:
//
//   {"target":"activity","call":"pickMedia"}
//   {"target":"VelmorantAuth","call":"getAuthToken.answer","result":"token delivered"}
//
// Callers never pass token values; answers carrying one are recorded as "token delivered".
// Thread-safe; the lines belong to one engine run.

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace platform::android {

using CallFields = std::vector<std::pair<std::string, std::string>>;

struct AndroidCall {
    std::string target;  // "activity", "FileUtils", "VelmorantAuth", "GoogleSignIn", "AppleAuth", "Browser"
    std::string call;
    CallFields fields;   // in the order given
};

// The log of one run. Work on other threads records through a sink taken on the main thread.
class AndroidCallSink {
public:
    explicit AndroidCallSink(std::filesystem::path file) : file_(std::move(file)) {}
    void Record(AndroidCall call);
    std::vector<AndroidCall> calls() const;

private:
    mutable std::mutex mutex_;
    std::filesystem::path file_;
    std::vector<AndroidCall> calls_;
};

class AndroidCallLog {
public:
    static constexpr const char* kFileName = "android_calls.log";
    // Empty when the data folders are not configured.
    static std::filesystem::path path();

    // Main thread.
    static void Record(std::string target, std::string call, CallFields fields = {});
    static std::shared_ptr<AndroidCallSink> sink();
    static std::vector<AndroidCall> calls();
    // The calls to one target's method, in order.
    static std::vector<AndroidCall> callsTo(const std::string& target, const std::string& call);
};

}  // namespace platform::android
