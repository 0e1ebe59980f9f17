/*
 * Keeps a process-wide table of int, float and text settings in memory and mirrors it to one JSON
 * file. Setters change the table and mark it dirty; SaveLocked turns the whole table into text and
 * replaces the file, reached through an explicit Save or through FlushIfDirty. Load goes the other
 * way, parsing the file into a fresh table that replaces the current one, so it belongs before the
 * first reads and writes. Access to the shared table goes through one mutex, and messages about
 * loading and saving are logged after it is released.
 */
#include "engine/data/prefs.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/log.h"
#include "engine/data/files.h"
#include "engine/data/json_codec.h"
#include "engine/data/json_parse.h"
#include "engine/data/paths.h"
#include "engine/gui/utf8.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

using json::Json;
using Value = std::variant<int32_t, float, std::string>;

// File sections, one per value type.
constexpr const char* kIntSection = "int";
constexpr const char* kFloatSection = "float";
constexpr const char* kStringSection = "string";

// The mutex guards the other fields. A key maps to a single value of a single type, so the same
// name cannot hold an int and a float at once.
struct Store {
    std::mutex mutex;
    // The transparent comparator lets lookups take a string_view without building a string.
    std::map<std::string, Value, std::less<>> values;
    bool dirty = false;
    // Set when an existing file could be neither read nor set aside: saving would overwrite it.
    std::string saveBlocked;
    // The failure FlushIfDirty logged last, kept so that a repeat of it stays quiet.
    std::string lastFlushError;
};

Store& TheStore() {
    static Store store;
    return store;
}

// JSON has no number for NaN or the infinities, so they are stored as texts that FloatFromFile
// recognises.
Json FloatToFile(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    return json::detail::FloatToJson(value);
}

std::optional<float> FloatFromFile(const Json& item) {
    if (item.is_string()) {
        const auto& text = item.get_ref<const std::string&>();
        if (text == "NaN") return std::numeric_limits<float>::quiet_NaN();
        if (text == "Infinity") return std::numeric_limits<float>::infinity();
        if (text == "-Infinity") return -std::numeric_limits<float>::infinity();
        return std::nullopt;
    }
    if (!item.is_number()) return std::nullopt;
    // A number beyond float range, such as 1e39, turns infinite here and is refused below;
    // infinity is accepted only in its text form.
    const auto f = static_cast<float>(item.get<double>());
    if (!std::isfinite(f)) return std::nullopt;
    return f;
}

std::string ToFileText(const std::map<std::string, Value, std::less<>>& values) {
    // Created as objects rather than left null, because FromFileText refuses a section that is not
    // an object, and a table without floats must still load. For example, level = 3 alone gives
    // "int": {"level": 3} and two empty sections.
    Json ints = Json::object(), floats = Json::object(), strings = Json::object();
    for (const auto& [key, value] : values) {
        if (auto* i = std::get_if<int32_t>(&value))
            ints[key] = *i;
        else if (auto* f = std::get_if<float>(&value))
            floats[key] = FloatToFile(*f);
        else
            strings[key] = std::get<std::string>(value);
    }
    Json document = Json::object();
    document[kIntSection] = std::move(ints);
    document[kFloatSection] = std::move(floats);
    document[kStringSection] = std::move(strings);
    // Keys and texts are checked on the way in; replace rather than throw should one slip through.
    return document.dump(4, ' ', false, Json::error_handler_t::replace) + "\n";
}

// Parses the file's text; on failure returns nullopt and says why.
std::optional<std::map<std::string, Value, std::less<>>> FromFileText(const std::string& text,
                                                                      std::string& problem) {
    Json document;
    std::string why;
    if (!json::ParseChecked(text, document, &why)) {
        problem = "not valid JSON (" + why + ")";
        return std::nullopt;
    }
    if (!document.is_object()) {
        problem = std::string("expected an object, got ") + document.type_name();
        return std::nullopt;
    }
    std::map<std::string, Value, std::less<>> values;
    // A missing section is accepted and adds nothing, but an unknown one fails the whole file,
    // since the next save would drop its contents.
    for (const auto& [section, entries] : document.items()) {
        if (section != kIntSection && section != kFloatSection && section != kStringSection) {
            problem = "unknown section '" + section + "'";
            return std::nullopt;
        }
        if (!entries.is_object()) {
            problem = "section '" + section + "' is not an object";
            return std::nullopt;
        }
        for (const auto& [key, item] : entries.items()) {
            std::optional<Value> value;
            if (section == kIntSection) {
                int32_t i = 0;
                if (item.is_number_integer() && json::detail::ReadInteger(item, i)) value = i;
            } else if (section == kFloatSection) {
                if (auto f = FloatFromFile(item)) value = *f;
            } else if (item.is_string()) {
                value = item.get<std::string>();
            }
            // One bad entry rejects the whole file instead of being skipped, so the caller can
            // keep the original aside before anything is saved. An int entry written as 3.5 ends
            // up here.
            if (!value) {
                std::string shown = item.dump();
                if (shown.size() > 60) shown = shown.substr(0, 60) + "...";
                problem = "'" + key + "' in section '" + section + "' has a bad value " + shown;
                return std::nullopt;
            }
            // The sections share one map, so "volume" under both "int" and "float" makes the
            // second emplace fail.
            if (!values.emplace(key, std::move(*value)).second) {
                problem = "'" + key + "' appears in more than one section";
                return std::nullopt;
            }
        }
    }
    return values;
}

