#include "app/scenario/scenario.h"

#include <charconv>
#include <set>
#include <sstream>

namespace app {
namespace {
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

bool IsNumber(std::string_view s, bool integer) {
    if (s.empty()) return false;
    if (integer) {
        int v = 0;
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        return ec == std::errc() && p == s.data() + s.size() && v >= 0;
    }
    double v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && p == s.data() + s.size() && v >= 0;
}
}  // namespace

bool ParseScenario(std::string_view text, Scenario& out, std::string* error) {
    static const std::set<std::string, std::less<>> verbs = {"wait-frames", "wait-seconds", "tap", "back", "log", "quit",
                                                                 "open-camera", "mask", "choose", "screenshot",
                                                                 "press", "release", "wait-for", "wait-shared"};
    Scenario parsed;
    int lineNumber = 0;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = Trim(text.substr(pos, end - pos));
        pos = end + 1;
        ++lineNumber;
        if (line.empty() || line.front() == '#') continue;
        size_t space = line.find_first_of(" \t");
        std::string_view verb = line.substr(0, space);
        std::string_view argument = space == std::string_view::npos ? std::string_view{} : Trim(line.substr(space));
        auto fail = [&](const std::string& why) {
            if (error) *error = "scenario line " + std::to_string(lineNumber) + ": " + why;
            return false;
        };
        if (!verbs.count(verb)) return fail("unknown step '" + std::string(verb) + "'");
        if (verb == "wait-frames" && !IsNumber(argument, true)) return fail("wait-frames needs a whole number");
        if (verb == "wait-seconds" && !IsNumber(argument, false)) return fail("wait-seconds needs a number of seconds");
        if ((verb == "tap" || verb == "press") && argument.empty())
            return fail(std::string(verb) + " needs a widget path");
        if (verb == "wait-for") {
            size_t last = argument.rfind(' ');
            if (last == std::string_view::npos || !IsNumber(argument.substr(last + 1), false))
                return fail("wait-for needs an object path and a number of seconds");
        }
        if (verb == "wait-shared" && !IsNumber(argument, false)) return fail("wait-shared needs a number of seconds");
        if (verb == "open-camera" && argument != "front" && argument != "rear")
            return fail("open-camera needs front or rear");
        if (verb == "mask" && argument.empty()) return fail("mask needs a mask name");
        if (verb == "choose" && argument.empty()) return fail("choose needs a content id");
        if (verb == "screenshot" && argument.find(' ') == std::string_view::npos)
            return fail("screenshot needs a camera name and a file");
        parsed.steps.push_back({std::string(verb), std::string(argument), lineNumber});
    }
    out = std::move(parsed);
    return true;
}

}  // namespace app
