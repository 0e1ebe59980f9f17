/*
 * Collects one run's calls in a sink that appends each to a file and keeps it in memory.
 * AndroidCallLog creates the sink on first use and shares it, so a thread holding the pointer can
 * record without going through the per-run lookup. One mutex covers both the file and the list,
 * which keeps their order the same.
 */
#include "platform/android/android_call_log.h"

#include <fstream>
#include <mutex>

#include "engine/core/log.h"
#include "engine/core/per_run.h"
#include "engine/data/json_fields.h"
#include "engine/data/json_named.h"
#include "engine/data/paths.h"

namespace platform::android {
namespace {

struct Held {
    std::shared_ptr<AndroidCallSink> sink;
};
engine::PerRun<Held> held;

// One line: target, call, then the fields in order, as JSON texts.
std::string Line(const AndroidCall& call) {
    auto quote = [](const std::string& text) { return engine::json::named::ToJson(text); };
    std::string line = "{\"target\":" + quote(call.target) + ",\"call\":" + quote(call.call);
    for (const auto& [name, value] : call.fields) line += "," + quote(name) + ":" + quote(value);
    return line + "}";
}

}  // namespace

std::filesystem::path AndroidCallLog::path() {
    const auto root = engine::Paths::persistentDataPath();
    return root.empty() ? std::filesystem::path() : root / kFileName;
}

void AndroidCallSink::Record(AndroidCall call) {
    std::lock_guard lock(mutex_);
    // An empty path means memory only. A failed write gives a warning, and the call is still kept
    // in memory.
    if (!file_.empty()) {
        std::ofstream out(file_, std::ios::app);
        out << Line(call) << '\n';
        if (!out) engine::Log::Warning("android: cannot append to " + file_.string());
    }
    calls_.push_back(std::move(call));
}

std::vector<AndroidCall> AndroidCallSink::calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

std::shared_ptr<AndroidCallSink> AndroidCallLog::sink() {
    Held& h = held.get();
    // The path is fixed here: data folders configured after the first record don't change where
    // this run's lines go.
    if (!h.sink) h.sink = std::make_shared<AndroidCallSink>(path());
    return h.sink;
}

void AndroidCallLog::Record(std::string target, std::string call, CallFields fields) {
    sink()->Record(AndroidCall{std::move(target), std::move(call), std::move(fields)});
}

std::vector<AndroidCall> AndroidCallLog::calls() { return sink()->calls(); }

std::vector<AndroidCall> AndroidCallLog::callsTo(const std::string& target, const std::string& call) {
    std::vector<AndroidCall> found;
    for (auto& c : calls())
        if (c.target == target && c.call == call) found.push_back(c);
    return found;
}

}  // namespace platform::android