// Moves `file` to the first free <file>.corrupt-<n>; returns the new path, or nullopt.
std::optional<fs::path> MoveAside(const fs::path& file, std::string& problem) {
    std::error_code ec;
    for (int n = 1; n < 10000; ++n) {
        fs::path aside = file;
        aside += ".corrupt-" + std::to_string(n);
        // A name whose existence cannot be determined counts as taken, because a rename may
        // replace a file already there.
        if (fs::exists(aside, ec) || ec) continue;
        fs::rename(file, aside, ec);
        if (ec) {
            problem = ec.message();
            return std::nullopt;
        }
        return aside;
    }
    problem = "no free name to move it to";
    return std::nullopt;
}

// Writes the store; the caller holds the lock. Returns an error message, empty on success.
std::string SaveLocked(Store& store) {
    const fs::path file = Prefs::filePath();
    if (file.empty()) return "Prefs: cannot save, the persistent data folder is not configured";
    if (!store.saveBlocked.empty())
        return "Prefs: not saving over '" + file.string() + "': " + store.saveBlocked;
    std::string error;
    if (!files::WriteFileAtomic(file, ToFileText(store.values), &error)) return "Prefs: " + error;
    // Cleared only after the write succeeded, so a failed save stays pending. The lock is held
    // throughout, so no setter can slip a change in between the write and this line.
    store.dirty = false;
    return {};
}

// Equal values of one type, floats compared by their bits (-0 is not 0).
bool SameValue(const Value& a, const Value& b) {
    // The same number under another type is a change: int 1 and float 1 go to different sections.
    if (a.index() != b.index()) return false;
    // With ==, a stored NaN would differ from itself and mark the store dirty on every set, while
    // a change from 0 to -0 would go unsaved.
    if (const float* x = std::get_if<float>(&a)) return std::bit_cast<uint32_t>(*x) == std::bit_cast<uint32_t>(std::get<float>(b));
    return a == b;
}

// T must be one of the variant's types. An unchanged value returns before dirty is set, so code
// that sets the same value each frame causes no file writes.
template <class T>
void SetValue(std::string_view key, T value) {
    if (!utf8::IsValid(key)) {
        Log::Error("Prefs: refused a key that is not valid UTF-8");
        return;
    }
    auto& store = TheStore();
    std::lock_guard lock(store.mutex);
    Value fresh(std::move(value));
    auto it = store.values.find(key);
    if (it != store.values.end() && SameValue(it->second, fresh)) return;  // nothing to write
    // Replaces the type along with the value: after SetFloat on a key that held an int, GetInt
    // returns its default.
    store.values.insert_or_assign(std::string(key), std::move(fresh));
    store.dirty = true;
}

// Types are not converted; a key held as another type reads as if it were absent.
template <class T>
T GetValue(std::string_view key, T defaultValue) {
    auto& store = TheStore();
    std::lock_guard lock(store.mutex);
    auto it = store.values.find(key);
    if (it == store.values.end()) return defaultValue;
    if (auto* value = std::get_if<T>(&it->second)) return *value;
    return defaultValue;
}

}  // namespace

int32_t Prefs::GetInt(std::string_view key, int32_t defaultValue) { return GetValue(key, defaultValue); }
void Prefs::SetInt(std::string_view key, int32_t value) { SetValue(key, value); }
float Prefs::GetFloat(std::string_view key, float defaultValue) { return GetValue(key, defaultValue); }
void Prefs::SetFloat(std::string_view key, float value) { SetValue(key, value); }

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
    // The default is turned into a std::string so that T is deduced as the variant's text type.
    return GetValue(key, std::string(defaultValue));
}

void Prefs::SetString(std::string_view key, std::string_view value) {
    // SetValue checks only the key, so the text is checked here. The key may be invalid as well,
    // in which case the message shows "?" instead.
    if (!utf8::IsValid(value)) {
        Log::Error("Prefs: refused a text for '" + std::string(utf8::IsValid(key) ? key : "?") +
                   "' that is not valid UTF-8");
        return;
    }
    SetValue(key, std::string(value));
}

