// MS-NRBF: our writer's streams read back; streams laid out as .NET writes them (spare list
// capacity, shared objects and strings, slots after their array) read; every broken rule refused
// with its rule and offset.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/data/nrbf/nrbf_reader.h"
#include "engine/data/nrbf/nrbf_writer.h"

namespace {

using namespace engine::nrbf;

// The hand-made streams below spell out these members by name, order and type, so a change to
// T.Sample or T.Track here also needs a change in Stream's SampleClass or TrackClass. T.Root adds
// the remaining member kinds for the writer test.
NrbfSchema TestSchema() {
    NrbfSchema schema;
    schema.Add({"T.Sample", {}, {{"t", MemberType::Of(PrimitiveType::Single)}, {"on", MemberType::Of(PrimitiveType::Boolean)}}});
    // The second field lists other names the class is read under. The alias test feeds
    // "T.Old+Track" and expects an object named "T.Track".
    schema.Add({"T.Track", {"T.Old+Track"},
                {{"name", MemberType::Text()},
                 {"samples", MemberType::ListOf("T.Sample")},
                 {"ids", MemberType::ArrayOf(PrimitiveType::Int32)}}});
    schema.Add({"T.Root", {},
                {{"count", MemberType::Of(PrimitiveType::Int64)},
                 {"track", MemberType::Object("T.Track")},
                 {"tracks", MemberType::ListOf("T.Track")},
                 {"table", MemberType::ArrayOf(std::string("T.Sample"))},
                 {"longs", MemberType::ListOf(PrimitiveType::Int64)},
                 {"names", MemberType::TextArray()}}});
    return schema;
}

const NrbfSchema& Schema() {
    // Built on the first call and then shared, so writer and reader work from the same schema in
    // every test.
    static const NrbfSchema schema = TestSchema();
    return schema;
}

// A canonical text of a value, to compare trees.
std::string Dump(const Value& value) {
    if (value.isNull()) return "null";
    if (std::holds_alternative<bool>(value.v)) return value.AsBool() ? "true" : "false";
    if (std::holds_alternative<int32_t>(value.v)) return std::to_string(value.AsInt32());
    // The suffixes keep types apart: an int32 5 gives "5" and an int64 5 gives "5L", so a value
    // that comes back with another width or kind changes the text.
    if (std::holds_alternative<int64_t>(value.v)) return std::to_string(value.AsInt64()) + "L";
    if (std::holds_alternative<float>(value.v)) {
        const float f = value.AsSingle();
        // NaN gets a fixed word because its printed form can vary with the sign. Other floats
        // carry six decimals, so 0.25 becomes "0.250000f" and smaller differences do not show.
        return std::isnan(f) ? "NaN" : std::to_string(f) + "f";
    }
    if (const std::string* s = value.AsString()) return '"' + *s + '"';
    if (const Object* o = value.AsObject()) {
        // Members are printed in stored order, so a reordering counts as a difference. Sharing
        // leaves no trace in the text, and the recursion has no check for cycles, so it needs a
        // tree that ends.
        std::string text = o->className + "{";
        for (const auto& [name, member] : o->members) text += name + "=" + Dump(member) + ";";
        return text + "}";
    }
    // Whatever is left is taken to be an array without a check, so a new value kind needs its own
    // branch above this.
    std::string text = "[";
    for (const Value& item : value.AsArray()->items) text += Dump(item) + ",";
    return text + "]";
}

std::shared_ptr<const Object> Sample(float t, bool on) {
    return MakeObject("T.Sample", {{"t", t}, {"on", on}});
}

std::shared_ptr<const Object> Track(std::string name, std::vector<Value> samples) {
    return MakeObject("T.Track", {{"name", std::move(name)},
                                  {"samples", MakeArray(std::move(samples))},
                                  {"ids", MakeArray({int32_t{4}, int32_t{-7}})}});
}

std::shared_ptr<const Object> SampleRoot() {
    // The same pointer goes into "track" and into the first slot of "tracks", so the stream has to
    // express one object used twice. The other "hips" track has an equal name but is a separate
    // object with an empty list.
    const auto shared = Track("hips", {Sample(0, true), Sample(0.5f, false)});
    // Unset slots stay null. Slot 1 is a lone null, and slots 3 to 298 make a gap of 296, more
    // than the one-byte count of a type 13 null run can hold.
    std::vector<Value> table(300);
    table[0] = Sample(1, true);
    table[2] = Sample(std::numeric_limits<float>::quiet_NaN(), false);
    table[299] = Sample(3, true);
    // 1 << 40 has an all-zero low half, so losing the high 32 bits would read back as 0. The names
    // mix a null, a repeated string and a character of more than one UTF-8 byte.
    return MakeObject("T.Root", {{"count", int64_t{1} << 40},
                                 {"track", shared},
                                 {"tracks", MakeArray({shared, Track("hips", {}), Value()})},
                                 {"table", MakeArray(table)},
                                 {"longs", MakeArray({int64_t{5}, int64_t{-1}})},
                                 {"names", MakeArray({"a", Value(), "ü", "a"})}});
}

TEST(Nrbf, WriterStreamsReadBackMemberForMember) {
    const NrbfWriter writer(Schema(), "Tests, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null");
    const auto root = SampleRoot();
    const NrbfBytes bytes = writer.Write(*root);
    ASSERT_TRUE(bytes.ok()) << bytes.error->Describe();
    const NrbfResult read = NrbfReader(Schema()).Read(bytes.bytes);
    ASSERT_TRUE(read.ok()) << read.error->Describe();
    // Compares content only; the pointer comparison that follows covers what the text cannot show,
    // namely that both uses lead to one object.
    EXPECT_EQ(Dump(read.root), Dump(Value(root)));
    // One object held twice stays one.
    EXPECT_EQ((*read.object())["track"].AsObject(), (*read.object())["tracks"].AsArray()->items[0].AsObject());
    // Writing what was read gives the same bytes.
    const NrbfBytes again = writer.Write(*read.object());
    EXPECT_EQ(again.bytes, bytes.bytes);
}

TEST(Nrbf, WriterRefusesTreesOutsideTheSchema) {
    // These checks look at ok() alone and not at which rule was reported.
    const NrbfWriter writer(Schema(), "Tests");
    EXPECT_FALSE(writer.Write(*MakeObject("T.Unknown", {})).ok());
    // An int32 where the class declares a Single is refused rather than converted.
    EXPECT_FALSE(writer.Write(*MakeObject("T.Sample", {{"t", int32_t{1}}, {"on", true}})).ok());
    EXPECT_FALSE(writer.Write(*MakeObject("T.Root", {{"count", int64_t{0}}, {"track", Sample(1, true)}})).ok());
}

// Hand-made streams, laid out record by record.
struct Stream {
    // The builder methods append to this and return the stream, so records chain in the order they
    // lie in the file. Nothing is validated here, which lets the refusal cases write any broken
    // layout.
    std::vector<uint8_t> bytes;
    Stream& U8(uint8_t b) { bytes.push_back(b); return *this; }
    Stream& I32(int32_t v) {
        const size_t at = bytes.size();
        bytes.resize(at + 4);
        // Copies the host's byte order, so the streams are right on a little-endian machine, which
        // is the order the format uses.
        std::memcpy(bytes.data() + at, &v, 4);
        return *this;
    }
    Stream& F32(float v) {
        const size_t at = bytes.size();
        bytes.resize(at + 4);
        std::memcpy(bytes.data() + at, &v, 4);
        return *this;
    }
    Stream& I64(int64_t v) { I32(static_cast<int32_t>(v)); return I32(static_cast<int32_t>(v >> 32)); }
    Stream& Text(std::string_view s) {
        // Writes the length as one byte, which the format reads as a full length only up to 127;
        // from 128 on the top bit means that another length byte follows. Longer strings have to
        // be laid out by hand, as the "long name" case does.
        U8(static_cast<uint8_t>(s.size()));
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    // Record 0: root id, header id -1, then major version 1 and minor version 0. The root defaults
    // to 1, so the object given id 1 is the one the reader returns.
    Stream& Header(int32_t root = 1) { return U8(0).I32(root).I32(-1).I32(1).I32(0); }
    // Class records name their library by this id, so it has to come before them; the builders
    // below use 2.
    Stream& Library(int32_t id = 2) { return U8(12).I32(id).Text("Tests"); }
    // Record 5 of T.Sample's metadata (values follow).
    Stream& SampleClass(int32_t id, std::string_view name = "T.Sample", int32_t count = 2, uint8_t secondType = 0,
                        uint8_t secondPrimitive = 1, int32_t library = 2) {
        // The order is fixed: all names, then all type bytes, then the extra data those types
        // need, then the library id. Type 0 is a primitive, whose extra byte is 11 for Single or 1
        // for Boolean. The default arguments give a correct T.Sample, and a refusal case changes
        // one of them.
        U8(5).I32(id).Text(name).I32(count).Text("t");
        if (count > 1) Text("on");
        U8(0);
        if (count > 1) U8(secondType);
        U8(11);
        if (count > 1) U8(secondPrimitive);
        return I32(library);
    }
    // Takes the boolean as a raw byte so that a test can write a value such as 2.
    Stream& SampleValues(float t, uint8_t on) { return F32(t).U8(on); }
    // A T.Track with its metadata: name, samples (a list), ids (an Int32 array), values as given.
    Stream& TrackClass(int32_t id, std::string_view listName = "System.Collections.Generic.List`1[[T.Sample, Tests]]") {
        // Types 1, 3 and 7 stand for a string, a system class and a primitive array. The string
        // has no extra data, the list gives its class name, and the array gives 8 for Int32. The
        // caller must follow with three member records in the same order.
        U8(5).I32(id).Text("T.Track").I32(3).Text("name").Text("samples").Text("ids");
        U8(1).U8(3).U8(7);
        Text(listName).U8(8);
        return I32(2);
    }
    // A list of T.Sample: record 4 with _items (T.Sample[]), _size, _version.
    Stream& SampleList(int32_t id, int32_t itemsRef, int32_t size) {
        // Record 4 describes a system class, so unlike record 5 it ends without a library id. The
        // size is given apart from the array's length, so a test can make the two disagree;
        // _version simply repeats the size.
        U8(4).I32(id).Text("System.Collections.Generic.List`1[[T.Sample, Tests]]").I32(3);
        Text("_items").Text("_size").Text("_version");
        U8(4).U8(0).U8(0);
        Text("T.Sample[]").I32(2).U8(8).U8(8);
        return U8(9).I32(itemsRef).I32(size).I32(size);
    }
    // Writes only the array's head: kind 0 (single dimension), rank 1, the length and the element
    // class. The caller must then fill exactly that many slots with records or null runs.
    Stream& SampleArray(int32_t id, int32_t length) { return U8(7).I32(id).U8(0).I32(1).I32(length).U8(4).Text("T.Sample").I32(2); }
    Stream& End() { return U8(11); }
};

// A T.Track named "hips" whose list has capacity 4 and one sample, the slot after the array; the
// sample class's metadata reused by ClassWithId; the ids array empty.
Stream ValidTrack() {
    Stream s;
    s.Header().Library().TrackClass(1);
    s.U8(6).I32(3).Text("hips");       // name inline
    // A forward reference: list 4 is declared only after the root's members are complete, so it
    // can be resolved only later.
    s.U8(9).I32(4);                    // samples -> list 4
    s.U8(15).I32(5).I32(0).U8(8);      // ids inline, empty
    s.SampleList(4, 6, 1);
    // Slot 0 refers to object 7 and a run of three nulls fills the rest: 1 + 3 = 4 slots. The
    // list's size is 1, so only the first slot belongs to its content.
    s.SampleArray(6, 4).U8(9).I32(7).U8(13).U8(3);
    s.SampleClass(8).SampleValues(9, 0);  // an unreferenced object first declares the metadata
    // Object 7 takes its layout from object 8 and carries only values. Its 0.25 and true are what
    // the read test expects; the 9 of object 8 must not appear.
    s.U8(1).I32(7).I32(8).SampleValues(0.25f, 1);
    return s.End();
}

TEST(Nrbf, ReadsStreamsLaidOutAsDotNetWritesThem) {
    const NrbfResult read = NrbfReader(Schema()).Read(ValidTrack().bytes);
    ASSERT_TRUE(read.ok()) << read.error->Describe();
    // The three null slots beyond the list's size are gone, and the empty ids array reads as an
    // empty array, not as null.
    EXPECT_EQ(Dump(read.root), R"(T.Track{name="hips";samples=[T.Sample{t=0.250000f;on=true;},];ids=[];})");
    // Bytes after MessageEnd are ignored.
    Stream trailing = ValidTrack();
    trailing.U8(0xff).U8(0x00);
    EXPECT_TRUE(NrbfReader(Schema()).Read(trailing.bytes).ok());
    // A class alias reads as the class.
    Stream alias;
    alias.Header().Library().U8(5).I32(1).Text("T.Old+Track").I32(3).Text("name").Text("samples").Text("ids");
    // The element's assembly is "X" while the declared library is "Tests". The stream still reads,
    // so the two need not match.
    alias.U8(1).U8(3).U8(7).Text("System.Collections.Generic.List`1[[T.Sample, X]]").U8(8).I32(2);
    // All three members are null, which is allowed for a string, a list and an array alike.
    alias.U8(10).U8(10).U8(10).End();
    const NrbfResult aliased = NrbfReader(Schema()).Read(alias.bytes);
    ASSERT_TRUE(aliased.ok()) << aliased.error->Describe();
    EXPECT_EQ(aliased.object()->className, "T.Track");
}

// One refusal case: the name appears in failure messages, make builds the stream when the case
// runs, and rule is the exact text the reader must report.
struct Hostile {
    const char* name;
    std::function<Stream()> make;
    const char* rule;
};

Stream TrackWith(const std::function<void(Stream&)>& values) {
    // Stops right after the root's class metadata, so the callback supplies the member records,
    // anything they refer to, and the end record if the case needs one.
    Stream s;
    s.Header().Library().TrackClass(1);
    values(s);
    return s;
}

TEST(Nrbf, RefusesEveryBrokenRule) {
    // Many streams stop right behind the broken part without an end record. The reader therefore
    // has to report the broken rule before it asks for more bytes, or the error would be about the
    // stream's end instead.
    const std::vector<Hostile> cases = {
        {"no header", [] { Stream s; s.U8(12); return s; }, "stream does not start with a header"},
        {"header id", [] { Stream s; s.U8(0).I32(1).I32(0).I32(1).I32(0).End(); return s; }, "header id is not -1"},
        {"version", [] { Stream s; s.U8(0).I32(1).I32(-1).I32(2).I32(0).End(); return s; }, "format version is not 1.0"},
        {"no end", [] { Stream s; s.Header().Library(); return s; }, "stream ends before MessageEnd"},
        {"unknown record", [] { Stream s; s.Header().U8(16); return s; }, "record type 16 not allowed here"},
        {"unknown class", [] { Stream s; s.Header().Library().SampleClass(1, "T.Other"); return s; }, "unknown class"},
        {"member count", [] { Stream s; s.Header().Library().SampleClass(1, "T.Sample", 1); return s; },
         "member count differs from the class's"},
        {"member type", [] { Stream s; s.Header().Library().SampleClass(1, "T.Sample", 2, 1); return s; },
         "member type differs from the class's"},
        {"primitive type", [] { Stream s; s.Header().Library().SampleClass(1, "T.Sample", 2, 0, 8); return s; },
         "member type differs from the class's"},
        {"member name", [] {
             Stream s;
             // The stream ends after the names, before any type byte, so the wrong name has to be
             // noticed by then.
             s.Header().Library().U8(5).I32(1).Text("T.Sample").I32(2).Text("t").Text("off");
             return s;
         }, "member name differs from the class's"},
        {"library", [] { Stream s; s.Header().Library().SampleClass(1, "T.Sample", 2, 0, 1, 9); return s; },
         "library id not declared"},
        {"boolean", [] { Stream s; s.Header().Library().SampleClass(1).SampleValues(1, 2).End(); return s; },
         "boolean is not 0 or 1"},
        {"zero id", [] { Stream s; s.Header().Library().SampleClass(0).SampleValues(1, 1).End(); return s; }, "object id 0"},
        {"duplicate id", [] { Stream s; s.Header().Library(1).SampleClass(1).SampleValues(1, 1).End(); return s; },
         "duplicate id"},
        {"metadata id", [] { Stream s; s.Header().Library().U8(1).I32(1).I32(5).End(); return s; },
         "metadata id names no earlier class record"},
        {"dangling reference",
         [] { return TrackWith([](Stream& s) { s.U8(10).U8(9).I32(40).U8(10).End(); }); },
         "reference to an undeclared id"},
        {"reference of another kind",
         [] { return TrackWith([](Stream& s) { s.U8(10).U8(9).I32(3).U8(10).U8(6).I32(3).Text("x").End(); }); },
         "reference to a record of another kind or class"},
        {"inline record of another kind",
         [] { return TrackWith([](Stream& s) { s.U8(15).I32(3).I32(0).U8(8); }); },
         "record type 15 not allowed for this member"},
        {"inline object of another class",
         [] { return TrackWith([](Stream& s) { s.U8(10); s.TrackClass(3); }); },
         "object of another class than the member's"},
        {"list element", [] {
             Stream s;
             s.Header().Library().TrackClass(1, "System.Collections.Generic.List`1[[T.Track, Tests]]");
             return s;
         }, "member type differs from the class's"},
        {"long varint", [] { Stream s; s.Header().U8(12).I32(2).U8(0x80).U8(0x80).U8(0x80).U8(0x80).U8(0x80); return s; },
         "string length over 5 bytes"},
        {"string past the end", [] { Stream s; s.Header().U8(6).I32(1).U8(50).U8('a'); return s; },
         "string longer than the stream"},
        {"long name", [] {
             Stream s;
             // Each length byte holds seven bits, lowest first: 0x81 gives 1 and announces another
             // byte, and 0x20 gives 32 * 128 = 4096.
             s.Header().U8(12).I32(2).U8(0x81).U8(0x20);  // 4097
             // The characters are really there, so the name limit is what fails and not the check
             // for a string longer than the stream.
             s.bytes.resize(s.bytes.size() + 4097, 'a');
             return s;
         }, "name over 4 KiB"},
        {"bad UTF-8", [] { Stream s; s.Header().U8(6).I32(1).U8(2).U8(0xc3).U8(0x28).End(); return s; },
         "string is not valid UTF-8"},
        {"negative array", [] { Stream s; s.Header().U8(15).I32(1).I32(-1).U8(8).End(); return s; }, "negative array length"},
        {"primitive array past the end", [] { Stream s; s.Header().U8(15).I32(1).I32(3).U8(8).I32(1).End(); return s; },
         "array longer than the stream"},
        {"unknown primitive", [] { Stream s; s.Header().U8(15).I32(1).I32(0).U8(18).End(); return s; },
         "unknown primitive type"},
        {"huge class array", [] { Stream s; s.Header().Library().SampleArray(1, (1 << 22) + 1); return s; },
         "array over 2^22 slots"},
        {"arrays over the total", [] {
             Stream s;
             s.Header().Library();
             // Each array has 2^22 slots, the most a single array may have, filled by one null
             // run. Four of them reach 2^24 exactly and the fifth goes over, though the stream
             // itself is tiny.
             for (int i = 0; i < 5; ++i) s.SampleArray(10 + i, 1 << 22).U8(14).I32(1 << 22);
             return s.End();
         }, "arrays over 2^24 slots in all"},
        {"rank", [] { Stream s; s.Header().Library().U8(7).I32(1).U8(0).I32(2); return s; }, "array rank is not 1"},
        {"jagged", [] { Stream s; s.Header().Library().U8(7).I32(1).U8(1); return s; }, "array is not single-dimension"},
        {"null run of zero", [] { Stream s; s.Header().Library().SampleArray(1, 3).U8(13).U8(0); return s; },
         "null run outside its array"},
        {"null run past the array", [] { Stream s; s.Header().Library().SampleArray(1, 3).U8(14).I32(4); return s; },
         "null run outside its array"},
        {"slot record", [] { Stream s; s.Header().Library().SampleArray(1, 1).U8(6).I32(3).Text("x"); return s; },
         "record type 6 not allowed in an array"},
        {"list size", [] {
             Stream s;
             s.Header().Library().TrackClass(1).U8(10).U8(9).I32(4).U8(10);
             // The list claims 2 items while its array has 1 slot. The rest of the stream is
             // complete, so the size is the only thing left to refuse.
             s.SampleList(4, 6, 2).SampleArray(6, 1).U8(10);
             return s.End();
         }, "list size outside its items"},
        {"root not an object", [] { Stream s; s.Header().U8(6).I32(1).Text("x").End(); return s; }, "root is not an object"},
        {"root missing", [] { Stream s; s.Header(7).End(); return s; }, "root id names no record"},
    };
    for (const Hostile& c : cases) {
        const NrbfResult read = NrbfReader(Schema()).Read(c.make().bytes);
        // An accepted stream ends the whole test here, because the next line needs an error to
        // look at. A wrong rule only fails its own case, and the loop goes on.
        ASSERT_FALSE(read.ok()) << c.name;
        EXPECT_EQ(read.error->rule, c.rule) << c.name;
    }
}

TEST(Nrbf, RefusesAStreamCutAtAnyOffset) {
    const std::vector<uint8_t> whole = ValidTrack().bytes;
    // The full length is left out. ValidTrack ends with its end record, so even the cut one byte
    // short has lost it and must be refused.
    for (size_t length = 0; length < whole.size(); ++length) {
        const std::vector<uint8_t> cut(whole.begin(), whole.begin() + length);
        const NrbfResult read = NrbfReader(Schema()).Read(cut);
        ASSERT_FALSE(read.ok()) << length;
        // The reported offset may equal the cut's length, where the missing byte would have been,
        // but may not lie beyond it.
        EXPECT_LE(read.error->offset, length) << length;
    }
}

TEST(Nrbf, SharingCannotMultiplyAStream) {
    // A list holding one object in 1200 slots: the object counts at every use.
    NrbfLimits limits;
    // The 1200 slots alone fit under 2000. Counting the shared object once per slot as well brings
    // it to about 1200 + 1200 = 2400, so the refusal shows that every use counts.
    limits.maxDecodedItems = 2000;
    Stream s;
    s.Header().Library().TrackClass(1).U8(10).U8(9).I32(4).U8(10);
    s.SampleList(4, 6, 1200).SampleArray(6, 1200);
    // Every slot refers to object 8, which is declared only after the array.
    for (int i = 0; i < 1200; ++i) s.U8(9).I32(8);
    s.SampleClass(8).SampleValues(1, 1).End();
    const NrbfResult read = NrbfReader(Schema(), limits).Read(s.bytes);
    ASSERT_FALSE(read.ok());
    // The rule's text is fixed and still says 2^24, although this test lowered the limit.
    EXPECT_EQ(read.error->rule, "decoded stream over 2^24 objects and slots");
}

}  // namespace
