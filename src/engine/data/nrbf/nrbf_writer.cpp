/*
 * Turns an object tree into bytes breadth-first. The root record is written at once; each non-null
 * object, list or array met in a member or slot gets an id, is referenced in place and waits in a
 * queue until the records before it are done. Ids, strings and class metadata already written are
 * remembered across records, so an Emitter serves a single run. A value that does not fit the
 * schema throws Failure from any depth, and Write turns it into an error result.
 */
#include "engine/data/nrbf/nrbf_writer.h"

#include <cstring>
#include <deque>
#include <map>

#include "engine/data/nrbf/nrbf_format.h"

namespace engine::nrbf {
namespace {

using namespace format;

struct Failure {
    std::string rule;
};

// Ids taken by the root object and the library; nextId_ starts at 3, just past them, so no other
// record can collide.
constexpr int32_t kRootId = 1;
constexpr int32_t kLibraryId = 2;

class Emitter {
public:
    Emitter(const NrbfSchema& schema, const std::string& library) : schema_(schema), library_(library) {}

    std::vector<uint8_t> Run(const Object& root) {
        U8(kHeader);
        I32(kRootId);
        // Header id -1, then major version 1 and minor version 0.
        I32(-1);
        I32(1);
        I32(0);
        // Class records name their library by id, so this record has to come before the first of
        // them.
        U8(kBinaryLibrary);
        I32(kLibraryId);
        Text(library_);
        // No expected type: the root stands in no member, so any class in the schema will do.
        ObjectRecord(kRootId, root, nullptr);
        while (!queue_.empty()) {
            // Copied because pop_front destroys the entry. The copy also keeps a list's temporary
            // items array alive while its record is written.
            const Pending next = queue_.front();
            queue_.pop_front();
            switch (next.type.kind) {
                // The dereferences in these cases rely on Queued, which lets in only a non-null
                // value of the right shape, and on ListRecord, which queues an array it has just
                // made.
                case MemberKind::Class: ObjectRecord(next.id, *next.value.AsObject(), &next.type); break;
                case MemberKind::List: ListRecord(next.id, *next.value.AsArray(), next.type); break;
                case MemberKind::ClassArray: ClassArrayRecord(next.id, *next.value.AsArray(), next.type); break;
                case MemberKind::PrimitiveArray: PrimitiveArrayRecord(next.id, *next.value.AsArray(), next.type.primitive); break;
                case MemberKind::StringArray: StringArrayRecord(next.id, *next.value.AsArray()); break;
                // Primitives and strings are written inline by MemberValue and are not queued.
                default: break;
            }
        }
        U8(kMessageEnd);
        return std::move(out_);
    }

    // Serves as the error offset after a Failure, counting the bytes of a half-written record too.
    // A completed Run has moved the buffer out.
    size_t written() const { return out_.size(); }

private:
    struct Pending {
        int32_t id;
        Value value;
        MemberType type;
    };

    void U8(uint8_t b) { out_.push_back(b); }
    // Appends the value's bytes as they lie in memory, so the format's little-endian order relies
    // on a little-endian host.
    template <typename T>
    void Fixed(T value) {
        const size_t at = out_.size();
        out_.resize(at + sizeof(T));
        std::memcpy(out_.data() + at, &value, sizeof(T));
    }
    void I32(int32_t v) { Fixed(v); }
    void Text(std::string_view text) {
        // The length counts bytes, not characters, and goes out in groups of 7 bits, lowest first,
        // with the high bit set while more follow. For 300 the first byte is 0x2C | 0x80 = 0xAC
        // and the second is 300 >> 7 = 0x02. The loop tests at its end so that an empty text still
        // writes one 0 byte.
        uint32_t length = static_cast<uint32_t>(text.size());
        do {
            uint8_t b = length & 0x7f;
            length >>= 7;
            if (length) b |= 0x80;
            U8(b);
        } while (length);
        out_.insert(out_.end(), text.begin(), text.end());
    }

