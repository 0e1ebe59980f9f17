/*
 * Checks the key-value store that keeps ints, floats and strings in prefs.json: typed reads,
 * saving and reloading, and what happens when the file can't be written or understood. Setters and
 * deletes change memory; Save and FlushIfDirty bring the changes to disk. ResetForRestart plays
 * the part of a new process, dropping what is in memory so that later reads come from the file.
 * Paths and Prefs are global, so each test points them at folders of its own.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/data/files.h"
#include "engine/data/paths.h"
#include "engine/data/prefs.h"

namespace engine {
namespace {
namespace fs = std::filesystem;

// Fresh data folders per test, with the store loaded from them (i.e. empty).
class PrefsTest : public ::testing::Test {
protected:
    // The process id keeps test processes running side by side apart, and the counter does so for
    // tests within one process. The paths are set before the store is reset, so that it can't pick
    // up the folder of an earlier test.
    void SetUp() override {
        static int counter = 0;
        root_ = fs::temp_directory_path() /
                ("ostrel-prefs-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        ASSERT_TRUE(Paths::Configure(root_ / "persistent", root_ / "cache", root_ / "streaming"));
        Prefs::ResetForRestart();
    }
    void TearDown() override {
        fs::remove_all(root_);
        // Drops the values this test left in memory, after its files are gone.
        Prefs::ResetForRestart();
    }

    fs::path file() const { return root_ / "persistent" / "prefs.json"; }

    std::vector<std::string> PersistentNames() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(root_ / "persistent"))
            names.push_back(entry.path().filename().string());
        // Directory iteration has no defined order, so the names are sorted to be comparable.
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path root_;
};

TEST_F(PrefsTest, ConfigureCreatesWritableFolders) {
    EXPECT_EQ(Paths::persistentDataPath(), root_ / "persistent");
    EXPECT_EQ(Paths::temporaryCachePath(), root_ / "cache");
    EXPECT_EQ(Paths::streamingAssetsPath(), root_ / "streaming");
    EXPECT_TRUE(fs::is_directory(root_ / "persistent"));
    EXPECT_TRUE(fs::is_directory(root_ / "cache"));
    EXPECT_FALSE(fs::exists(root_ / "streaming"));  // read-only package data: never created

    // A file where a folder should be: refused, and the old folders stay.
    ASSERT_TRUE(files::WriteFileAtomic(root_ / "blocker", std::string_view("x")));
    LogCapture log;
    std::string error;
    // No folder can be made beneath a plain file. The reason must reach both the caller's string
    // and the log.
    EXPECT_FALSE(Paths::Configure(root_ / "blocker" / "p", root_ / "c", root_ / "s", &error));
    EXPECT_NE(error.find("blocker"), std::string::npos) << error;
    EXPECT_TRUE(log.Contains("blocker"));
    EXPECT_EQ(Paths::persistentDataPath(), root_ / "persistent");
}

TEST_F(PrefsTest, TypedValuesDefaultsAndOtherTypeReads) {
    EXPECT_EQ(Prefs::GetInt("missing"), 0);
    EXPECT_EQ(Prefs::GetInt("missing", 7), 7);
    EXPECT_EQ(Prefs::GetFloat("missing"), 0.0f);
    EXPECT_EQ(Prefs::GetFloat("missing", 2.5f), 2.5f);
    EXPECT_EQ(Prefs::GetString("missing"), "");
    EXPECT_EQ(Prefs::GetString("missing", "fallback"), "fallback");
    EXPECT_FALSE(Prefs::HasKey("missing"));

    Prefs::SetInt("count", 42);
    Prefs::SetFloat("volume", 0.75f);
    Prefs::SetString("name", "Zoë");

    EXPECT_EQ(Prefs::GetInt("count"), 42);
    EXPECT_EQ(Prefs::GetFloat("volume"), 0.75f);
    EXPECT_EQ(Prefs::GetString("name"), "Zoë");
    for (const char* key : {"count", "volume", "name"}) EXPECT_TRUE(Prefs::HasKey(key)) << key;

    // A key of one type reads as the default through the others; no conversion.
    EXPECT_EQ(Prefs::GetFloat("count", -1.0f), -1.0f);
    EXPECT_EQ(Prefs::GetString("count", "d"), "d");
    EXPECT_EQ(Prefs::GetInt("volume", -1), -1);
    EXPECT_EQ(Prefs::GetString("volume", "d"), "d");
    EXPECT_EQ(Prefs::GetInt("name", -1), -1);
    EXPECT_EQ(Prefs::GetFloat("name", -1.0f), -1.0f);

    // Setting another type replaces the key's type.
    Prefs::SetString("count", "many");
    // The int is gone, not kept beside the new string.
    EXPECT_EQ(Prefs::GetInt("count", -1), -1);
    EXPECT_EQ(Prefs::GetString("count"), "many");

    Prefs::DeleteKey("count");
    EXPECT_FALSE(Prefs::HasKey("count"));
    EXPECT_TRUE(Prefs::HasKey("name"));
    Prefs::DeleteAll();
    EXPECT_FALSE(Prefs::HasKey("name"));
    EXPECT_FALSE(Prefs::HasKey("volume"));
}

TEST_F(PrefsTest, ValuesSurviveRestartExactly) {
    // Values that a text format loses easily: the smallest denormal must not turn into 0, and JSON
    // has no number for infinity.
    const float floats[] = {0.1f,
                            -3.25f,
                            1e-30f,
                            std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity()};
    Prefs::SetInt("min", std::numeric_limits<int32_t>::min());
    Prefs::SetInt("max", std::numeric_limits<int32_t>::max());
    for (size_t i = 0; i < std::size(floats); ++i) Prefs::SetFloat("f" + std::to_string(i), floats[i]);
    Prefs::SetFloat("nan", std::nanf(""));
    // Holds characters that JSON has to escape (newline, quote, backslash) next to a multi-byte
    // one.
    Prefs::SetString("text", "line\n\"quoted\" \xF0\x9F\x98\x80 \\");
    Prefs::SetString("empty", "");
    // The empty string is a key like any other.
    Prefs::SetInt("", 5);
    ASSERT_TRUE(Prefs::Save());

    Prefs::ResetForRestart();
    EXPECT_EQ(Prefs::GetInt("min"), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(Prefs::GetInt("max"), std::numeric_limits<int32_t>::max());
    // The default of 123 is not among the stored floats, so a lost key can't pass for a match.
    for (size_t i = 0; i < std::size(floats); ++i)
        EXPECT_EQ(Prefs::GetFloat("f" + std::to_string(i), 123.0f), floats[i]) << i;
    // NaN is unequal to itself, so EXPECT_EQ can't be used here. A lost key would read as 0 and
    // fail.
    EXPECT_TRUE(std::isnan(Prefs::GetFloat("nan")));
    EXPECT_EQ(Prefs::GetString("text"), "line\n\"quoted\" \xF0\x9F\x98\x80 \\");
    // GetString would give an empty string for a missing key too, so presence is what has to be
    // checked.
    EXPECT_TRUE(Prefs::HasKey("empty"));
    EXPECT_EQ(Prefs::GetInt(""), 5);
    // Types survive too: an integral float stays a float.
    Prefs::SetFloat("whole", 3.0f);
    ASSERT_TRUE(Prefs::Save());
    Prefs::ResetForRestart();
    EXPECT_EQ(Prefs::GetFloat("whole"), 3.0f);
    EXPECT_EQ(Prefs::GetInt("whole", -1), -1);
}

TEST_F(PrefsTest, UnsavedChangesAreLostAndDeletesPersist) {
    Prefs::SetInt("kept", 1);
    Prefs::SetInt("deleted", 2);
    ASSERT_TRUE(Prefs::Save());
    Prefs::DeleteKey("deleted");
    Prefs::SetInt("unsaved", 3);
    // No save came before this, so both the delete and the new key are lost: "deleted" is back
    // with its 2.
    Prefs::ResetForRestart();
    EXPECT_EQ(Prefs::GetInt("kept"), 1);
    EXPECT_EQ(Prefs::GetInt("deleted"), 2);
    EXPECT_FALSE(Prefs::HasKey("unsaved"));

    Prefs::DeleteKey("deleted");
    ASSERT_TRUE(Prefs::FlushIfDirty());
    Prefs::ResetForRestart();
    EXPECT_FALSE(Prefs::HasKey("deleted"));
    EXPECT_TRUE(Prefs::HasKey("kept"));

    Prefs::DeleteAll();
    ASSERT_TRUE(Prefs::FlushIfDirty());
    Prefs::ResetForRestart();
    EXPECT_FALSE(Prefs::HasKey("kept"));
}

TEST_F(PrefsTest, FlushWritesOnlyWhenDirty) {
    EXPECT_TRUE(Prefs::FlushIfDirty());
    EXPECT_FALSE(fs::exists(file()));  // nothing changed, nothing written

    Prefs::SetInt("a", 1);
    ASSERT_TRUE(Prefs::FlushIfDirty());
    ASSERT_TRUE(fs::exists(file()));

    // Taking the file away makes a write visible: a clean flush succeeds without bringing it back.
    fs::remove(file());
    EXPECT_TRUE(Prefs::FlushIfDirty());
    EXPECT_FALSE(fs::exists(file()));  // clean since the last flush

    Prefs::SetInt("a", 2);
    ASSERT_TRUE(Prefs::FlushIfDirty());
    Prefs::ResetForRestart();
    EXPECT_EQ(Prefs::GetInt("a"), 2);

    // Setting what is stored already changes nothing; another value or type does.
    fs::remove(file());
    Prefs::SetInt("a", 2);
    EXPECT_TRUE(Prefs::FlushIfDirty());
    EXPECT_FALSE(fs::exists(file()));
    // The steps build on one another. The key holds the int 2, so 2.0f changes its type. Going
    // from -0.0f to 0.0f must count as a change although the two compare equal with ==. The last
    // step turns the float into a string.
    for (auto set : std::vector<std::function<void()>>{[] { Prefs::SetFloat("a", 2.0f); },
                                                     [] { Prefs::SetFloat("a", -0.0f); },
                                                     [] { Prefs::SetFloat("a", 0.0f); },
                                                     [] { Prefs::SetString("a", "2"); }}) {
        set();
        ASSERT_TRUE(Prefs::FlushIfDirty());
        EXPECT_TRUE(fs::exists(file()));
        // Removed again so that the next step has to prove its own write.
        fs::remove(file());
    }
}

TEST_F(PrefsTest, SaveIsAtomicAndLeavesNoTemporary) {
    Prefs::SetString("s", std::string(100000, 'x'));
    ASSERT_TRUE(Prefs::Save());
    // Far shorter than the value before it: any tail left from the long file would spoil the JSON.
    Prefs::SetString("s", "short");
    ASSERT_TRUE(Prefs::Save());
    EXPECT_EQ(PersistentNames(), std::vector<std::string>{"prefs.json"});
    Prefs::ResetForRestart();
    EXPECT_EQ(Prefs::GetString("s"), "short");
}

TEST_F(PrefsTest, FailedFlushIsReportedOnceAndKeepsChanges) {
    Prefs::SetInt("a", 1);
    // With its folder gone, the file can't be written.
    fs::remove_all(root_ / "persistent");
    {
        LogCapture log;
        EXPECT_FALSE(Prefs::FlushIfDirty());
        EXPECT_FALSE(Prefs::FlushIfDirty());
        // Two failed flushes give one message, so repeated attempts don't fill the log.
        EXPECT_EQ(log.Count("prefs.json"), 1);
    }
    fs::create_directories(root_ / "persistent");
    // The change stayed pending through both failures, so this flush writes it without another
    // Set.
    EXPECT_TRUE(Prefs::FlushIfDirty());
    Prefs::ResetForRestart();
    EXPECT_EQ(Prefs::GetInt("a"), 1);
}

TEST_F(PrefsTest, InvalidUtf8IsRefused) {
    // Keys are checked as well as values. Each of the three refused calls logs once, and a refused
    // value leaves the earlier one in place.
    LogCapture log;
    Prefs::SetString("s", "kept");
    Prefs::SetString("s", "bad \xC3");
    Prefs::SetString("s", "\xED\xA0\x80");  // a surrogate
    Prefs::SetInt("\xFF", 1);
    EXPECT_EQ(Prefs::GetString("s"), "kept");
    EXPECT_FALSE(Prefs::HasKey("\xFF"));
    EXPECT_EQ(log.Count("UTF-8"), 3);
}

TEST_F(PrefsTest, CorruptFileIsReportedSetAsideAndStoreStartsEmpty) {
    // One flaw is enough to refuse the whole file. Among them are 2147483648, one more than an
    // int32_t can hold, 1e300, which is beyond the range of a float, one key stored under two
    // types, and a section with an unknown name.
    const std::string cases[] = {
        "{ not json",
        "",
        "[1, 2]",
        R"({"int": {"a": "text"}})",
        R"({"int": {"a": 1.5}})",
        R"({"int": {"a": 2147483648}})",
        R"({"float": {"a": true}})",
        R"({"float": {"a": 1e300}})",
        R"({"string": {"a": 1}})",
        R"({"int": {"a": 1}, "string": {"a": "x"}})",
        R"({"int": [1]})",
        R"({"colour": {}})",
        // Nested too deep for anything recursive to touch.
        R"({"int": {"a": )" + std::string(20000, '[') + std::string(20000, ']') + "}}",
    };
    int n = 0;
    for (const auto& text : cases) {
        SCOPED_TRACE(text);
        ++n;
        ASSERT_TRUE(files::WriteFileAtomic(file(), text));
        LogCapture log;
        // A failed load must also clear what was in memory, not just skip the file.
        Prefs::SetInt("stale", 1);
        EXPECT_FALSE(Prefs::Load());
        ASSERT_EQ(log.entries().size(), 1u);
        EXPECT_EQ(log.entries()[0].level, LogLevel::Error);
        EXPECT_NE(log.entries()[0].message.find(file().string()), std::string::npos)
            << log.entries()[0].message;

        EXPECT_FALSE(Prefs::HasKey("stale"));
        EXPECT_FALSE(Prefs::HasKey("a"));
        EXPECT_FALSE(fs::exists(file()));
        // The number goes up with each bad file (corrupt-1, corrupt-2 and so on), so no earlier
        // copy is overwritten.
        const fs::path aside = root_ / "persistent" / ("prefs.json.corrupt-" + std::to_string(n));
        EXPECT_EQ(files::ReadTextFile(aside), text);
    }

    // The store carries on, and the set-aside copies are left alone.
    Prefs::SetInt("fresh", 1);
    ASSERT_TRUE(Prefs::Save());
    Prefs::ResetForRestart();
    EXPECT_EQ(Prefs::GetInt("fresh"), 1);
    // The 13 set-aside copies plus the new prefs.json make 14 files.
    EXPECT_EQ(PersistentNames().size(), std::size(cases) + 1);
}

TEST_F(PrefsTest, HandWrittenFileLoads) {
    // Sections may come in any order, and the integer 2 is accepted in the float section, where it
    // reads as 2.0f.
    ASSERT_TRUE(files::WriteFileAtomic(
        file(), std::string_view(R"({"string": {"s": "x"}, "int": {"i": -3}, "float": {"f": 2}})")));
    EXPECT_TRUE(Prefs::Load());
    EXPECT_EQ(Prefs::GetString("s"), "x");
    EXPECT_EQ(Prefs::GetInt("i"), -3);
    EXPECT_EQ(Prefs::GetFloat("f"), 2.0f);
}

}  // namespace
}  // namespace engine
