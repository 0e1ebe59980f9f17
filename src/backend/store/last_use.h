#pragma once
// Last-use times: milliseconds, with fraction, from 2020-01-01 08:00:00 UTC, as a double; larger is
// more recent. The clock can be fixed for one engine run (tests). Each content id has a last-use
// key in Prefs named by its decimal id, holding the time as text.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class LastUseClock {
public:
    // The current last-use time, or the value fixed for this run.
    static double Now();
    // Fixes the clock for the rest of this engine run.
    static void Set(double milliseconds);
    static void Clear();
};

// General format, at most 15 significant digits, C locale; a non-finite value is written as "0".
std::string LastUseText(double milliseconds);
// The matching parse: "" and anything that is not a whole finite number read as 0.
double LastUseFromText(std::string_view text);

bool HasLastUseKey(int64_t id);
// The key's value read back; none when there is no key.
std::optional<double> ReadLastUseKey(int64_t id);
void WriteLastUseKey(int64_t id, double milliseconds);
// A seed (a small whole number) as the key's text.
void WriteLastUseSeed(int64_t id, int seed);
void DeleteLastUseKey(int64_t id);
