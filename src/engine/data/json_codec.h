#pragma once
// How each value type reads from and writes to JSON, for both binders.
//
// A type joins by specialising JsonCodec (one small file per type family, e.g. the math types):
//
//   template <> struct engine::json::JsonCodec<Vector3> {
//       static void Write(const Vector3& value, Json& out, const WriteContext& ctx);
//       // Returns false (through ctx.Mistyped) and leaves `value` unchanged when `in` does not fit.
//       static bool Read(const Json& in, Vector3& value, ReadContext& ctx);
//       // Optional: values that count as null (skipped by the by-name binder's skipNulls).
//       static bool IsNull(const Vector3& value);
//   };
//
// Built in: bool, integers, floating point, enums (as their integer), std::string, records
// (ENGINE_FIELDS), std::vector, std::optional, std::map<std::string, T> and Ref<T>.

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/object.h"
#include "engine/data/json_fields.h"
#include "engine/data/json_value.h"

namespace engine::json {

enum class Binder {
    Plain,  // member names; references written as {"instanceID": n}; empty optionals as their default
    Named,  // wire names; empty optionals and references as null; numbers read into text
};

struct WriteContext {
    Binder binder = Binder::Plain;
    bool skipNulls = false;  // by-name binder: leave out fields whose value is null
};

// Tracks where a read is (for messages) and collects warnings about values that did not fit.
class ReadContext {
public:
    explicit ReadContext(Binder binder) : binder_(binder) {}

    Binder binder() const { return binder_; }

    // Records "<path>: expected <expected>, got <type>"; returns false so codecs can
    // `return ctx.Mistyped(...)`.
    bool Mistyped(std::string_view expected, const Json& got);
    void Warn(std::string message);

    // Appends a path segment for as long as the scope lives.
    class Scope {
    public:
        Scope(ReadContext& ctx, size_t mark) : ctx_(ctx), mark_(mark) {}
        ~Scope() { ctx_.path_.resize(mark_); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        ReadContext& ctx_;
        size_t mark_;
    };
    [[nodiscard]] Scope EnterKey(std::string_view key);
    [[nodiscard]] Scope EnterIndex(size_t index);

