#pragma once
// The plain JSON binder: a record's fields under their own names, in declaration order.
//
// Reading is forgiving, as the engine's own serializer is: missing keys keep the field's value,
// unknown keys are ignored, and a value of the wrong type leaves its field unchanged and adds a
// warning. Only text that is not JSON at all, or a top-level value of the wrong kind, is an error.
// Warnings go to `warnings` when given, otherwise to the log.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/json_codec.h"

namespace engine::json {

namespace detail {
std::string Dump(const Json& value, bool pretty);
// Parses `text`; on failure sets `error`. `allowEmpty` accepts blank text as null.
bool Parse(std::string_view text, Json& out, bool allowEmpty, std::string* error);
// Publishes the read's warnings to `warnings`, or to the log when that is null.
void Report(ReadContext& ctx, std::vector<std::string>* warnings);
// The message of the last warning, removed from the list (a top-level mismatch is an error).
std::string TakeLastWarning(ReadContext& ctx);
}  // namespace detail

template <class T>
std::string ToJson(const T& value, bool pretty = false) {
    Json out;
    JsonCodec<T>::Write(value, out, WriteContext{Binder::Plain, false});
    return detail::Dump(out, pretty);
}

// Reads `text` over `value`: fields missing from the text keep their current values.
// Returns false with `error` set when the text is not JSON or its top level does not fit T;
// `value` is then unchanged.
template <class T>
bool FromJsonOverwrite(std::string_view text, T& value, std::string* error = nullptr,
                       std::vector<std::string>* warnings = nullptr) {
    if (error) error->clear();
    Json document;
    if (!detail::Parse(text, document, false, error)) return false;
    ReadContext ctx(Binder::Plain);
    if (!JsonCodec<T>::Read(document, value, ctx)) {
        std::string message = detail::TakeLastWarning(ctx);
        if (error) *error = std::move(message);
        detail::Report(ctx, warnings);
        return false;
    }
    detail::Report(ctx, warnings);
    return true;
}

template <class T>
std::optional<T> FromJson(std::string_view text, std::string* error = nullptr,
                          std::vector<std::string>* warnings = nullptr) {
    T value{};
    if (!FromJsonOverwrite(text, value, error, warnings)) return std::nullopt;
    return value;
}

}  // namespace engine::json
