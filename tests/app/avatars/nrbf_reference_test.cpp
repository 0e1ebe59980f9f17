// The avatar stream formats against the runtime's own binary formatter: the committed fixtures it
// wrote (tests/data/nrbf/, made by scripts/nrbf-reference.sh) read member for member as its dumps
// say, and our writer's streams of the same trees read back there to the same dumps (skipped
// without mcs or mono).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "avatars/formats/animation_streams.h"
#include "avatars/formats/avatar_streams.h"
#include "avatars/formats/bones_orientation.h"
#include "avatars/formats/head_streams.h"
#include "engine/data/files.h"
#include "engine/data/nrbf/nrbf_writer.h"
#include "support/temp_folder.h"

namespace {

using namespace Velmorant::Avatars;
namespace nrbf = engine::nrbf;
namespace fs = std::filesystem;

// Also the root of the path to the reference script in the last test, so fixtures and script come
// from the same source tree.
const fs::path kFixtures = fs::path(OSTREL_SOURCE_DIR) / "tests/data/nrbf";
// Each name needs a "<name>.dump" beside it in the fixture folder. The last test passes the files
// to the script and joins their dumps in this order. The record test names its files itself, so a
// new entry here is covered by the two dump tests but not by that one.
const char* const kStreams[] = {"shared_root.vlanim", "long_tracks.vlanim", "face.vlfanim",
                                "table.vlbo",         "head.vlhcfg",        "map.abmap"};

// The reference's canonical dump (NrbfReference.cs, Dumper): one line per value, nested values
// indented by two, objects numbered at first appearance and "= #n" later, floats as their bits.
class Dumper {
public:
    // A fresh Dumper per call restarts the numbering, so the first object met in each stream is
    // #1.
    static std::string Of(const nrbf::Value& root) {
        Dumper d;
        d.Value(root, 0, "");
        return d.text_;
    }

private:
    // Ends the last line with a newline too, which lets dumps of several streams be joined without
    // a separator.
    void Line(int depth, const std::string& s) { text_ += std::string(depth * 2, ' ') + s + '\n'; }

    // Tries the kinds in turn and recurses into arrays and objects. Whatever passes the earlier
    // tests is treated as an object and dereferenced, so a new kind of value needs its own branch
    // before that point.
    void Value(const nrbf::Value& v, int depth, const std::string& label) {
        if (v.isNull()) return Line(depth, label + "null");
        if (std::holds_alternative<bool>(v.v)) return Line(depth, label + (v.AsBool() ? "true" : "false"));
        if (std::holds_alternative<int32_t>(v.v)) return Line(depth, label + std::to_string(v.AsInt32()));
        // The suffix keeps the two integer widths apart: 7 prints as "7" when it is 32 bits wide
        // and as "7L" when it is 64.
        if (std::holds_alternative<int64_t>(v.v)) return Line(depth, label + std::to_string(v.AsInt64()) + "L");
        if (std::holds_alternative<float>(v.v)) {
            const float f = v.AsSingle();
            uint32_t bits = 0;
            // Comparing bits avoids any rounding in decimal text and makes NaN and negative zero
            // comparable: 1.0f prints as f:3f800000. The buffer holds eight digits and the
            // terminator.
            std::memcpy(&bits, &f, 4);
            char hex[9];
            std::snprintf(hex, sizeof hex, "%08x", bits);
            return Line(depth, label + "f:" + hex);
        }
        if (const std::string* s = v.AsString()) return Line(depth, label + Quote(*s));
        if (const nrbf::Array* a = v.AsArray()) {
            // Arrays are not entered in seen_, so one reached through two members is printed in
            // full both times; the "= #n" form is for objects.
            Line(depth, label + "[" + std::to_string(a->items.size()) + "]");
            for (const nrbf::Value& item : a->items) Value(item, depth + 1, "- ");
            return;
        }
        const nrbf::Object* o = v.AsObject();
        // The lookup goes by address, so two separate objects with equal members get two numbers,
        // and a reader that split a shared object in two would fail the comparison.
        if (const auto it = seen_.find(o); it != seen_.end()) return Line(depth, label + "= #" + std::to_string(it->second));
        const int number = static_cast<int>(seen_.size()) + 1;
        // Registered before the members are walked. An object that leads back to itself then ends
        // in "= #n" instead of recursing without end, and a parent gets a lower number than the
        // objects first met inside it.
        seen_[o] = number;
        Line(depth, label + o->className + " #" + std::to_string(number));
        for (const auto& [name, member] : o->members) Value(member, depth + 1, name + ": ");
    }

    static std::string Quote(const std::string& s) {
        std::string q = "\"";
        for (const char c : s) {
            if (c == '"' || c == '\\') {
                q += '\\';
                q += c;
            } else if (static_cast<unsigned char>(c) < 0x20) {
                char esc[7];
                std::snprintf(esc, sizeof esc, "\\u%04x", c);
                q += esc;
            } else {
                q += c;
            }
        }
        return q + '"';
    }

