/*
 * Holds the non-template half of the JSON binders: path and warning tracking for reads, number
 * conversions, and the parse, dump and report steps called by the ToJson and FromJson templates.
 * Text becomes a Json value, codecs walk it while adding warnings to one ReadContext, and Report
 * then drains them. After a top-level mismatch TakeLastWarning has to run before Report, which
 * empties the list.
 */
#include "engine/data/json.h"

#include <charconv>
#include <cmath>

#include "engine/core/log.h"
#include "engine/data/json_parse.h"

namespace engine::json {

bool ReadContext::Mistyped(std::string_view expected, const Json& got) {
    std::string message = path_;
    message += ": expected ";
    message += expected;
    message += ", got ";
    message += got.type_name();
    Warn(std::move(message));
    return false;
}

void ReadContext::Warn(std::string message) { warnings_.push_back(std::move(message)); }

// The mark is the length before the segment is added, and the Scope cuts the path back to it when
// it ends. From "$", key "layers" then index 2 gives "$.layers[2]", unwound in reverse order.
ReadContext::Scope ReadContext::EnterKey(std::string_view key) {
    const size_t mark = path_.size();
    path_ += '.';
    path_ += key;
    return Scope(*this, mark);
}

ReadContext::Scope ReadContext::EnterIndex(size_t index) {
    const size_t mark = path_.size();
    path_ += '[';
    path_ += std::to_string(index);
    path_ += ']';
    return Scope(*this, mark);
}

namespace detail {

double FloatToJson(float value) {
    if (!std::isfinite(value)) return static_cast<double>(value);
    char buffer[64];
    // With no precision given, to_chars writes the fewest digits that identify the float: 0.1f
    // becomes "0.1" and reads back as 0.1, where plain widening gives 0.10000000149011612.
    auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    double shortest = 0;
    auto read = std::from_chars(buffer, written.ptr, shortest);
    // Falls back to the exact value should the decimal ever not round back to the same float.
    if (read.ec != std::errc() || static_cast<float>(shortest) != value) return static_cast<double>(value);
    return shortest;
}

std::string NumberText(const Json& number) {
    // Unsigned is tested first because is_number_integer is also true for unsigned values, and
    // those above the int64_t maximum would turn negative.
    if (number.is_number_unsigned()) return std::to_string(number.get<uint64_t>());
    if (number.is_number_integer()) return std::to_string(number.get<int64_t>());
    char buffer[64];
    auto written = std::to_chars(buffer, buffer + sizeof buffer, number.get<double>());
    return std::string(buffer, written.ptr);
}

std::string Dump(const Json& value, bool pretty) {
    // Invalid UTF-8 in a text is replaced (U+FFFD) rather than failing the whole document.
    return value.dump(pretty ? 4 : -1, ' ', false, Json::error_handler_t::replace);
}

bool Parse(std::string_view text, Json& out, bool allowEmpty, std::string* error) {
    if (allowEmpty && text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        out = nullptr;
        return true;
    }
    std::string why;
    if (ParseChecked(text, out, &why)) return true;
    if (error) *error = "invalid JSON: " + why;
    return false;
}

void Report(ReadContext& ctx, std::vector<std::string>* warnings) {
    auto& found = ctx.warnings();
    if (warnings) {
        warnings->insert(warnings->end(), std::make_move_iterator(found.begin()),
                         std::make_move_iterator(found.end()));
    } else {
        for (const auto& message : found) Log::Warning("JSON: " + message);
    }
    found.clear();
}

std::string TakeLastWarning(ReadContext& ctx) {
    auto& found = ctx.warnings();
    if (found.empty()) return "the document does not fit the record";
    // A codec that fails returns straight after its warning, so the last entry explains the
    // failure; earlier ones stay for Report.
    std::string message = std::move(found.back());
    found.pop_back();
    return message;
}

}  // namespace detail
}  // namespace engine::json