    const ClassSchema& ClassOf(std::string_view name) const {
        const ClassSchema* cls = schema_.Find(name);
        if (cls == nullptr) throw Failure{"class " + std::string(name) + " is not in the schema"};
        return *cls;
    }

    // Nothing is converted: an int32_t in an Int64 member is refused, as it would write 4 bytes
    // where 8 are expected. A null, which is also what an absent member reads as, is refused too,
    // because an inline value has no way to say null.
    void Primitive(const Value& value, PrimitiveType type, const std::string& member) {
        const auto wrong = [&] { return Failure{"member " + member + " is not of its primitive type"}; };
        switch (type) {
            case PrimitiveType::Boolean:
                if (!std::holds_alternative<bool>(value.v)) throw wrong();
                U8(value.AsBool() ? 1 : 0);
                return;
            case PrimitiveType::Int32:
                if (!std::holds_alternative<int32_t>(value.v)) throw wrong();
                Fixed(value.AsInt32());
                return;
            case PrimitiveType::Int64:
                if (!std::holds_alternative<int64_t>(value.v)) throw wrong();
                Fixed(value.AsInt64());
                return;
            case PrimitiveType::Single:
                if (!std::holds_alternative<float>(value.v)) throw wrong();
                Fixed(value.AsSingle());
                return;
        }
    }

    // A string where one stands: inline at its first use, a reference later.
    void StringValue(const Value& value, const std::string& member) {
        if (value.isNull()) return U8(kObjectNull);
        const std::string* text = value.AsString();
        if (text == nullptr) throw Failure{"member " + member + " is not a string"};
        // Texts are matched by content, so equal strings in unrelated members share one id. An
        // empty string is a text like any other and gets a record; only a null value becomes
        // kObjectNull.
        auto [it, fresh] = strings_.try_emplace(*text, 0);
        if (!fresh) {
            U8(kMemberReference);
            return I32(it->second);
        }
        it->second = nextId_++;
        U8(kBinaryObjectString);
        I32(it->second);
        Text(*text);
    }

    // A reference to the record of an object or array, queued when new.
    void Queued(const Value& value, const MemberType& type, const std::string& member) {
        if (value.isNull()) return U8(kObjectNull);
        const void* node = nullptr;
        if (type.kind == MemberKind::Class) {
            const Object* object = value.AsObject();
            // Compares schema entries instead of names, so an object made under an alias passes:
            // both names lead to the same entry.
            if (object == nullptr || &ClassOf(object->className) != &ClassOf(type.className))
                throw Failure{"member " + member + " is not a " + type.className};
            node = object;
        } else {
            // Only the shape is checked here; the items are checked when the array's own record is
            // written.
            if (value.AsArray() == nullptr) throw Failure{"member " + member + " is not an array"};
            node = value.AsArray();
        }
        // The kind is part of the key because one Array may stand as a list in one member and as a
        // plain array in another, which need different records. The id is settled now, before the
        // record exists, so later uses can refer to it at once.
        auto [it, fresh] = nodes_.try_emplace({node, static_cast<int>(type.kind)}, 0);
        if (fresh) {
            it->second = nextId_++;
            queue_.push_back({it->second, value, type});
        }
        U8(kMemberReference);
        I32(it->second);
    }

    void MemberValue(const Value& value, const MemberSchema& member) {
        if (member.type.kind == MemberKind::Primitive) return Primitive(value, member.type.primitive, member.name);
        if (member.type.kind == MemberKind::String) return StringValue(value, member.name);
        Queued(value, member.type, member.name);
    }

    // Gives the schema's full name even when the type was declared with an alias, so both
    // spellings find the same entry in lists_.
    std::string ElementName(const MemberType& list) const {
        return list.className.empty() ? std::string(SystemName(list.primitive)) : ClassOf(list.className).name;
    }

