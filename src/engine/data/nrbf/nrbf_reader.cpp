/*
 * Decodes an MS-NRBF byte stream into a tree of Values in two passes, checking it against a schema
 * throughout. The first pass walks the bytes once, files every object, string and array under its
 * id, and keeps links between them as Slots, since a reference may name a record that comes later.
 * The second pass starts at the root id and turns records into Values, following the Slots and
 * building each record once. Limits on text, slots and depth hold in both passes, and the first
 * broken rule ends the read with its text and byte offset.
 */
#include "engine/data/nrbf/nrbf_reader.h"

#include <cstring>
#include <deque>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/data/nrbf/nrbf_format.h"
#include "engine/gui/utf8.h"

namespace engine::nrbf {
namespace {

using namespace format;

// Thrown inside the parser only; Read turns it into an NrbfError.
struct Failure {
    std::string rule;
    size_t offset;
};

// The class a class record declares: an application class, or a generic list (with a list schema
// made for its element).
struct Meta {
    // Set before a Meta is used to read members. For a list it points at the schema that
    // ListSchema makes, not at one from the NrbfSchema.
    const ClassSchema* schema = nullptr;
    bool isList = false;
    // Null means a list of primitives, and elementPrimitive then tells which; when this is set,
    // elementPrimitive is not read.
    const ClassSchema* elementClass = nullptr;  // class lists
    PrimitiveType elementPrimitive = PrimitiveType::Int32;
};

// A member or slot that is not an inline primitive: 0 for null, else the id of a record.
struct Slot {
    int32_t id = 0;
    // Where the slot itself stands in the stream, so that a bad reference is reported at the place
    // that refers and not at the target.
    uint32_t offset = 0;
};

// One parsed record; `type` decides which of the fields below are filled. It stands in the unnamed
// namespace and so hides the enum Record that the using directive brings in, while that enum's
// enumerators stay usable.
struct Record {
    uint8_t type = 0;
    uint32_t offset = 0;
    const Meta* meta = nullptr;       // class records
    std::vector<Value> primitives;     // class records: inline primitive members (null elsewhere)
    std::vector<Slot> slots;           // class records: object members; arrays 7 and 17: slots
    std::string text;                  // 6
    const ClassSchema* elementClass = nullptr;  // 7
    PrimitiveType primitive = PrimitiveType::Int32;  // 15
    std::vector<Value> values;         // 15
    // Resolution.
    int state = 0;  // 0 not yet, 1 in progress, 2 done
    Value resolved;
    // Items this record stands for when written out in full, itself included. It is valid once
    // state is 2 and is added again at each further use.
    uint64_t cost = 0;
};

// Bounds the recursion of both passes: depth_ while reading nested records, and the `depth`
// argument while resolving. Both recurse on the call stack, so raising it costs stack.
constexpr int kMaxDepth = 64;

// Reads one stream and is then done: ids, counters and depth_ are not reset, and a Failure leaves
// them as they were. It does not own the bytes, the schema or the limits, which must outlive it.
class Parser {
public:
    Parser(std::span<const uint8_t> bytes, const NrbfSchema& schema, const NrbfLimits& limits)
        : data_(bytes), schema_(schema), limits_(limits) {}

