/*
 * Turns a float into text with to_chars, whatever the locale is.
 */
#include "hub/debug_events.h"

#include <charconv>

std::string ShortestNumber(float value) {
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}
