/*
 * Gives the math types their JSON codecs through one table-driven template. The macro specialises
 * JsonCodec for a type with a constexpr table pairing each key with a float member pointer, and
 * both directions loop over that table in ComponentCodec. The specialisations have to be visible
 * wherever a record holding these types is read or written.
 */
#pragma once
// JSON form of the math types, as the engine's serializer writes them: {"x":..,"y":..,"z":..}
// for vectors, {"x","y","z","w"} for quaternions and {"r","g","b","a"} for colours. Missing
// components keep their values; a mistyped component leaves the whole value unchanged.

#include <array>
#include <tuple>
#include <utility>

#include "engine/data/json_codec.h"
#include "engine/math/color.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace engine::json {

namespace detail {
// Reads and writes the named float members of a math value.
template <class T, size_t N>
struct ComponentCodec {
    using Members = std::array<std::pair<const char*, float T::*>, N>;
    // Components go through the float codec, so 0.1f is written as 0.1, in table order. That codec
    // ignores its context, so a default one will do.
    static void Write(const Members& members, const T& v, Json& out) {
        out = Json::object();
        for (const auto& [name, member] : members) JsonCodec<float>::Write(v.*member, out[name], WriteContext{});
    }
    static bool Read(const Members& members, const Json& in, T& v, ReadContext& ctx) {
        if (!in.is_object()) return ctx.Mistyped("an object", in);
        // Work happens on a copy, so a bad component cannot leave a half-updated value. Over (1,
        // 2, 3), {"x":5} gives (5, 2, 3), while {"x":5,"y":"a"} warns and keeps (1, 2, 3).
        T read = v;
        for (const auto& [name, member] : members) {
            auto it = in.find(name);
            // Null counts as missing here under both binders, whereas a plain float field given
            // null warns under the plain one.
            if (it == in.end() || it->is_null()) continue;
            // No key scope is entered, so the warning's path ends at the whole value, not at the
            // component.
            if (!it->is_number()) return ctx.Mistyped("a number", *it);
            read.*member = static_cast<float>(it->template get<double>());
        }
        v = read;
        return true;
    }
};
}  // namespace detail

// The std::array in decltype serves only to count the pairs. Its deduction needs them all to have
// one type, so each member listed must be a float of the same Type.
#define ENGINE_DETAIL_MATH_CODEC(Type, ...)                                                      \
    template <>                                                                                  \
    struct JsonCodec<Type> {                                                                     \
        using Codec = detail::ComponentCodec<Type, std::tuple_size_v<decltype(std::array{__VA_ARGS__})>>; \
        static constexpr typename Codec::Members members{__VA_ARGS__};                           \
        static void Write(const Type& v, Json& out, const WriteContext&) { Codec::Write(members, v, out); } \
        static bool Read(const Json& in, Type& v, ReadContext& ctx) { return Codec::Read(members, in, v, ctx); } \
    };

ENGINE_DETAIL_MATH_CODEC(Vector2, std::pair{"x", &Vector2::x}, std::pair{"y", &Vector2::y})
ENGINE_DETAIL_MATH_CODEC(Vector3, std::pair{"x", &Vector3::x}, std::pair{"y", &Vector3::y}, std::pair{"z", &Vector3::z})
ENGINE_DETAIL_MATH_CODEC(Vector4, std::pair{"x", &Vector4::x}, std::pair{"y", &Vector4::y}, std::pair{"z", &Vector4::z},
                         std::pair{"w", &Vector4::w})
ENGINE_DETAIL_MATH_CODEC(Quaternion, std::pair{"x", &Quaternion::x}, std::pair{"y", &Quaternion::y},
                         std::pair{"z", &Quaternion::z}, std::pair{"w", &Quaternion::w})
ENGINE_DETAIL_MATH_CODEC(Color, std::pair{"r", &Color::r}, std::pair{"g", &Color::g}, std::pair{"b", &Color::b},
                         std::pair{"a", &Color::a})

#undef ENGINE_DETAIL_MATH_CODEC

}  // namespace engine::json