    // Reads the 17-byte header, then records until MessageEnd, and resolves the root only after
    // that. The offsets 1, 5 and 9 in its failures are where the root id, the header id and the
    // major version start, each number after the first byte taking four bytes.
    Value Run() {
        if (data_.size() > limits_.maxStreamBytes) throw Failure{"stream over 64 MiB", 0};
        if (U8() != kHeader) throw Failure{"stream does not start with a header", 0};
        const int32_t rootId = I32();
        if (I32() != -1) throw Failure{"header id is not -1", 5};
        // The || fixes the order of the two reads: major version first, then minor.
        if (I32() != 1 || I32() != 0) throw Failure{"format version is not 1.0", 9};
        for (;;) {
            const size_t at = pos_;
            if (pos_ >= data_.size()) throw Failure{"stream ends before MessageEnd", at};
            const uint8_t type = U8();
            if (type == kMessageEnd) break;
            switch (type) {
                case kBinaryLibrary: {
                    const int32_t id = I32();
                    // Libraries draw on the same ids as objects, so a library and an object cannot
                    // share one. A library gets no entry in records_, so a reference to its id
                    // fails below.
                    Declare(id, at);
                    libraries_.insert(id);
                    Text(limits_.maxNameBytes);
                    break;
                }
                // At the top level no member is waiting for the record, so null is passed as the
                // expected type. Whether it suits the members that refer to it is checked in
                // ResolveSlot.
                case kClassWithMembersAndTypes:
                case kSystemClassWithMembersAndTypes:
                case kClassWithId: ClassRecord(type, at, nullptr); break;
                case kBinaryObjectString: StringRecord(at); break;
                case kBinaryArray: ClassArrayRecord(at, nullptr); break;
                case kArraySinglePrimitive: PrimitiveArrayRecord(at, nullptr); break;
                case kArraySingleString: StringArrayRecord(at); break;
                default: throw Failure{"record type " + std::to_string(type) + " not allowed here", at};
            }
        }
        // This can run only after MessageEnd, because references may point forward. It covers
        // records the root never reaches too, and it is what lets ResolveSlot call records_.at
        // without a missing key. A reference to id 0 also fails here, as Declare keeps 0 out of
        // records_.
        for (const Slot& ref : references_)
            if (!records_.contains(ref.id)) throw Failure{"reference to an undeclared id", ref.offset};
        auto root = records_.find(rootId);
        if (root == records_.end()) throw Failure{"root id names no record", 1};
        Record& record = root->second;
        // Only class records have a meta, so strings and arrays are refused as root along with
        // lists.
        if (record.meta == nullptr || record.meta->isList) throw Failure{"root is not an object", record.offset};
        return Resolve(record, 0);
    }

private:
    // ---- bytes
    void Need(size_t n) {
        // pos_ never passes the end, so the subtraction cannot wrap, whereas pos_ + n could for a
        // huge n.
        if (data_.size() - pos_ < n) throw Failure{"record cut short", pos_};
    }
    uint8_t U8() {
        Need(1);
        return data_[pos_++];
    }
    template <typename T>
    T Fixed() {
        Need(sizeof(T));
        T value;
        // Copied rather than read through a cast pointer, since fields in the stream are not
        // aligned.
        std::memcpy(&value, data_.data() + pos_, sizeof(T));  // little-endian host
        pos_ += sizeof(T);
        return value;
    }
    int32_t I32() { return Fixed<int32_t>(); }

    // Reads a string whose length comes first, seven bits per byte with the lowest group first and
    // the high bit meaning that more follow. The bytes AC 02 give 0x2C + (2 << 7) = 44 + 256 =
    // 300. Five bytes can carry 35 bits, which is why the length is held in 64.
    std::string Text(size_t max) {
        const size_t at = pos_;
        uint64_t length = 0;
        for (int i = 0;; ++i) {
            const uint8_t b = U8();
            length |= static_cast<uint64_t>(b & 0x7f) << (7 * i);
            if (!(b & 0x80)) break;
            if (i == 4) throw Failure{"string length over 5 bytes", at};
        }
        // Checked before the string is built, so a false length cannot cause a large allocation or
        // a read past the end.
        if (length > data_.size() - pos_) throw Failure{"string longer than the stream", at};
        if (length > max)
            throw Failure{max == limits_.maxNameBytes ? "name over 4 KiB" : "string over 1 MiB", at};
        std::string text(reinterpret_cast<const char*>(data_.data() + pos_), length);
        if (!utf8::IsValid(text)) throw Failure{"string is not valid UTF-8", at};
        pos_ += length;
        return text;
    }

    Value Primitive(PrimitiveType type) {
        const size_t at = pos_;
        switch (type) {
            case PrimitiveType::Boolean: {
                const uint8_t b = U8();
                if (b > 1) throw Failure{"boolean is not 0 or 1", at};
                return Value(b == 1);
            }
            case PrimitiveType::Int32: return Value(Fixed<int32_t>());
            case PrimitiveType::Int64: return Value(Fixed<int64_t>());
            case PrimitiveType::Single: return Value(Fixed<float>());
        }
        throw Failure{"unknown primitive type", at};
    }