    std::vector<std::string>& warnings() { return warnings_; }

private:
    Binder binder_;
    std::string path_ = "$";
    std::vector<std::string> warnings_;
};

// Primary template: a type without a specialisation is not supported.
template <class T>
struct JsonCodec;

template <class T>
concept Nullable = requires(const T& value) {
    { JsonCodec<T>::IsNull(value) } -> std::convertible_to<bool>;
};

namespace detail {
// The double nearest to the shortest decimal form of `value`, so 0.1f is written as 0.1.
double FloatToJson(float value);
// Decimal text of a JSON number: integers exactly, floating point in shortest round-trip form.
std::string NumberText(const Json& number);

template <class I>
bool ReadInteger(const Json& in, I& value) {
    if (in.is_number_unsigned()) {
        const auto u = in.get<uint64_t>();
        if (!std::in_range<I>(u)) return false;
        value = static_cast<I>(u);
        return true;
    }
    if (in.is_number_integer()) {
        const auto s = in.get<int64_t>();
        if (!std::in_range<I>(s)) return false;
        value = static_cast<I>(s);
        return true;
    }
    if (in.is_number_float()) {
        const double d = in.get<double>();
        // Whole numbers written with a fraction or exponent (3.0, 1e3) still count.
        if (!(d >= -9223372036854775808.0 && d < 18446744073709551616.0) || std::trunc(d) != d) return false;
        if (d < 0) {
            const auto s = static_cast<int64_t>(d);
            if (!std::in_range<I>(s)) return false;
            value = static_cast<I>(s);
        } else {
            const auto u = static_cast<uint64_t>(d);
            if (!std::in_range<I>(u)) return false;
            value = static_cast<I>(u);
        }
        return true;
    }
    return false;
}
}  // namespace detail

template <>
struct JsonCodec<bool> {
    static void Write(bool value, Json& out, const WriteContext&) { out = value; }
    static bool Read(const Json& in, bool& value, ReadContext& ctx) {
        if (!in.is_boolean()) return ctx.Mistyped("a boolean", in);
        value = in.get<bool>();
        return true;
    }
};

template <class T>
requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) struct JsonCodec<T> {
    static void Write(T value, Json& out, const WriteContext&) {
        if constexpr (std::is_signed_v<T>)
            out = static_cast<int64_t>(value);
        else
            out = static_cast<uint64_t>(value);
    }
    static bool Read(const Json& in, T& value, ReadContext& ctx) {
        if (!detail::ReadInteger(in, value)) {
            if constexpr (std::is_signed_v<T>)
                return ctx.Mistyped("an integer in [" + std::to_string(std::numeric_limits<T>::min()) + ", " +
                                        std::to_string(std::numeric_limits<T>::max()) + "]",
                                    in);
            else
                return ctx.Mistyped(
                    "an integer in [0, " + std::to_string(std::numeric_limits<T>::max()) + "]", in);
        }
        return true;
    }
};

template <class T>
requires std::is_floating_point_v<T>
struct JsonCodec<T> {
    // Non-finite values have no JSON form and are written as null.
    static void Write(T value, Json& out, const WriteContext&) {
        if constexpr (std::is_same_v<T, float>)
            out = detail::FloatToJson(value);
        else
            out = static_cast<double>(value);
    }
    static bool Read(const Json& in, T& value, ReadContext& ctx) {
        if (!in.is_number()) return ctx.Mistyped("a number", in);
        const auto number = static_cast<T>(in.get<double>());
        // The shortest form of the largest float lies just above it as a double, but rounds back.
        if (!std::isfinite(number)) return ctx.Mistyped("a number in range", in);
        value = number;
        return true;
    }
};

template <class T>
requires std::is_enum_v<T>
struct JsonCodec<T> {
    using Underlying = std::underlying_type_t<T>;
    static void Write(T value, Json& out, const WriteContext& ctx) {
        JsonCodec<Underlying>::Write(static_cast<Underlying>(value), out, ctx);
    }
    static bool Read(const Json& in, T& value, ReadContext& ctx) {
        Underlying raw{};
        if (!JsonCodec<Underlying>::Read(in, raw, ctx)) return false;
        value = static_cast<T>(raw);
        return true;
    }
};

template <>
struct JsonCodec<std::string> {
    static void Write(const std::string& value, Json& out, const WriteContext&) { out = value; }
    static bool Read(const Json& in, std::string& value, ReadContext& ctx) {
        if (in.is_string()) {
            value = in.get_ref<const std::string&>();
            return true;
        }
        if (ctx.binder() == Binder::Named && in.is_number()) {
            value = detail::NumberText(in);
            return true;
        }
        return ctx.Mistyped("a string", in);
    }
};

template <class T>
struct JsonCodec<std::vector<T>> {
    static void Write(const std::vector<T>& value, Json& out, const WriteContext& ctx) {
        out = Json::array();
        for (const auto& element : value) {
            Json item;
            JsonCodec<T>::Write(static_cast<const T&>(element), item, ctx);
            out.push_back(std::move(item));
        }
    }
    // All or nothing: one element that does not fit leaves the whole vector unchanged.
    static bool Read(const Json& in, std::vector<T>& value, ReadContext& ctx) {
        if (!in.is_array()) return ctx.Mistyped("an array", in);
        std::vector<T> result;
        result.reserve(in.size());
        for (size_t i = 0; i < in.size(); ++i) {
            auto scope = ctx.EnterIndex(i);
            T element{};
            if (!JsonCodec<T>::Read(in[i], element, ctx)) return false;
            result.push_back(std::move(element));
        }
        value = std::move(result);
        return true;
    }
};

template <class T>
struct JsonCodec<std::map<std::string, T>> {
    static void Write(const std::map<std::string, T>& value, Json& out, const WriteContext& ctx) {
        out = Json::object();
        for (const auto& [key, element] : value) JsonCodec<T>::Write(element, out[key], ctx);
    }
    // All or nothing, as for vectors.
    static bool Read(const Json& in, std::map<std::string, T>& value, ReadContext& ctx) {
        if (!in.is_object()) return ctx.Mistyped("an object", in);
        std::map<std::string, T> result;
        for (const auto& [key, item] : in.items()) {
            auto scope = ctx.EnterKey(key);
            T element{};
            if (!JsonCodec<T>::Read(item, element, ctx)) return false;
            result.insert_or_assign(key, std::move(element));
        }
        value = std::move(result);
        return true;
    }
};

template <class T>
struct JsonCodec<std::optional<T>> {
    static bool IsNull(const std::optional<T>& value) { return !value.has_value(); }
    // The plain binder has no null: an empty optional is written as a default T.
    static void Write(const std::optional<T>& value, Json& out, const WriteContext& ctx) {
        if (value)
            JsonCodec<T>::Write(*value, out, ctx);
        else if (ctx.binder == Binder::Plain)
            JsonCodec<T>::Write(T{}, out, ctx);
        else
            out = nullptr;
    }
    static bool Read(const Json& in, std::optional<T>& value, ReadContext& ctx) {
        if (in.is_null()) {
            value.reset();
            return true;
        }
        T element = value ? *value : T{};
        if (!JsonCodec<T>::Read(in, element, ctx)) return false;
        value = std::move(element);
        return true;
    }
};

// A live object is written as the engine writes one, {"instanceID": n} (0 for none; the by-name
// binder writes none as null). Reading leaves the reference as it is: text cannot restore one.
template <class T>
struct JsonCodec<Ref<T>> {
    static bool IsNull(const Ref<T>& value) { return !value; }
    static void Write(const Ref<T>& value, Json& out, const WriteContext& ctx) {
        if (!value && ctx.binder == Binder::Named) {
            out = nullptr;
            return;
        }
        out = Json::object();
        out["instanceID"] = value ? static_cast<const Object*>(value.get())->instanceId() : int64_t{0};
    }
    static bool Read(const Json&, Ref<T>&, ReadContext&) { return true; }
};

// Records: an object of their fields in list order. Missing keys keep the field's value, unknown
// keys are ignored, and a value that does not fit leaves its field unchanged (with a warning).
template <Record T>
struct JsonCodec<T> {
    static void Write(const T& value, Json& out, const WriteContext& ctx) {
        out = Json::object();
        std::apply([&](const auto&... field) { (WriteField(value, field, out, ctx), ...); },
                   T::EngineFields());
    }
    static bool Read(const Json& in, T& value, ReadContext& ctx) {
        if (!in.is_object()) return ctx.Mistyped("an object", in);
        std::apply([&](const auto&... field) { (ReadField(in, value, field, ctx), ...); }, T::EngineFields());
        return true;
    }

private:
    template <class Owner, class M>
    static std::string_view KeyOf(const Field<Owner, M>& field, Binder binder) {
        return binder == Binder::Plain ? field.name : field.wireName;
    }

    template <class Owner, class M>
    static void WriteField(const T& value, const Field<Owner, M>& field, Json& out, const WriteContext& ctx) {
        const M& member = value.*(field.member);
        if constexpr (Nullable<M>) {
            if (ctx.binder == Binder::Named && ctx.skipNulls && JsonCodec<M>::IsNull(member)) return;
        }
        JsonCodec<M>::Write(member, out[std::string(KeyOf(field, ctx.binder))], ctx);
    }

    template <class Owner, class M>
    static void ReadField(const Json& in, T& value, const Field<Owner, M>& field, ReadContext& ctx) {
        const std::string_view key = KeyOf(field, ctx.binder());
        auto it = in.find(key);
        if (it == in.end()) return;
        // By name, null stands for "not given" wherever the field cannot hold null.
        if constexpr (!Nullable<M>) {
            if (ctx.binder() == Binder::Named && it->is_null()) return;
        }
        auto scope = ctx.EnterKey(key);
        JsonCodec<M>::Read(*it, value.*(field.member), ctx);
    }
};

}  // namespace engine::json
