/*
 * Stores class layouts in the order they were added, with an index from each name and alias to its
 * position, and gives typed access to decoded values. A value of another type yields the caller's
 * fallback or null, and an absent member yields a shared null value, so a member lookup can be
 * followed directly by a typed read.
 */
#include "engine/data/nrbf/nrbf_schema.h"

namespace engine::nrbf {

void NrbfSchema::Add(ClassSchema cls) {
    const size_t index = classes_.size();
    // Positions are stored because push_back may move the classes; for the same reason a pointer
    // from Find holds only until the next Add. A name added again leads to the later class.
    byName_[cls.name] = index;
    for (const std::string& alias : cls.aliases) byName_[alias] = index;
    classes_.push_back(std::move(cls));
}

const ClassSchema* NrbfSchema::Find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : &classes_[it->second];
}

bool Value::AsBool(bool fallback) const {
    const bool* b = std::get_if<bool>(&v);
    return b ? *b : fallback;
}

int32_t Value::AsInt32(int32_t fallback) const {
    // The type must match exactly: an int64_t of 5 is not narrowed and gives the fallback.
    const int32_t* i = std::get_if<int32_t>(&v);
    return i ? *i : fallback;
}

int64_t Value::AsInt64(int64_t fallback) const {
    const int64_t* i = std::get_if<int64_t>(&v);
    return i ? *i : fallback;
}

float Value::AsSingle(float fallback) const {
    const float* f = std::get_if<float>(&v);
    return f ? *f : fallback;
}

const std::string* Value::AsString() const { return std::get_if<std::string>(&v); }

const Object* Value::AsObject() const {
    const auto* o = std::get_if<std::shared_ptr<const Object>>(&v);
    return o ? o->get() : nullptr;
}

const Array* Value::AsArray() const {
    const auto* a = std::get_if<std::shared_ptr<const Array>>(&v);
    return a ? a->get() : nullptr;
}

const Value& Object::operator[](std::string_view member) const {
    // Static, so that a reference to it stays valid after the call.
    static const Value none;
    for (const auto& [name, value] : members)
        if (name == member) return value;
    return none;
}

std::shared_ptr<const Object> MakeObject(std::string className, std::vector<std::pair<std::string, Value>> members) {
    auto object = std::make_shared<Object>();
    object->className = std::move(className);
    object->members = std::move(members);
    return object;
}

std::shared_ptr<const Array> MakeArray(std::vector<Value> items) {
    auto array = std::make_shared<Array>();
    array->items = std::move(items);
    return array;
}

}  // namespace engine::nrbf
