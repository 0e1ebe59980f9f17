#pragma once
// Record members the service sends without a fixed type. Only the by-name binder keeps them; the
// plain binder leaves them at their defaults, as the service's plain-field readers do.

#include <cstdint>
#include <optional>

#include "engine/data/json_codec.h"

namespace Backend {

// A key that may hold any JSON value; not interpreted.
struct Untyped {
    engine::json::Json value;  // null when not given
};

// An optional integer (sizes and dimensions of the detailed image renditions).
struct OptionalInt64 {
    std::optional<int64_t> value;
};

}  // namespace Backend

template <>
struct engine::json::JsonCodec<Backend::Untyped> {
    static bool IsNull(const Backend::Untyped& v) { return v.value.is_null(); }
    static void Write(const Backend::Untyped& v, Json& out, const WriteContext&) { out = v.value; }
    static bool Read(const Json& in, Backend::Untyped& v, ReadContext& ctx) {
        if (ctx.binder() == Binder::Named) v.value = in;
        return true;
    }
};

template <>
struct engine::json::JsonCodec<Backend::OptionalInt64> {
    using Inner = std::optional<int64_t>;
    static bool IsNull(const Backend::OptionalInt64& v) { return !v.value; }
    static void Write(const Backend::OptionalInt64& v, Json& out, const WriteContext& ctx) {
        JsonCodec<Inner>::Write(v.value, out, ctx);
    }
    static bool Read(const Json& in, Backend::OptionalInt64& v, ReadContext& ctx) {
        if (ctx.binder() != Binder::Named) return true;
        return JsonCodec<Inner>::Read(in, v.value, ctx);
    }
};
