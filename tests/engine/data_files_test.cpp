/*
 * Checks the file helpers: joining paths without leaving a root, recognising temporary names,
 * atomic writes, reads, and replacing or copying whole folders. The path and name tests work on
 * strings alone. The others use a fixture that gives each test its own folder and lists what is in
 * it, so that after a success or a failure they can check both the content and that no temporary
 * or staging entry stayed behind. Failing calls are also expected to fill in the error text.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/data/files.h"

namespace engine::files {
namespace {
namespace fs = std::filesystem;

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The counter separates tests within one process and the process id separates test runs
        // going on at once, so no two share a folder.
        static int counter = 0;
        dir_ = fs::temp_directory_path() /
               ("ostrel-files-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Directory order is unspecified, so the result can be compared directly only when at most one
    // entry is expected.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_))
            names.push_back(entry.path().filename().string());
        return names;
    }

    fs::path dir_;
};

TEST(JoinUnder, StaysInsideRootOrFails) {
    struct Case {
        const char* root;
        const char* relative;
        const char* expected;  // nullptr: refused
    };
    // What counts is where the path ends up once its dots are resolved: "a/../b" stays inside and
    // is accepted, "a/../../etc/passwd" climbs out and is refused. An absolute second part is
    // refused outright, and "..." or "..a" are ordinary names. "../data" fails under "/data"
    // although its text leads back to a folder of the same name.
    const Case cases[] = {
        {"/data", "a.txt", "/data/a.txt"},
        {"/data", "a/b/c.png", "/data/a/b/c.png"},
        {"/data", "a/./b", "/data/a/b"},
        {"/data", "a/../b", "/data/b"},
        {"/data", "a/..", "/data/"},
        {"/data", "", "/data/"},
        {"/data", ".", "/data/"},
        {"/data", "...", "/data/..."},
        {"/data", "..a/b", "/data/..a/b"},
        {"/data/", "x", "/data/x"},
        {"/data", "..", nullptr},
        {"/data", "../data", nullptr},
        {"/data", "../data2/x", nullptr},
        {"/data", "a/../../etc/passwd", nullptr},
        {"/data", "a/b/../../../x", nullptr},
        {"/data", "/etc/passwd", nullptr},
        {"/data", "//etc", nullptr},
        {"/data/sub", "../sub2", nullptr},
        {"models", "m/scene.gltf", "models/m/scene.gltf"},
        {"models", "../x", nullptr},
        {".", "x/y", "x/y"},
        {".", "../x", nullptr},
        {"../shared", "x", "../shared/x"},
        {"../shared", "../x", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.root) + " + " + c.relative);
        auto joined = JoinUnder(c.root, c.relative);
        if (c.expected) {
            ASSERT_TRUE(joined.has_value());
            EXPECT_EQ(joined->string(), c.expected);
            EXPECT_TRUE(IsUnder(c.root, *joined));
        } else {
            // The message reads the path only when the check fails, which is exactly when there is
            // one.
            EXPECT_FALSE(joined.has_value()) << joined->string();
        }
    }
}

TEST(JoinUnder, RefusesEmbeddedNul) {
    // The explicit length of 10 keeps the text after the NUL; without it the string would end at
    // "a", a harmless name that is accepted.
    EXPECT_FALSE(JoinUnder("/data", std::string("a\0/../../x", 10)).has_value());
}

TEST(IsUnder, ComparesWholeComponents) {
    EXPECT_TRUE(IsUnder("/data", "/data"));
    EXPECT_TRUE(IsUnder("/data", "/data/x/../y"));
    // "/data2" starts with the characters of "/data" but its first component is a different name.
    EXPECT_FALSE(IsUnder("/data", "/data2"));
    EXPECT_FALSE(IsUnder("/data/x", "/data"));
    EXPECT_FALSE(IsUnder("/data", "/data/x/../../etc"));
    // A relative path never counts as under an absolute root, nor the other way round.
    EXPECT_FALSE(IsUnder("/data", "data/x"));
    EXPECT_FALSE(IsUnder("data", "/data/x"));
}

TEST(IsLeftoverTemporary, KnowsTheWritersNamesAndSparesThisProcess) {
    const std::string me = std::to_string(::getpid());
    struct Case {
        std::string name;
        bool leftover;
    };
    // A leftover is a name, then ".tmp-" or ".part-", then two numbers joined by a dash, with
    // nothing after them. The first number is the writing process, so files carrying this
    // process's id may still be in use and are not leftovers.
    for (const auto& c : {Case{"prefs.json.tmp-1-0", true}, Case{"recording_5_0.mp4.part-77-3", true},
                          Case{".clip.mp4.tmp-12-9", true}, Case{"prefs.json.tmp-" + me + "-0", false},
                          Case{"clip.mp4.part-" + me + "-2", false}, Case{"clip.mp4", false},
                          Case{"a.tmp-x-1", false}, Case{"a.part-1", false}, Case{"a.part-1-", false},
                          Case{".part-1-2", false}, Case{"notes.tmp-1-2.txt", false}}) {
        EXPECT_EQ(IsLeftoverTemporary(fs::path("/data") / c.name), c.leftover) << c.name;
    }
    // IsTemporaryName looks at the form alone, so a file of this very process counts too.
    EXPECT_TRUE(IsTemporaryName("/data/clip.mp4.part-" + me + "-2"));
    EXPECT_TRUE(IsTemporaryName("/data/prefs.json.tmp-1-0"));
    EXPECT_FALSE(IsTemporaryName("/data/clip.mp4"));
}

TEST_F(FilesTest, AtomicWriteReplacesContentAndLeavesNoTemporary) {
    const fs::path file = dir_ / "doc.json";
    std::string error;
    ASSERT_TRUE(WriteFileAtomic(file, std::string_view("first version, rather long"), &error)) << error;
    // The second text is shorter than the first, so any part of the old content left behind would
    // show up in the read.
    ASSERT_TRUE(WriteFileAtomic(file, std::string_view("second"), &error)) << error;
    EXPECT_EQ(ReadTextFile(file), "second");
    EXPECT_EQ(Names(), std::vector<std::string>{"doc.json"});

    // Zero bytes in the middle and at the end show that binary content is not cut at a NUL.
    const std::vector<uint8_t> bytes = {0, 1, 2, 255, 0};
    ASSERT_TRUE(WriteFileAtomic(file, bytes, &error)) << error;
    EXPECT_EQ(ReadFile(file), bytes);
}

TEST_F(FilesTest, FailedWriteReportsAndCreatesNothing) {
    std::string error;
    // The parent folder does not exist, and the write must fail rather than create it.
    EXPECT_FALSE(WriteFileAtomic(dir_ / "missing" / "doc.json", std::string_view("x"), &error));
    EXPECT_NE(error.find("missing"), std::string::npos) << error;

    // A folder in the way: the rename fails, the temporary is cleaned up.
    fs::create_directory(dir_ / "taken");
    // Cleared so that the later check sees only the text of the second failure.
    error.clear();
    EXPECT_FALSE(WriteFileAtomic(dir_ / "taken", std::string_view("x"), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(Names(), std::vector<std::string>{"taken"});
    EXPECT_TRUE(fs::is_directory(dir_ / "taken"));
}

TEST_F(FilesTest, ReadReportsMissingFileAndFolder) {
    std::string error;
    EXPECT_FALSE(ReadFile(dir_ / "nope.bin", &error).has_value());
    EXPECT_NE(error.find("nope.bin"), std::string::npos) << error;
    error.clear();
    // Reading a folder as a file must fail with an error and not return empty text.
    EXPECT_FALSE(ReadTextFile(dir_, &error).has_value());
    EXPECT_FALSE(error.empty());

    ASSERT_TRUE(WriteFileAtomic(dir_ / "empty", std::string_view(), &error));
    // An empty file reads as an empty string, which is distinct from the missing value that marks
    // a failure.
    EXPECT_EQ(ReadTextFile(dir_ / "empty"), "");
}

// A folder built beside its target takes its place whole, over an old one or where none was.
TEST_F(FilesTest, AStagedFolderReplacesItsTargetWhole) {
    const fs::path target = dir_ / "work";
    std::string error;
    // The first pass finds no target and the second finds the folder made by the first. Each
    // writes a file named after its version, so anything carried over from the old folder can be
    // seen.
    for (const char* version : {"first", "second"}) {
        SCOPED_TRACE(version);
        auto staging = MakeStagingFolder(target, &error);
        ASSERT_TRUE(staging) << error;
        EXPECT_EQ(staging->parent_path(), dir_);
        ASSERT_TRUE(WriteFileAtomic(*staging / version, std::string_view(version), &error)) << error;
        ASSERT_TRUE(ReplaceFolder(*staging, target, &error)) << error;
        EXPECT_EQ(Names(), std::vector<std::string>{"work"}) << "the staging and the old folder are gone";
        EXPECT_EQ(ReadTextFile(target / version), version);
    }
    EXPECT_FALSE(fs::exists(target / "first")) << "nothing of the old folder is kept";

    // A target that cannot be replaced stays as it was.
    const fs::path file = dir_ / "file";
    ASSERT_TRUE(WriteFileAtomic(file, std::string_view("x"), &error));
    // The target's parent is a regular file, so there is nowhere to create the staging folder.
    auto staging = MakeStagingFolder(file / "sub", &error);
    EXPECT_FALSE(staging) << "no folder inside a file";
    EXPECT_FALSE(error.empty());
}

// A folder is copied whole, files and subfolders at any depth, and appears only once complete;
// a link anywhere in it, a target that already holds something, or a missing source copies nothing.
TEST_F(FilesTest, CopyFolderCopiesEverythingOrNothing) {
    const fs::path source = dir_ / "CurrentFace";
    std::string error;
    fs::create_directories(source / "object" / "textures");
    // An empty folder has no file that would bring it along, so it shows that folders are copied
    // in their own right.
    fs::create_directories(source / "empty");
    ASSERT_TRUE(WriteFileAtomic(source / "hair.json", std::string_view("{}"), &error));
    ASSERT_TRUE(WriteFileAtomic(source / "object" / "head.vlhcfg", std::string_view("cfg"), &error));
    ASSERT_TRUE(WriteFileAtomic(source / "object" / "textures" / "skin.png", std::string_view("png"), &error));

    const fs::path copy = dir_ / "Heads" / "42";
    fs::create_directories(copy);  // an empty target folder is filled
    ASSERT_TRUE(CopyFolder(source, copy, &error)) << error;
    EXPECT_EQ(ReadTextFile(copy / "hair.json"), "{}");
    EXPECT_EQ(ReadTextFile(copy / "object" / "head.vlhcfg"), "cfg");
    EXPECT_EQ(ReadTextFile(copy / "object" / "textures" / "skin.png"), "png");
    EXPECT_TRUE(fs::is_directory(copy / "empty"));
    std::vector<std::string> heads;
    // The parent of the copy is listed because that is where a staging folder would show.
    for (const auto& e : fs::directory_iterator(dir_ / "Heads")) heads.push_back(e.path().filename().string());
    EXPECT_EQ(heads, std::vector<std::string>{"42"}) << "no staging folder left";

    error.clear();
    EXPECT_FALSE(CopyFolder(source, copy, &error)) << "nothing is overwritten";
    EXPECT_NE(error.find("already holds"), std::string::npos) << error;

    // The link lies two folders down, so refusing it needs a look through the whole tree, and the
    // target must not exist afterwards even in part.
    fs::create_symlink("/etc/passwd", source / "object" / "textures" / "link.png");
    const fs::path other = dir_ / "Heads" / "43";
    error.clear();
    EXPECT_FALSE(CopyFolder(source, other, &error));
    EXPECT_NE(error.find("link"), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(other));

    error.clear();
    EXPECT_FALSE(CopyFolder(dir_ / "missing", other, &error));
    EXPECT_FALSE(error.empty());
    fs::create_directory_symlink(source, dir_ / "linked");
    EXPECT_FALSE(CopyFolder(dir_ / "linked", other, &error)) << "a linked source is refused too";
    heads.clear();
    for (const auto& e : fs::directory_iterator(dir_ / "Heads")) heads.push_back(e.path().filename().string());
    // After the failed copies neither "43" nor a staging folder remains beside the first copy.
    EXPECT_EQ(heads, std::vector<std::string>{"42"});
}

}  // namespace
}  // namespace engine::files
