/*
 * Tells the current last-use time and keeps one such time per content id in Prefs, as text.
 * Writers format the value and ReadLastUseKey parses it back, so damaged text reads as 0 instead
 * of failing. Seeds share the same keys and come back through the same parse.
 */
#include "backend/store/last_use.h"

#include <charconv>
#include <chrono>
#include <cmath>

#include "engine/core/per_run.h"
#include "engine/data/prefs.h"

namespace {
engine::PerRun<std::optional<double>> fixedNow;
}

double LastUseClock::Now() {
    // A fixed value of 0 still counts, because the test is on the optional and not on the number.
    if (const auto& fixed = fixedNow.get()) return *fixed;
    using namespace std::chrono;
    const sys_seconds epoch = sys_days{year{2020} / January / 1} + hours{8};
    return duration<double, std::milli>(system_clock::now() - epoch).count();
}

void LastUseClock::Set(double milliseconds) { fixedNow.get() = milliseconds; }
void LastUseClock::Clear() { fixedNow.get().reset(); }

std::string LastUseText(double milliseconds) {
    if (!std::isfinite(milliseconds)) return "0";
    char buffer[64];
    // Fifteen digits keep a time such as 200000000000.125 whole: twelve before the point, three
    // after.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, milliseconds, std::chars_format::general, 15);
    if (ec != std::errc()) return "0";
    return std::string(buffer, end);
}

double LastUseFromText(std::string_view text) {
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    // The end check refuses trailing characters, so "12x" gives 0, not 12.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return 0;
    return value;
}

bool HasLastUseKey(int64_t id) { return engine::Prefs::HasKey(std::to_string(id)); }

std::optional<double> ReadLastUseKey(int64_t id) {
    const std::string key = std::to_string(id);
    // Asked first, so a missing key stays distinct from a stored "0".
    if (!engine::Prefs::HasKey(key)) return std::nullopt;
    return LastUseFromText(engine::Prefs::GetString(key));
}

void WriteLastUseKey(int64_t id, double milliseconds) {
    engine::Prefs::SetString(std::to_string(id), LastUseText(milliseconds));
}

void WriteLastUseSeed(int64_t id, int seed) { engine::Prefs::SetString(std::to_string(id), std::to_string(seed)); }

void DeleteLastUseKey(int64_t id) { engine::Prefs::DeleteKey(std::to_string(id)); }
