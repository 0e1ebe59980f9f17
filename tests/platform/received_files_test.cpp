/*
 * Builds a small file tree under the test's root and checks which URIs yield a private copy, how
 * copies are made and removed, and what the Java-like file helper hands out. An accepted URI gives
 * the path of a new file in cache/received, and a refused one gives an empty optional. The size
 * cap is a static setting, so a test sets it before the Receive calls that depend on it. Sources
 * stay where they are; removal is meant for the copies alone.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/data/files.h"
#include "platform/android/activity.h"
#include "platform/android/android_call_log.h"
#include "platform/android/received_files.h"
#include "support/engine_fixture.h"

namespace {
namespace fs = std::filesystem;
using namespace platform::android;

class ReceivedFilesTest : public testing_support::EngineTest {
protected:
    fs::path Shared() { return root() / "shared"; }
    // Creates the missing parent folders first, so a test can name a nested path directly. The
    // default text is what the URI test expects to read back from a copy.
    fs::path Write(const fs::path& path, std::string_view text = "picture") {
        fs::create_directories(path.parent_path());
        EXPECT_TRUE(engine::files::WriteFileAtomic(path, text));
        return path;
    }
};

// Every URI form, with what it must give: the copy's extension, or none. A file URI reaches only
// the shared storage and the camera's hand-over folder.
TEST_F(ReceivedFilesTest, UrisResolveToCopiesOnlyForRegularAllowedFilesInTheirPlace) {
    Write(Shared() / "DCIM/a b.JPG");
    Write(Shared() / "clip.mp4");
    Write(Shared() / "notes.txt");
    // At 2000 bytes this is over the cap of 1000 set below, while the other files hold 7 bytes.
    Write(Shared() / "big.png", std::string(2000, 'x'));
    Write(root() / "outside.png");
    Write(root() / "persistent/prefs.png");
    Write(root() / "cache/camera/shot.jpg");
    Write(root() / "sharedother/a.png");
    // The link's own name and place are acceptable, so a refusal has to come from its being a
    // link. The linked folder below does the same for a link in the middle of a path.
    fs::create_symlink(root() / "outside.png", Shared() / "link.png");
    fs::create_directories(root() / "elsewhere");
    Write(root() / "elsewhere/hidden.png");
    fs::create_directory_symlink(root() / "elsewhere", Shared() / "dir");
    fs::create_directories(Shared() / "folder.png");
    // Opening a pipe for reading normally blocks until a writer appears, so a Receive that opened
    // it that way would hang this test instead of failing it.
    ASSERT_EQ(::mkfifo((Shared() / "pipe.png").c_str(), 0600), 0);
    ReceivedFiles::SetMaxBytes(1000);

    const std::string file = "file://" + root().string();
    struct Case {
        std::string uri;
        const char* ext;  // nullptr: refused
    } cases[] = {
        {"content://media/DCIM/a%20b.JPG", ".jpg"},
        {"content://media/clip.mp4", ".mp4"},
        {file + "/shared/DCIM/a%20b.JPG", ".jpg"},
        {file + "/cache/camera/shot.jpg", ".jpg"},        // the phone camera's answer
        {file + "/outside.png", nullptr},                 // outside the shared storage
        {file + "/persistent/prefs.png", nullptr},        // the application's own data
        {file + "/shared/../persistent/prefs.png", nullptr},
        {file + "/shared/DCIM/%2E%2E/../outside.png", nullptr},
        {file + "/cache/received/../../outside.png", nullptr},
        {file + "/shared", nullptr},                      // the folder itself
        {file + "/sharedother/a.png", nullptr},           // a name that only begins like it
        {"file:///etc/hosts.png", nullptr},
        {"content://media/notes.txt", nullptr},           // extension not allowed
        {"content://media/big.png", nullptr},             // larger than the cap
        {"content://media/link.png", nullptr},            // a link
        {file + "/shared/link.png", nullptr},             // a link by file URI
        {"content://media/dir/hidden.png", nullptr},      // through a linked folder
        {"content://media/folder.png", nullptr},          // a folder
        {"content://media/pipe.png", nullptr},            // not a regular file
        {"content://media/../outside.png", nullptr},      // climbs out
        {"content://media/%2E%2E/outside.png", nullptr},  // climbs out once decoded
        {"content://media/DCIM/../../persistent/prefs.png", nullptr},
        {"content://media", nullptr},
        {"content:///clip.mp4", nullptr},                 // no authority
        {"content://media/missing.png", nullptr},
        {"file://relative/outside.png", nullptr},
        {(root() / "outside.png").string(), nullptr},     // a bare path
        {"http://example.org/a.png", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        auto copy = ReceivedFiles::Receive(c.uri);
        if (!c.ext) {
            EXPECT_FALSE(copy) << c.uri;
            continue;
        }
        ASSERT_TRUE(copy) << c.uri;
        const fs::path path(*copy);
        EXPECT_EQ(path.parent_path(), root() / "cache" / "received") << c.uri;
        // The extension is compared in lower case: "a b.JPG" must give a copy ending in ".jpg".
        EXPECT_EQ(path.extension(), c.ext) << c.uri;
        // The copy gets a 36-character name of its own, not the source's, so the sender's file
        // name does not reach the cache folder.
        EXPECT_EQ(path.stem().string().size(), 36u) << c.uri;
        EXPECT_EQ(engine::files::ReadTextFile(path), "picture") << c.uri;
    }
}

// A copy is made piece by piece, whole or not at all; only copies are removed, and the copies of
// earlier runs go at start-up.
TEST_F(ReceivedFilesTest, CopiesAreWholeOrNoneAndOnlyCopiesAreRemoved) {
    // 3 MiB and 17 bytes, so the last piece is a short one for any power-of-two piece size up to 1
    // MiB that is larger than 17.
    std::string big(3 * 1024 * 1024 + 17, '\0');
    // The pattern repeats every 251 bytes, which does not divide into power-of-two pieces, so
    // pieces swapped or written twice would change the content.
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 131 % 251);
    const fs::path source = Write(Shared() / "big.mp4", big);
    ReceivedFiles::SetMaxBytes(static_cast<int64_t>(big.size()));
    auto copy = ReceivedFiles::Receive("content://media/big.mp4");
    ASSERT_TRUE(copy);
    EXPECT_EQ(engine::files::ReadTextFile(*copy), big);
    EXPECT_EQ(ReceivedFiles::folder(), root() / "cache" / "received");

    // The cap is inclusive: a file of exactly that size was copied above, and one byte less
    // refuses it.
    ReceivedFiles::SetMaxBytes(static_cast<int64_t>(big.size()) - 1);
    EXPECT_FALSE(ReceivedFiles::Receive("content://media/big.mp4"));
    std::vector<fs::path> inFolder;
    for (const auto& entry : fs::directory_iterator(ReceivedFiles::folder())) inFolder.push_back(entry.path());
    EXPECT_EQ(inFolder, std::vector<fs::path>{fs::path(*copy)}) << "a refused file leaves no part behind";

    const fs::path outside = Write(root() / "outside.png");
    EXPECT_FALSE(ReceivedFiles::RemoveCopy(outside.string()));
    EXPECT_FALSE(ReceivedFiles::RemoveCopy((ReceivedFiles::folder() / ".." / "outside.png").string()));
    EXPECT_FALSE(ReceivedFiles::RemoveCopy(source.string()));
    EXPECT_TRUE(fs::exists(outside));
    EXPECT_TRUE(fs::exists(source));
    EXPECT_TRUE(ReceivedFiles::RemoveCopy(*copy));
    EXPECT_FALSE(fs::exists(*copy));
    // The copy is already gone, so a second removal reports false.
    EXPECT_FALSE(ReceivedFiles::RemoveCopy(*copy));

    // Copies and a part left by an earlier run.
    ReceivedFiles::SetMaxBytes(ReceivedFiles::kDefaultMaxBytes);
    auto left = ReceivedFiles::Receive("content://media/big.mp4");
    ASSERT_TRUE(left);
    // Stands in for a copy that was interrupted; the clean-up must take it along with the finished
    // copy and keep the folder itself.
    Write(ReceivedFiles::folder() / "0000.jpg.part");
    ReceivedFiles::RemoveEarlierCopies();
    EXPECT_TRUE(fs::exists(ReceivedFiles::folder()));
    EXPECT_TRUE(fs::is_empty(ReceivedFiles::folder()));
    EXPECT_TRUE(fs::exists(source));
}

// The authority here differs from the "media" used above, yet the path is still looked up in the
// shared storage. Failed look-ups are logged too, with the outcome as the last field of the call.
TEST_F(ReceivedFilesTest, ActivityHandsOutCopiesAndLogsTheirUse) {
    Write(Shared() / "shot.jpg");
    Activity& activity = Activity::Current();
    auto copy = FileUtils::getPath(activity, "content://com.example.files/shot.jpg");
    ASSERT_TRUE(copy);
    EXPECT_NE(*copy, (Shared() / "shot.jpg").string());
    EXPECT_EQ(FileUtils::getPath(activity, "content://com.example.files/none.jpg"), std::nullopt);
    auto calls = AndroidCallLog::callsTo("FileUtils", "getPath");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].fields.back().second, "found");
    EXPECT_EQ(calls[1].fields.back().second, "none");
}

}  // namespace