    void MemberTypeInfo(const std::vector<MemberSchema>& members) {
        // Two passes, because the tags of all members come first and their details follow in the
        // same order. An Int32 member and a String member give kPrimitive, kString and then the
        // single byte 8, as a string has no details.
        for (const MemberSchema& m : members) {
            switch (m.type.kind) {
                case MemberKind::Primitive: U8(kPrimitive); break;
                case MemberKind::String: U8(kString); break;
                case MemberKind::PrimitiveArray: U8(kPrimitiveArray); break;
                case MemberKind::StringArray: U8(kStringArray); break;
                case MemberKind::Class:
                case MemberKind::ClassArray: U8(kClass); break;
                case MemberKind::List: U8(kSystemClass); break;
            }
        }
        for (const MemberSchema& m : members) {
            switch (m.type.kind) {
                case MemberKind::Primitive:
                case MemberKind::PrimitiveArray: U8(static_cast<uint8_t>(m.type.primitive)); break;
                case MemberKind::Class:
                    Text(ClassOf(m.type.className).name);
                    I32(kLibraryId);
                    break;
                case MemberKind::ClassArray:
                    Text(ClassOf(m.type.className).name + "[]");
                    I32(kLibraryId);
                    break;
                case MemberKind::List: {
                    const bool system = m.type.className.empty();
                    // The element's library is part of the list's type name: the system library
                    // for a primitive, this stream's for a registered class. No library id
                    // follows, unlike for the class kinds above.
                    Text(ListTypeName(ElementName(m.type), system ? kSystemLibrary : std::string_view(library_)));
                    break;
                }
                case MemberKind::String:
                case MemberKind::StringArray: break;
            }
        }
    }

    void ClassInfo(int32_t id, const std::string& name, const std::vector<MemberSchema>& members) {
        I32(id);
        Text(name);
        I32(static_cast<int32_t>(members.size()));
        for (const MemberSchema& m : members) Text(m.name);
        MemberTypeInfo(members);
    }

    // Record 5 for a class's first object, 1 later.
    void ObjectRecord(int32_t id, const Object& object, const MemberType* expected) {
        const ClassSchema& cls = ClassOf(object.className);
        if (expected && &cls != &ClassOf(expected->className)) throw Failure{"object is not a " + expected->className};
        auto [it, fresh] = classes_.try_emplace(&cls, id);
        if (fresh) {
            U8(kClassWithMembersAndTypes);
            ClassInfo(id, cls.name, cls.members);
            I32(kLibraryId);
        } else {
            // The last id points at the record holding the names and types. If the class was first
            // written as object 1, a second one with id 5 writes 5 and then 1.
            U8(kClassWithId);
            I32(id);
            I32(it->second);
        }
        // Values follow the order of the names in ClassInfo, not the order in the object. A member
        // the object lacks reads as null, and one the schema does not list is left out.
        for (const MemberSchema& member : cls.members) MemberValue(object[member.name], member);
    }

    void ListRecord(int32_t id, const Array& items, const MemberType& type) {
        const std::string element = ElementName(type);
        // Each element type makes a list type of its own, with its own metadata record.
        auto [it, fresh] = lists_.try_emplace(element, id);
        const MemberType itemsType = type.className.empty() ? MemberType::ArrayOf(type.primitive)
                                                            : MemberType::ArrayOf(type.className);
        if (fresh) {
            const std::vector<MemberSchema> members = {{"_items", itemsType},
                                                       {"_size", MemberType::Of(PrimitiveType::Int32)},
                                                       {"_version", MemberType::Of(PrimitiveType::Int32)}};
            U8(kSystemClassWithMembersAndTypes);
            const bool system = type.className.empty();
            ClassInfo(id, ListTypeName(element, system ? kSystemLibrary : std::string_view(library_)), members);
        } else {
            U8(kClassWithId);
            I32(id);
            I32(it->second);
        }
        // The items array is a record of its own, never shared with another list.
        const int32_t itemsId = nextId_++;
        // The queue owns this copy. It bypasses nodes_ because the copy is freed after its record,
        // and a later copy at the same address would be taken for it.
        queue_.push_back({itemsId, MakeArray(items.items), itemsType});
        U8(kMemberReference);
        I32(itemsId);
        // The reference above and these two counts fill _items, _size and _version in the declared
        // order; a list of 3 items writes 3 twice.
        const auto count = static_cast<int32_t>(items.items.size());
        I32(count);
        I32(count);
    }

