#pragma once
// The by-name JSON binder, for web payloads: wire names from ENGINE_FIELDS_NAMED, unknown keys
// ignored, null standing for "not given", numbers accepted where text is expected ("123", "1.5"),
// and an empty body or a bare `null` read as "no record".

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/json.h"

namespace engine::json::named {

struct WriteOptions {
    bool skipNulls = false;  // leave out empty optionals and empty references instead of writing null
    bool pretty = false;
};

template <class T>
std::string ToJson(const T& value, const WriteOptions& options = {}) {
    Json out;
    JsonCodec<T>::Write(value, out, WriteContext{Binder::Named, options.skipNulls});
    return detail::Dump(out, options.pretty);
}

// nullopt with an empty `error` for an empty body or `null`; nullopt with `error` set for text
// that is not JSON or whose top level does not fit T. Mistyped fields keep their defaults and add
// warnings (to `warnings` when given, otherwise to the log).
template <class T>
std::optional<T> FromJson(std::string_view text, std::string* error = nullptr,
                          std::vector<std::string>* warnings = nullptr) {
    if (error) error->clear();
    Json document;
    if (!detail::Parse(text, document, true, error)) return std::nullopt;
    if (document.is_null()) return std::nullopt;
    ReadContext ctx(Binder::Named);
    T value{};
    if (!JsonCodec<T>::Read(document, value, ctx)) {
        std::string message = detail::TakeLastWarning(ctx);
        if (error) *error = std::move(message);
        detail::Report(ctx, warnings);
        return std::nullopt;
    }
    detail::Report(ctx, warnings);
    return value;
}

}  // namespace engine::json::named
