#pragma once
// Schemas and value trees of MS-NRBF binary object streams (the subset of records written by a
// .NET binary formatter for plain classes, arrays and generic lists).
//
// The engine knows no application class: callers register each class by its full name with its
// members in stream order. A member's kind fixes its binary type and the records it may hold:
//   Primitive       inline value (Boolean, Int32, Int64, Single)
//   String          a string record, a reference or null
//   PrimitiveArray  an ArraySinglePrimitive record
//   StringArray     an ArraySingleString record
//   Class           an object of a registered class (binary type 4)
//   ClassArray      a one-dimensional array of a registered class ("E[]", binary type 4)
//   List            System.Collections.Generic.List`1 of a registered class or of System.Int64 /
//                   System.Single (binary type 3, a system class with _items, _size, _version)
// Decoded values form a tree: a list reads as an Array of its first _size items.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine::nrbf {

enum class PrimitiveType : uint8_t { Boolean = 1, Int32 = 8, Int64 = 9, Single = 11 };

enum class MemberKind { Primitive, String, PrimitiveArray, StringArray, Class, ClassArray, List };

struct MemberType {
    MemberKind kind = MemberKind::Primitive;
    PrimitiveType primitive = PrimitiveType::Int32;  // Primitive, PrimitiveArray, List of a primitive
    std::string className;  // element class of Class, ClassArray and List; empty for a primitive list

    static MemberType Of(PrimitiveType p) { return {MemberKind::Primitive, p, {}}; }
    static MemberType Text() { return {MemberKind::String, PrimitiveType::Int32, {}}; }
    static MemberType ArrayOf(PrimitiveType p) { return {MemberKind::PrimitiveArray, p, {}}; }
    static MemberType TextArray() { return {MemberKind::StringArray, PrimitiveType::Int32, {}}; }
    static MemberType Object(std::string cls) { return {MemberKind::Class, PrimitiveType::Int32, std::move(cls)}; }
    static MemberType ArrayOf(std::string cls) { return {MemberKind::ClassArray, PrimitiveType::Int32, std::move(cls)}; }
    static MemberType ListOf(std::string cls) { return {MemberKind::List, PrimitiveType::Int32, std::move(cls)}; }
    static MemberType ListOf(PrimitiveType p) { return {MemberKind::List, p, {}}; }
};

struct MemberSchema {
    std::string name;
    MemberType type;
};

struct ClassSchema {
    std::string name;                  // full name, written by the writer
    std::vector<std::string> aliases;  // further names a stream may give the class
    std::vector<MemberSchema> members;
};

// The classes a stream may name. Class members must name registered classes and the schemas must
// be acyclic (no class contains itself, directly or through others).
class NrbfSchema {
public:
    void Add(ClassSchema cls);
    // By full name or alias; null when unknown.
    const ClassSchema* Find(std::string_view name) const;
    const std::vector<ClassSchema>& classes() const { return classes_; }

private:
    std::vector<ClassSchema> classes_;
    std::map<std::string, size_t, std::less<>> byName_;
};

struct Object;
struct Array;

// One decoded (or to be written) value. Objects and arrays are shared: a stream may hold one
// object in two places.
struct Value {
    std::variant<std::monostate, bool, int32_t, int64_t, float, std::string, std::shared_ptr<const Object>,
                 std::shared_ptr<const Array>>
        v;

    Value() = default;
    Value(bool b) : v(b) {}
    Value(int32_t i) : v(i) {}
    Value(int64_t i) : v(i) {}
    Value(float f) : v(f) {}
    Value(std::string s) : v(std::move(s)) {}
    Value(const char* s) : v(std::string(s)) {}
    Value(std::shared_ptr<const Object> o) : v(std::move(o)) {}
    Value(std::shared_ptr<const Array> a) : v(std::move(a)) {}

    bool isNull() const { return std::holds_alternative<std::monostate>(v); }
    // Typed reads: the fallback when the value holds another type.
    bool AsBool(bool fallback = false) const;
    int32_t AsInt32(int32_t fallback = 0) const;
    int64_t AsInt64(int64_t fallback = 0) const;
    float AsSingle(float fallback = 0) const;
    const std::string* AsString() const;
    const Object* AsObject() const;
    const Array* AsArray() const;
};

struct Object {
    std::string className;  // the schema's full name
    std::vector<std::pair<std::string, Value>> members;

    // The member's value; a null value when there is no such member.
    const Value& operator[](std::string_view member) const;
};

struct Array {
    std::vector<Value> items;
};

// Builders for writers.
std::shared_ptr<const Object> MakeObject(std::string className, std::vector<std::pair<std::string, Value>> members);
std::shared_ptr<const Array> MakeArray(std::vector<Value> items);

}  // namespace engine::nrbf
