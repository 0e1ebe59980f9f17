#pragma once
// Faults written on the command line: "METHOD PATH=KIND[:ARGUMENT]".
//
//   GET api/media=status:500            answer 500 without running the route (status:CODE[:BODY])
//   GET api/albums/*=empty-body         the route's answer with no body
//   GET api/images=garbage              the route's status with bytes that parse as nothing
//   GET files/*=truncated               the route's headers, half its body, a closed connection
//   POST api/albums=success:201         201 or 204 where the route answered a success (2xx)
//   GET files/*=stall:30                wait 30 seconds, then answer; "stall" alone: until stopped
//
// PATH is a route of the service relative to its base, as ServiceRoutes lists it; "*" stands for a
// "{name}" segment of the route.

#include <string>
#include <string_view>

#include "devservice/dev_service.h"

namespace devservice {

inline constexpr double kMostStallSeconds = 86400;

struct FaultRule {
    std::string method;
    std::string path;  // without a leading "/"
    Fault fault;
};

// False with a one-line error for anything else: an unknown method or kind, a code or time out of range.
bool ParseFaultRule(std::string_view text, FaultRule& out, std::string* error);

}  // namespace devservice