    // ---- ids
    void Declare(int32_t id, size_t at) {
        // Id 0 is reserved because a Slot uses it for null.
        if (id == 0) throw Failure{"object id 0", at};
        // Called before a record's contents are read, so a record nested inside cannot take the id
        // of the one around it.
        if (!ids_.insert(id).second) throw Failure{"duplicate id", at};
    }
    // The id must have been declared earlier in the stream; unlike object references, this cannot
    // point forward. Which library it is does not matter to the caller.
    void LibraryId(size_t at) {
        const int32_t id = I32();
        if (!libraries_.contains(id)) throw Failure{"library id not declared", at};
    }
    Record& Add(int32_t id, uint8_t type, size_t at) {
        Record& record = records_[id];
        record.type = type;
        record.offset = static_cast<uint32_t>(at);
        return record;
    }
    // A running total over the whole stream. A limit per array would not be enough, since many
    // arrays, each within its own limit, could still add up to a huge amount of memory.
    void CountSlots(size_t n, size_t at) {
        totalSlots_ += n;
        if (totalSlots_ > limits_.maxDecodedItems) throw Failure{"arrays over 2^24 slots in all", at};
    }

    // ---- classes
    const ClassSchema* KnownClass(std::string_view name, size_t at) const {
        const ClassSchema* cls = schema_.Find(name);
        if (cls == nullptr) throw Failure{"unknown class", at};
        return cls;
    }

    // Gives the schema of a list's three members, made on first use and kept by element. Metas
    // hold pointers to the result, which stay good as the maps grow because unordered_map does not
    // move its elements. The member order matters: Resolve reads _items as slot 0 and _size as
    // primitive 1.
    const ClassSchema& ListSchema(const Meta& meta) {
        auto& made = meta.elementClass ? classLists_[meta.elementClass] : primitiveLists_[static_cast<int>(meta.elementPrimitive)];
        if (made.members.empty()) {
            made.name = "List";
            made.members = {{"_items", meta.elementClass ? MemberType::ArrayOf(meta.elementClass->name)
                                                         : MemberType::ArrayOf(meta.elementPrimitive)},
                            {"_size", MemberType::Of(PrimitiveType::Int32)},
                            {"_version", MemberType::Of(PrimitiveType::Int32)}};
        }
        return made;
    }

    // Fills `meta` from a list's type name.
    void ListMeta(std::string_view name, Meta& meta, size_t at) const {
        const auto element = ListElementName(name);
        if (!element) throw Failure{"unknown class", at};
        meta.isList = true;
        if (const auto p = PrimitiveOfSystemName(*element)) {
            meta.elementPrimitive = *p;
        } else {
            meta.elementClass = KnownClass(*element, at);
        }
    }

    // A class and an array of classes share kClass; MemberTypes tells them apart by the "[]" at
    // the end of the type name.
    static uint8_t BinaryTypeOf(MemberKind kind) {
        switch (kind) {
            case MemberKind::Primitive: return kPrimitive;
            case MemberKind::String: return kString;
            case MemberKind::PrimitiveArray: return kPrimitiveArray;
            case MemberKind::StringArray: return kStringArray;
            case MemberKind::Class:
            case MemberKind::ClassArray: return kClass;
            case MemberKind::List: return kSystemClass;
        }
        return 0xff;
    }

    // An empty className marks a list of primitives. Classes are compared by their address in the
    // schema, so Find must give the same pointer for the same name.
    bool SameElement(const Meta& meta, const MemberType& list) const {
        if (list.className.empty()) return meta.elementClass == nullptr && meta.elementPrimitive == list.primitive;
        return meta.elementClass != nullptr && meta.elementClass == schema_.Find(list.className);
    }

    // Whether a class record of `meta` may stand where `expected` (a Class or List member) is.
    bool Fits(const Meta& meta, const MemberType& expected) const {
        if (expected.kind == MemberKind::List) return meta.isList && SameElement(meta, expected);
        return !meta.isList && meta.schema == schema_.Find(expected.className);
    }