    // Slots of a class or string array, with runs of nulls.
    template <typename Each>
    void Slots(const Array& array, Each&& each) {
        // The callback sees only non-null items. For a, null, null, b it gets a, then
        // kObjectNullMultiple256 with count 2 is written, then it gets b. That record's count is
        // one byte, so a run of 300 needs kObjectNullMultiple with its 4-byte count.
        size_t i = 0;
        while (i < array.items.size()) {
            size_t run = 0;
            while (i + run < array.items.size() && array.items[i + run].isNull()) ++run;
            if (run == 0) {
                each(array.items[i++]);
            } else {
                if (run == 1) {
                    U8(kObjectNull);
                } else if (run <= 255) {
                    U8(kObjectNullMultiple256);
                    U8(static_cast<uint8_t>(run));
                } else {
                    U8(kObjectNullMultiple);
                    I32(static_cast<int32_t>(run));
                }
                i += run;
            }
        }
    }

    void ClassArrayRecord(int32_t id, const Array& array, const MemberType& type) {
        const ClassSchema& element = ClassOf(type.className);
        U8(kBinaryArray);
        I32(id);
        // Array type 0 (single-dimension) and rank 1, followed by the one length.
        U8(0);
        I32(1);
        I32(static_cast<int32_t>(array.items.size()));
        U8(kClass);
        Text(element.name);
        I32(kLibraryId);
        // Slots hold single objects, so items are queued as Class values; this is also where each
        // item's class is checked.
        const MemberType slot = MemberType::Object(element.name);
        Slots(array, [&](const Value& item) { Queued(item, slot, element.name + "[]"); });
    }

    void PrimitiveArrayRecord(int32_t id, const Array& array, PrimitiveType type) {
        U8(kArraySinglePrimitive);
        I32(id);
        I32(static_cast<int32_t>(array.items.size()));
        U8(static_cast<uint8_t>(type));
        // Items stand bare, without record tags, so null runs are not possible here and Primitive
        // refuses a null item.
        for (const Value& item : array.items) Primitive(item, type, "array item");
    }

    void StringArrayRecord(int32_t id, const Array& array) {
        U8(kArraySingleString);
        I32(id);
        I32(static_cast<int32_t>(array.items.size()));
        Slots(array, [&](const Value& item) { StringValue(item, "string array item"); });
    }

    // The schema must not gain classes during a run, since classes_ is keyed by pointers into it.
    const NrbfSchema& schema_;
    const std::string& library_;
    std::vector<uint8_t> out_;
    int32_t nextId_ = 3;
    std::deque<Pending> queue_;
    std::map<std::string, int32_t, std::less<>> strings_;
    // Addresses identify nodes only because the caller's tree keeps every one of them alive for
    // the whole run.
    std::map<std::pair<const void*, int>, int32_t> nodes_;
    std::map<const ClassSchema*, int32_t> classes_;  // metadata id of each class written
    std::map<std::string, int32_t> lists_;           // metadata id of each list type written
};

}  // namespace

NrbfBytes NrbfWriter::Write(const Object& root) const {
    NrbfBytes result;
    Emitter emitter(schema_, libraryName_);
    try {
        // If Run throws, this assignment does not happen and bytes stays empty, so a partial
        // stream never reaches the caller.
        result.bytes = emitter.Run(root);
    } catch (const Failure& failure) {
        result.error = NrbfError{failure.rule, emitter.written()};
    }
    return result;
}

}  // namespace engine::nrbf