    std::string text_;
    std::map<const nrbf::Object*, int> seen_;
};

// A file that cannot be read gives an empty string. As a dump has at least one line, a missing
// dump file shows up as a mismatch.
std::string ReadText(const fs::path& path) {
    const auto bytes = engine::files::ReadFile(path);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

AvatarStream ReadFixture(const char* name) { return ReadAvatarStream(kFixtures / name); }

// An unreadable stream ends the test, while a differing dump is reported and the loop goes on to
// the next stream.
TEST(NrbfReference, FixturesReadMemberForMember) {
    for (const char* name : kStreams) {
        const AvatarStream stream = ReadFixture(name);
        ASSERT_TRUE(stream.ok()) << stream.error;
        EXPECT_EQ(Dumper::Of(stream.result.root), ReadText(kFixtures / (std::string(name) + ".dump"))) << name;
    }
}

TEST(NrbfReference, FixturesMapToTheirRecords) {
    std::string error;
    const auto shared = AnimationFromStream(*ReadFixture("shared_root.vlanim").RootOf(classes::kAnimation), &error);
    ASSERT_TRUE(shared) << error;
    ASSERT_EQ(shared->bones->size(), 3u);
    ASSERT_TRUE(shared->root);
    EXPECT_EQ(shared->root->path, "body/Root/Hips");
    EXPECT_EQ(shared->bones->at(0).tranlations.size(), 1u);  // capacity 4, one sample
    EXPECT_TRUE(shared->bones->at(2).rotations.empty());
    EXPECT_EQ(shared->bonesToRecord, (std::vector<int32_t>{0, 1, 2, 7, 8}));

    const auto tracks = AnimationFromStream(*ReadFixture("long_tracks.vlanim").RootOf(classes::kAnimation), &error);
    ASSERT_TRUE(tracks) << error;
    EXPECT_EQ(tracks->bones->at(0).tranlations.size(), 1u);  // 300 slots
    // The same bone keeps its 300 rotations, so the single translation above comes from dropping
    // unused slots of that track, not from a shortened recording.
    EXPECT_EQ(tracks->bones->at(0).rotations.size(), 300u);
    // NaN is unequal even to itself, so an equality check could not pass here.
    EXPECT_TRUE(std::isnan(tracks->bones->at(0).tranlations[0].x));

    const auto face = FaceAnimationFromStream(*ReadFixture("face.vlfanim").RootOf(classes::kFaceAnimation), &error);
    ASSERT_TRUE(face) << error;
    ASSERT_EQ(face->mBlendshapes.size(), 2u);
    EXPECT_EQ(face->mBlendshapes[0].type, "jawopen");
    EXPECT_FLOAT_EQ(face->mBlendshapes[0].values[1].value, 100);
    EXPECT_TRUE(face->mBlendshapes[1].values.empty());

    const BonesOrientation table = BonesOrientation::FromStream(*ReadFixture("table.vlbo").RootOf(classes::kBonesOrientation));
    // The size counts slots, not filled entries: slot 15 holds a value and slot 16 is empty.
    ASSERT_EQ(table.bones.size(), 113u);
    ASSERT_TRUE(table.bones[15]);
    EXPECT_FLOAT_EQ(table.bones[15]->difference.z, 3);  // shared with slot 14
    EXPECT_FALSE(table.bones[16]);

    const AvatarHeadConfig head = HeadConfigFromStream(*ReadFixture("head.vlhcfg").RootOf(classes::kHeadConfig));
    // A null string must stay distinct from an empty one, hence the optional. The repeated "mine"
    // must appear in both places, and the last entry checks that non-ASCII UTF-8 bytes survive.
    EXPECT_EQ(head.morphBases,
              (std::vector<std::optional<std::string>>{"mine", std::nullopt, "mine", "sample_base_\xc3\xbc"}));
    // 1 << 40 does not fit in 32 bits, so a narrowed read would show. The shift is done on an
    // int64_t because shifting a plain int that far is undefined.
    EXPECT_EQ(head.morphUsed, (std::vector<int64_t>{int64_t{1} << 40, 7, -1}));
    EXPECT_FALSE(head.mouthBlendshapeValues);
    EXPECT_EQ(head.eyesColor, "E0B49A");

    const AccBoneMapping map = BoneMappingFromStream(*ReadFixture("map.abmap").RootOf(classes::kBoneMapping));
    ASSERT_EQ(map.mapping.size(), 3u);
    EXPECT_EQ(map.mapping[0].vertex, 431);
    EXPECT_EQ(map.mapping[1].bone, "hair_01");
}

// Asks the shell, whose exit status is 0 when the tool is found. The output is discarded because
// the status alone decides.
bool OnPath(const char* tool) {
    return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

TEST(NrbfReference, OurStreamsReadBackInTheReference) {
    if (!OnPath("mcs") || !OnPath("mono")) GTEST_SKIP() << "mcs or mono not installed (mono-mcs, mono-runtime)";
    const fs::path dir = testing_support::MakeTempFolder("nrbf-reference");
    const nrbf::NrbfWriter writer(AvatarStreamSchema(), kStreamLibrary);
    std::string command = "bash '" + std::string(OSTREL_SOURCE_DIR) + "/scripts/nrbf-reference.sh' dump";
    std::string expected;
    // Reads each fixture, writes it again with our writer under the same name in the temporary
    // folder, and extends the command and the expected text together so that their order matches.
    for (const char* name : kStreams) {
        const AvatarStream stream = ReadFixture(name);
        ASSERT_TRUE(stream.ok()) << stream.error;
        const nrbf::NrbfBytes bytes = writer.Write(*stream.result.object());
        ASSERT_TRUE(bytes.ok()) << name << ": " << bytes.error->Describe();
        ASSERT_TRUE(engine::files::WriteFileAtomic(dir / name, bytes.bytes));
        command += " '" + (dir / name).string() + "'";
        // The expectation is the committed dump, not Dumper's output, so a mistake in Dumper
        // cannot hide one in the writer.
        expected += ReadText(kFixtures / (std::string(name) + ".dump"));
    }
    // Error output is merged in so that a failure message shows it. Anything printed there also
    // becomes part of the text compared below.
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char chunk[4096];
    // Drains the pipe until fread returns 0 before closing it; a script with much output could
    // otherwise block or be cut off. Appending by length keeps partial chunks exact.
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) output.append(chunk, n);
    const int status = ::pclose(pipe);
    EXPECT_EQ(status, 0) << output.substr(0, 2000);
    EXPECT_EQ(output, expected);
}

}  // namespace