    // The member type information of a class record, checked against the schema.
    void MemberTypes(const ClassSchema& cls, size_t at) {
        // The stream gives the kind bytes of all members first and only then the further details,
        // so this takes two loops. Merging them would read details as kinds.
        for (const MemberSchema& member : cls.members)
            if (U8() != BinaryTypeOf(member.type.kind)) throw Failure{"member type differs from the class's", at};
        for (const MemberSchema& member : cls.members) {
            const size_t infoAt = pos_;
            const MemberType& type = member.type;
            switch (type.kind) {
                case MemberKind::Primitive:
                case MemberKind::PrimitiveArray:
                    if (U8() != static_cast<uint8_t>(type.primitive))
                        throw Failure{"member type differs from the class's", infoAt};
                    break;
                case MemberKind::Class:
                case MemberKind::ClassArray: {
                    std::string name = Text(limits_.maxNameBytes);
                    LibraryId(pos_);
                    // An array's type name is the element's name with "[]" added, so "Item[]" is
                    // cut to "Item" before the lookup.
                    if (type.kind == MemberKind::ClassArray) {
                        if (!name.ends_with("[]")) throw Failure{"member type differs from the class's", infoAt};
                        name.resize(name.size() - 2);
                    }
                    if (KnownClass(name, infoAt) != schema_.Find(type.className))
                        throw Failure{"member type differs from the class's", infoAt};
                    break;
                }
                case MemberKind::List: {
                    Meta list;
                    // The temporary string lives until the call returns, which is enough: ListMeta
                    // keeps a schema pointer or an enum value, not the text.
                    ListMeta(Text(limits_.maxNameBytes), list, infoAt);
                    if (!SameElement(list, type)) throw Failure{"member type differs from the class's", infoAt};
                    break;
                }
                case MemberKind::String:
                case MemberKind::StringArray: break;
            }
        }
    }

    // Reads a class record with everything nested in it and returns its id. The class is either
    // spelled out here, and must then match the schema member by member, or taken from an earlier
    // record by kClassWithId. `expected` is the type of the member or array slot it stands in, or
    // null at the top level. The values follow in schema order without names, so the checks before
    // them are what keeps the reading in step.
    int32_t ClassRecord(uint8_t type, size_t at, const MemberType* expected) {
        if (++depth_ > kMaxDepth) throw Failure{"objects nested too deep", at};
        const int32_t id = I32();
        Declare(id, at);
        const Meta* meta = nullptr;
        if (type == kClassWithId) {
            const int32_t metadataId = I32();
            // The id must be that of the record that spelled the class out; a record that was
            // itself a kClassWithId has no entry here.
            auto it = metas_.find(metadataId);
            if (it == metas_.end()) throw Failure{"metadata id names no earlier class record", at};
            meta = &it->second;
        } else {
            const size_t nameAt = pos_;
            const std::string name = Text(limits_.maxNameBytes);
            // Entered before the members are read, so an object nested in this one can already
            // name it. A node with id 5 may hold a child of its own class whose record is a
            // kClassWithId with metadata id 5.
            Meta& made = metas_[id];
            if (type == kSystemClassWithMembersAndTypes) {
                ListMeta(name, made, nameAt);
                made.schema = &ListSchema(made);
            } else {
                made.schema = KnownClass(name, nameAt);
            }
            const ClassSchema& cls = *made.schema;
            const size_t countAt = pos_;
            const int32_t count = I32();
            if (count < 0 || static_cast<size_t>(count) != cls.members.size())
                throw Failure{"member count differs from the class's", countAt};
            for (const MemberSchema& member : cls.members) {
                const size_t memberAt = pos_;
                if (Text(limits_.maxNameBytes) != member.name)
                    throw Failure{"member name differs from the class's", memberAt};
            }
            MemberTypes(cls, at);
            // The library id comes after the member types and is present only in this record type;
            // system classes have none.
            if (type == kClassWithMembersAndTypes) LibraryId(pos_);
            meta = &made;
        }
        if (expected != nullptr && !Fits(*meta, *expected))
            throw Failure{"object of another class than the member's", at};

        const ClassSchema& cls = *meta->schema;
        // Both vectors cover all members, so index m means the same member in each. The entry that
        // does not apply stays null.
        std::vector<Value> primitives(cls.members.size());
        std::vector<Slot> slots(cls.members.size());
        for (size_t m = 0; m < cls.members.size(); ++m) {
            const MemberType& member = cls.members[m].type;
            if (member.kind == MemberKind::Primitive)
                primitives[m] = Primitive(member.primitive);
            else
                slots[m] = MemberValue(member);
        }
        // Filed only when complete. Resolution starts after the last record, so it never meets a
        // half-read one.
        Record& record = Add(id, type, at);
        record.meta = meta;
        record.primitives = std::move(primitives);
        record.slots = std::move(slots);
        // Reached on success only; a Failure ends the whole parse, so nothing has to restore the
        // count.
        --depth_;
        return id;
    }

    // Notes the reference so that Run can check the id once all records are known.
    Slot Reference(size_t at) {
        const Slot ref{I32(), static_cast<uint32_t>(at)};
        references_.push_back(ref);
        return ref;
    }

