#pragma once
// The reflection list of a record's fields, shared by both JSON binders (and by anything else
// that walks a record's fields).
//
//   struct LayerData {
//       std::string name;
//       float opacity = 1;
//       ENGINE_FIELDS(LayerData, name, opacity)
//   };
//
//   struct Headers {
//       std::string contentType;
//       int currentPage = 0;
//       ENGINE_FIELDS_NAMED(Headers, (contentType, "Content-Type"), (currentPage, "currentPage"))
//   };
//
// The plain binder always uses the member's own name; the by-name binder uses the wire name given
// in ENGINE_FIELDS_NAMED (the member name under ENGINE_FIELDS). Fields are written in list order.
// The macro declares a static member function, so it belongs in a public section.

#include <string_view>
#include <tuple>

namespace engine::json {

template <class T, class M>
struct Field {
    std::string_view name;      // the member's name
    std::string_view wireName;  // the by-name binder's key
    M T::*member;
};

template <class T, class M>
constexpr Field<T, M> MakeField(std::string_view name, std::string_view wireName, M T::*member) {
    return {name, wireName, member};
}

// A record: a type with a field list.
template <class T>
concept Record = requires {
    T::EngineFields();
};

}  // namespace engine::json

#define ENGINE_FIELDS(Type, ...)                                                                \
    static constexpr auto EngineFields() {                                                      \
        return std::make_tuple(ENGINE_DETAIL_FOR_EACH(ENGINE_DETAIL_FIELD, Type, __VA_ARGS__)); \
    }

#define ENGINE_FIELDS_NAMED(Type, ...)                                                                \
    static constexpr auto EngineFields() {                                                            \
        return std::make_tuple(ENGINE_DETAIL_FOR_EACH(ENGINE_DETAIL_NAMED_FIELD, Type, __VA_ARGS__)); \
    }

#define ENGINE_DETAIL_FIELD(Type, member) ::engine::json::MakeField(#member, #member, &Type::member)
#define ENGINE_DETAIL_NAMED_FIELD(Type, pair) ENGINE_DETAIL_NAMED_FIELD_I(Type, ENGINE_DETAIL_STRIP pair)
#define ENGINE_DETAIL_NAMED_FIELD_I(Type, ...) ENGINE_DETAIL_NAMED_FIELD_II(Type, __VA_ARGS__)
#define ENGINE_DETAIL_NAMED_FIELD_II(Type, member, wire) \
    ::engine::json::MakeField(#member, wire, &Type::member)
#define ENGINE_DETAIL_STRIP(...) __VA_ARGS__

// macro(data, x) for each x, comma-separated; up to 256 items.
#define ENGINE_DETAIL_FOR_EACH(macro, data, ...) \
    __VA_OPT__(ENGINE_DETAIL_EXPAND(ENGINE_DETAIL_FOR_EACH_STEP(macro, data, __VA_ARGS__)))
#define ENGINE_DETAIL_FOR_EACH_STEP(macro, data, first, ...) \
    macro(data, first)                                       \
        __VA_OPT__(, ENGINE_DETAIL_FOR_EACH_AGAIN ENGINE_DETAIL_PARENS(macro, data, __VA_ARGS__))
#define ENGINE_DETAIL_FOR_EACH_AGAIN() ENGINE_DETAIL_FOR_EACH_STEP
#define ENGINE_DETAIL_PARENS ()
#define ENGINE_DETAIL_EXPAND(...) \
    ENGINE_DETAIL_EXPAND4(ENGINE_DETAIL_EXPAND4(ENGINE_DETAIL_EXPAND4(ENGINE_DETAIL_EXPAND4(__VA_ARGS__))))
#define ENGINE_DETAIL_EXPAND4(...) \
    ENGINE_DETAIL_EXPAND3(ENGINE_DETAIL_EXPAND3(ENGINE_DETAIL_EXPAND3(ENGINE_DETAIL_EXPAND3(__VA_ARGS__))))
#define ENGINE_DETAIL_EXPAND3(...) \
    ENGINE_DETAIL_EXPAND2(ENGINE_DETAIL_EXPAND2(ENGINE_DETAIL_EXPAND2(ENGINE_DETAIL_EXPAND2(__VA_ARGS__))))
#define ENGINE_DETAIL_EXPAND2(...) \
    ENGINE_DETAIL_EXPAND1(ENGINE_DETAIL_EXPAND1(ENGINE_DETAIL_EXPAND1(ENGINE_DETAIL_EXPAND1(__VA_ARGS__))))
#define ENGINE_DETAIL_EXPAND1(...) __VA_ARGS__