// True whatever the value's type, so a getter of another type can still return its default for
// this key.
bool Prefs::HasKey(std::string_view key) {
    auto& store = TheStore();
    std::lock_guard lock(store.mutex);
    return store.values.find(key) != store.values.end();
}

void Prefs::DeleteKey(std::string_view key) {
    auto& store = TheStore();
    std::lock_guard lock(store.mutex);
    auto it = store.values.find(key);
    if (it == store.values.end()) return;
    store.values.erase(it);
    store.dirty = true;
}

// The file stays until the next save, which rewrites it with three empty sections.
void Prefs::DeleteAll() {
    auto& store = TheStore();
    std::lock_guard lock(store.mutex);
    store.values.clear();
    store.dirty = true;
}

// Writes even when nothing is dirty.
bool Prefs::Save() {
    std::string error;
    {
        auto& store = TheStore();
        std::lock_guard lock(store.mutex);
        error = SaveLocked(store);
        // Forgetting the flush failure lets a later flush that fails the same way be logged again.
        store.lastFlushError.clear();
    }
    if (!error.empty()) Log::Error(error);
    return error.empty();
}

// Returns true when there is nothing to write. After a failure the store stays dirty, so the next
// call tries again.
bool Prefs::FlushIfDirty() {
    std::string error;
    {
        auto& store = TheStore();
        std::lock_guard lock(store.mutex);
        if (!store.dirty) return true;
        error = SaveLocked(store);
        if (error.empty()) {
            store.lastFlushError.clear();
            return true;
        }
        // Called every frame: report a lasting failure once, not per frame.
        if (error == store.lastFlushError) return false;
        store.lastFlushError = error;
    }
    Log::Error(error);
    return false;
}

// A missing file is a normal first start and returns true with an empty store. Unsaved changes in
// memory are discarded.
bool Prefs::Load() {
    const fs::path file = filePath();
    std::map<std::string, Value, std::less<>> values;
    std::string blocked;
    std::string message;
    bool ok = true;

    // An error from the existence check is treated as "present", so the file is read, and a failed
    // read blocks saving; treating it as missing could let a save overwrite real data.
    std::error_code ec;
    if (file.empty()) {
        message = "Prefs: the persistent data folder is not configured; starting empty";
        ok = false;
    } else if (fs::exists(file, ec) || ec) {
        std::string error;
        auto text = files::ReadTextFile(file, &error);
        std::string problem;
        std::optional<std::map<std::string, Value, std::less<>>> parsed;
        if (!text) {
            // Unreadable but present: keep it, and refuse to save over it.
            message = "Prefs: " + error + "; starting empty and not saving over it";
            blocked = "it could not be read";
            ok = false;
        } else if (!(parsed = FromFileText(*text, problem))) {
            // Once the corrupt file is moved, its old name is free and saving stays allowed; only
            // a failed move blocks it.
            std::string moveProblem;
            if (auto aside = MoveAside(file, moveProblem)) {
                message = "Prefs: '" + file.string() + "' is corrupt (" + problem + "); moved it to '" +
                          aside->string() + "' and starting empty";
            } else {
                message = "Prefs: '" + file.string() + "' is corrupt (" + problem +
                          ") and could not be moved aside (" + moveProblem +
                          "); starting empty and not saving over it";
                blocked = "it is corrupt and could not be moved aside";
            }
            ok = false;
        } else {
            values = std::move(*parsed);
        }
    }

    {
        auto& store = TheStore();
        std::lock_guard lock(store.mutex);
        // Parsing and file work were done on locals, so other threads see either the old table or
        // the complete new one.
        store.values = std::move(values);
        store.dirty = false;
        store.saveBlocked = std::move(blocked);
        store.lastFlushError.clear();
    }
    if (!message.empty()) Log::Error(message);
    return ok;
}

// Drops unsaved changes without writing them, then reads the file again.
void Prefs::ResetForRestart() {
    {
        auto& store = TheStore();
        std::lock_guard lock(store.mutex);
        store.values.clear();
        store.dirty = false;
    }
    // Called after the lock's scope has ended, because Load takes the same non-recursive mutex and
    // would deadlock inside it.
    Load();
}

fs::path Prefs::filePath() {
    fs::path folder = Paths::persistentDataPath();
    // Without this check, joining an empty folder would give the relative path "prefs.json" in the
    // working directory. Callers test for the empty path instead.
    if (folder.empty()) return {};
    return folder / "prefs.json";
}

}  // namespace engine