    // A non-primitive member value: a reference, null or an inline record of the member's kind.
    Slot MemberValue(const MemberType& member) {
        const size_t at = pos_;
        const uint8_t type = U8();
        if (type == kMemberReference) return Reference(at);
        if (type == kObjectNull) return {};
        // Keeps the offset of the inline record next to its id, so it can be handled like a
        // reference from here on.
        const auto inlined = [&](int32_t id) { return Slot{id, static_cast<uint32_t>(at)}; };
        // An inline record must already be of the member's kind. For a reference that cannot be
        // known yet, so ResolveSlot makes the same check later.
        switch (member.kind) {
            case MemberKind::String:
                if (type == kBinaryObjectString) return inlined(StringRecord(at));
                break;
            case MemberKind::Class:
            case MemberKind::List:
                if (type == kClassWithId || type == kClassWithMembersAndTypes || type == kSystemClassWithMembersAndTypes)
                    return inlined(ClassRecord(type, at, &member));
                break;
            case MemberKind::ClassArray:
                if (type == kBinaryArray) return inlined(ClassArrayRecord(at, schema_.Find(member.className)));
                break;
            case MemberKind::PrimitiveArray:
                if (type == kArraySinglePrimitive) return inlined(PrimitiveArrayRecord(at, &member.primitive));
                break;
            case MemberKind::StringArray:
                if (type == kArraySingleString) return inlined(StringArrayRecord(at));
                break;
            case MemberKind::Primitive: break;
        }
        throw Failure{"record type " + std::to_string(type) + " not allowed for this member", at};
    }

    int32_t StringRecord(size_t at) {
        const int32_t id = I32();
        Declare(id, at);
        std::string text = Text(limits_.maxStringBytes);
        Add(id, kBinaryObjectString, at).text = std::move(text);
        return id;
    }

    int32_t ArrayLength(size_t at) {
        const int32_t length = I32();
        if (length < 0) throw Failure{"negative array length", at};
        return length;
    }

    // Slots of a class or string array; `element` is the class of a class array, null for strings.
    std::vector<Slot> Slots(int32_t length, const ClassSchema* element, size_t arrayAt) {
        // Needed because a null run of a few bytes can stand for millions of slots, so the
        // stream's size does not bound the length. The slots are also not reserved from the length
        // but grow as records are read.
        if (static_cast<size_t>(length) > limits_.maxArraySlots) throw Failure{"array over 2^22 slots", arrayAt};
        CountSlots(static_cast<size_t>(length), arrayAt);
        std::vector<Slot> slots;
        const MemberType elementType = element ? MemberType::Object(element->name) : MemberType::Text();
        while (slots.size() < static_cast<size_t>(length)) {
            const size_t at = pos_;
            const uint8_t type = U8();
            if (type == kObjectNullMultiple256 || type == kObjectNullMultiple) {
                const int64_t run = type == kObjectNullMultiple256 ? U8() : I32();
                // A run must fill at least one slot and end within the array: with length 10 and 4
                // slots filled, 1 to 6 is allowed. The lower bound also refuses negative counts,
                // and keeps the loop moving forward.
                if (run < 1 || run > length - static_cast<int64_t>(slots.size()))
                    throw Failure{"null run outside its array", at};
                // New slots have id 0 and thus are null.
                slots.resize(slots.size() + static_cast<size_t>(run));
                continue;
            }
            if (type == kMemberReference) {
                slots.push_back(Reference(at));
            } else if (type == kObjectNull) {
                slots.emplace_back();
            } else if (element && (type == kClassWithId || type == kClassWithMembersAndTypes ||
                                   type == kSystemClassWithMembersAndTypes)) {
                slots.push_back({ClassRecord(type, at, &elementType), static_cast<uint32_t>(at)});
            } else if (!element && type == kBinaryObjectString) {
                slots.push_back({StringRecord(at), static_cast<uint32_t>(at)});
            } else {
                throw Failure{"record type " + std::to_string(type) + " not allowed in an array", at};
            }
        }
        return slots;
    }

