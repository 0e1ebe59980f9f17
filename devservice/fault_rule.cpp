/*
 * Splits a fault text at its first space, its first "=" and the first ":" after that, then checks
 * the pieces from left to right. Parsing fills a local rule that is moved to the caller's output
 * once all checks have passed, so a refusal leaves the output as it was. Refusals go through one
 * lambda, which stores the reason when the caller wants it and returns false.
 */
#include "devservice/fault_rule.h"

#include <charconv>
#include <cmath>

namespace devservice {
namespace {
// The end pointer has to reach the end of the text: "500" passes, while "500x", " 500", an empty
// text and a number beyond int fail.
bool Whole(std::string_view text, int& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}
}  // namespace

bool ParseFaultRule(std::string_view text, FaultRule& out, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    size_t space = text.find(' ');
    size_t eq = text.find('=');
    // An "=" before the first space would make the path length below wrap around, so that order is
    // refused here.
    if (space == std::string_view::npos || eq == std::string_view::npos || eq < space)
        return fail("a fault is 'METHOD PATH=KIND', e.g. 'GET api/media=status:500'");
    FaultRule rule;
    rule.method = std::string(text.substr(0, space));
    if (rule.method != "GET" && rule.method != "POST" && rule.method != "PUT" && rule.method != "PATCH" &&
        rule.method != "DELETE")
        return fail("unknown method '" + rule.method + "' (GET, POST, PUT, PATCH or DELETE)");
    // In "GET api/media=status:500" the space is at 3 and "=" at 13, so 9 characters from 4 on
    // give "api/media".
    std::string_view path = text.substr(space + 1, eq - space - 1);
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    if (path.empty()) return fail("the fault names no path");
    rule.path = std::string(path);

    std::string_view what = text.substr(eq + 1);
    // Splitting at the first colon alone leaves later ones to the argument: "status:500:a:b"
    // answers 500 with the body "a:b".
    size_t colon = what.find(':');
    std::string_view kind = what.substr(0, colon);
    std::string_view argument = colon == std::string_view::npos ? std::string_view() : what.substr(colon + 1);
    // Tells "stall", which waits until the service stops, from "stall:", which is refused for its
    // empty argument.
    bool hasArgument = colon != std::string_view::npos;
    int code = 0;
    if (kind == "status") {
        size_t bodyAt = argument.find(':');
        if (!Whole(argument.substr(0, bodyAt), code) || code < 200 || code > 599)
            return fail("status needs a code from 200 to 599, as in status:500 or status:500:BODY");
        std::string body = bodyAt == std::string_view::npos ? "" : std::string(argument.substr(bodyAt + 1));
        bool json = !body.empty() && (body.front() == '{' || body.front() == '[');
        rule.fault = Fault::StatusCode(code, body, json ? "application/json" : "text/plain");
    } else if (kind == "success") {
        if (!Whole(argument, code) || (code != 201 && code != 204))
            return fail("success needs 201 or 204, as in success:201");
        rule.fault = Fault::SuccessCode(code);
    } else if (kind == "stall") {
        if (!hasArgument) {
            rule.fault = Fault::Stall();
        } else {
            double seconds = 0;
            auto [end, ec] = std::from_chars(argument.data(), argument.data() + argument.size(), seconds);
            if (argument.empty() || ec != std::errc() || end != argument.data() + argument.size() ||
                !std::isfinite(seconds) || seconds <= 0 || seconds > kMostStallSeconds)
                return fail("stall needs more than 0 and at most 86400 seconds, as in stall:30 (or stall alone: "
                            "until the service stops)");
            rule.fault = Fault::Stall(seconds);
        }
    } else if (kind == "empty-body" || kind == "garbage" || kind == "truncated") {
        if (hasArgument) return fail(std::string(kind) + " takes no argument");
        rule.fault = kind == "empty-body" ? Fault::EmptyBody() : kind == "garbage" ? Fault::Garbage() : Fault::Truncated();
    } else {
        return fail("unknown fault '" + std::string(kind) +
                    "' (status:CODE[:BODY], empty-body, garbage, truncated, success:201|204, stall[:SECONDS])");
    }
    out = std::move(rule);
    return true;
}

}  // namespace devservice