    // Counts towards depth_ like a class record, since its elements can be objects that hold
    // further arrays. `expected` is the member's element class, or null at the top level.
    int32_t ClassArrayRecord(size_t at, const ClassSchema* expected) {
        if (++depth_ > kMaxDepth) throw Failure{"objects nested too deep", at};
        const int32_t id = I32();
        Declare(id, at);
        if (U8() != 0) throw Failure{"array is not single-dimension", at};
        if (I32() != 1) throw Failure{"array rank is not 1", at};
        const int32_t length = ArrayLength(at);
        if (U8() != kClass) throw Failure{"array element is not a class", at};
        const ClassSchema* element = KnownClass(Text(limits_.maxNameBytes), at);
        LibraryId(pos_);
        if (expected != nullptr && element != expected) throw Failure{"array of another class than the member's", at};
        std::vector<Slot> slots = Slots(length, element, at);
        Record& record = Add(id, kBinaryArray, at);
        record.elementClass = element;
        record.slots = std::move(slots);
        --depth_;
        return id;
    }

    // Leaves depth_ alone: its slots hold strings, references or nulls, so it cannot nest further.
    int32_t StringArrayRecord(size_t at) {
        const int32_t id = I32();
        Declare(id, at);
        std::vector<Slot> slots = Slots(ArrayLength(at), nullptr, at);
        Add(id, kArraySingleString, at).slots = std::move(slots);
        return id;
    }

    int32_t PrimitiveArrayRecord(size_t at, const PrimitiveType* expected) {
        const int32_t id = I32();
        Declare(id, at);
        const int32_t length = ArrayLength(at);
        const uint8_t p = U8();
        if (!IsKnownPrimitive(p)) throw Failure{"unknown primitive type", at};
        const auto type = static_cast<PrimitiveType>(p);
        if (expected != nullptr && type != *expected) throw Failure{"array of another type than the member's", at};
        // Each element takes a fixed number of bytes, so this bounds the reserve below by the
        // stream's own size. The product is formed in 64 bits, as 2^31 - 1 elements of 8 bytes
        // would overflow 32.
        if (static_cast<uint64_t>(length) * PrimitiveSize(type) > data_.size() - pos_)
            throw Failure{"array longer than the stream", at};
        CountSlots(static_cast<size_t>(length), at);
        std::vector<Value> values;
        values.reserve(static_cast<size_t>(length));
        for (int32_t i = 0; i < length; ++i) values.push_back(Primitive(type));
        Record& record = Add(id, kArraySinglePrimitive, at);
        record.primitive = type;
        record.values = std::move(values);
        return id;
    }

    // ---- resolution
    void Spend(uint64_t cost, size_t at) {
        if (cost > limits_.maxDecodedItems) throw Failure{"decoded stream over 2^24 objects and slots", at};
    }

    // The value of `slot` where a member of `type` stands. Records are resolved once and shared;
    // their cost counts at every use.
    Value ResolveSlot(const Slot& slot, const MemberType& type, uint64_t& cost, int depth) {
        // Null is accepted for a member of every kind that uses slots.
        if (slot.id == 0) return {};
        // No record is added during resolution, and Run has checked every reference, so the entry
        // exists and stays in place while the recursion uses it.
        Record& record = records_.at(slot.id);
        bool fits = false;
        switch (type.kind) {
            case MemberKind::String: fits = record.type == kBinaryObjectString; break;
            case MemberKind::Class:
            case MemberKind::List: fits = record.meta != nullptr && Fits(*record.meta, type); break;
            case MemberKind::ClassArray:
                fits = record.type == kBinaryArray && record.elementClass == schema_.Find(type.className);
                break;
            case MemberKind::PrimitiveArray:
                fits = record.type == kArraySinglePrimitive && record.primitive == type.primitive;
                break;
            case MemberKind::StringArray: fits = record.type == kArraySingleString; break;
            case MemberKind::Primitive: break;
        }
        if (!fits) throw Failure{"reference to a record of another kind or class", slot.offset};
        if (record.type == kBinaryObjectString) {
            // Added at each use, not once per record: a string of 1000 bytes referred to from 50
            // slots counts as 50000.
            text_ += record.text.size();
            if (text_ > limits_.maxDecodedTextBytes) throw Failure{"decoded strings over 64 MiB", slot.offset};
            cost += 1;
            return Value(record.text);
        }
        Value value = Resolve(record, depth + 1);
        // Adds the full cost even when the record was resolved before. If each object refers twice
        // to the next, the decoded size doubles with every level although the stream stays small,
        // and this sum is what exposes it. Checking after each addition keeps the sum far from
        // overflow.
        cost += record.cost;
        Spend(cost, slot.offset);
        return value;
    }

    // Builds the Value of a class record or an array, with its contents first. Strings do not come
    // here, as ResolveSlot handles them. A list turns into a plain array, so _version and the
    // unused end of _items do not show up in the result.
    Value Resolve(Record& record, int depth) {
        if (record.state == 2) return record.resolved;
        // State 1 means this record is still being built further up the call stack, so it contains
        // itself. A chain without a cycle that goes past kMaxDepth ends with the same failure.
        if (record.state == 1 || depth > kMaxDepth) throw Failure{"objects refer to each other in a cycle", record.offset};
        record.state = 1;
        uint64_t cost = 1;
        if (record.meta != nullptr) {
            const ClassSchema& cls = *record.meta->schema;
            if (record.meta->isList) {
                const Value items = ResolveSlot(record.slots[0], cls.members[0].type, cost, depth);
                const int32_t size = record.primitives[1].AsInt32();
                const Array* array = items.AsArray();
                // Null _items counts as capacity 0, so the only size it allows is 0, and the list
                // becomes an empty array.
                const size_t capacity = array ? array->items.size() : 0;
                if (size < 0 || static_cast<size_t>(size) > capacity)
                    throw Failure{"list size outside its items", record.offset};
                // A full list shares the array already made for its items. Otherwise the first
                // `size` items are copied: with 8 slots and size 5, the last 3 are dropped, though
                // they stay in the cost.
                if (array && static_cast<size_t>(size) == capacity)
                    record.resolved = items;
                else if (array)
                    record.resolved = MakeArray({array->items.begin(), array->items.begin() + size});
                else
                    record.resolved = MakeArray({});
            } else {
                auto object = std::make_shared<Object>();
                object->className = cls.name;
                object->members.reserve(cls.members.size());
                for (size_t m = 0; m < cls.members.size(); ++m) {
                    const MemberType& type = cls.members[m].type;
                    object->members.emplace_back(cls.members[m].name,
                                                 type.kind == MemberKind::Primitive
                                                     ? record.primitives[m]
                                                     : ResolveSlot(record.slots[m], type, cost, depth));
                }
                record.resolved = std::shared_ptr<const Object>(std::move(object));
            }
        } else if (record.type == kArraySinglePrimitive) {
            cost += record.values.size();
            // Moving the values out is fine because state 2 makes later calls return `resolved`
            // without looking at them.
            record.resolved = MakeArray(std::move(record.values));
        } else {
            const MemberType element =
                record.elementClass ? MemberType::Object(record.elementClass->name) : MemberType::Text();
            std::vector<Value> items;
            items.reserve(record.slots.size());
            for (const Slot& slot : record.slots) {
                // The slot counts even when null, and its contents are added on top. Three slots
                // with two strings and a null cost 1 + 3 + 2 = 6.
                ++cost;
                items.push_back(ResolveSlot(slot, element, cost, depth));
            }
            record.resolved = MakeArray(std::move(items));
        }
        // Catches what ResolveSlot does not check itself, such as strings and null slots, before
        // the cost is stored for other users.
        Spend(cost, record.offset);
        record.cost = cost;
        record.state = 2;
        return record.resolved;
    }

    std::span<const uint8_t> data_;
    const NrbfSchema& schema_;
    const NrbfLimits& limits_;
    size_t pos_ = 0;
    // Class and class array records now open around pos_.
    int depth_ = 0;
    size_t totalSlots_ = 0;
    uint64_t text_ = 0;
    std::unordered_set<int32_t> ids_;
    std::unordered_set<int32_t> libraries_;
    // Records point at these entries. Adding more while nested records are read does not move
    // them.
    std::unordered_map<int32_t, Meta> metas_;  // by the id of the record that declared the class
    std::unordered_map<int32_t, Record> records_;
    std::vector<Slot> references_;
    std::unordered_map<const ClassSchema*, ClassSchema> classLists_;
    std::unordered_map<int, ClassSchema> primitiveLists_;
};

}  // namespace

// The root is set only if the whole stream was read and resolved, so a result with an error
// carries no partial tree. Just Failure is caught; anything else, such as std::bad_alloc, goes on
// to the caller.
NrbfResult NrbfReader::Read(std::span<const uint8_t> bytes) const {
    NrbfResult result;
    try {
        Parser parser(bytes, schema_, limits_);
        result.root = parser.Run();
    } catch (const Failure& failure) {
        result.error = NrbfError{failure.rule, failure.offset};
    }
    return result;
}

}  // namespace engine::nrbf
