/*
 * Tests packing folders into zip files and unpacking them, either replacing the destination as a
 * whole (Extract) or laying the entries over what is there (ExtractMerge). A test works in its own
 * temporary folder and makes archives with PackFolder or, where it needs particular names,
 * attributes or sizes, writes them directly through libzip. Folder trees are read into maps before
 * and after a call, so a refused archive can be shown to have changed nothing. Plain folder
 * listings reveal staging leftovers.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

#include <functional>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/archive/zip_archive.h"
#include "engine/data/files.h"
#include "support/engine_fixture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Every file and folder under root, relative, with file contents ("<dir>" for folders).
std::map<std::string, std::string> Tree(const fs::path& root) {
    // Keys are relative paths with forward slashes, so trees under different roots compare equal
    // when their names and contents match. The map also removes the influence of the iteration
    // order, which is unspecified.
    std::map<std::string, std::string> tree;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        std::string name = e.path().lexically_relative(root).generic_string();
        tree[name] = e.is_directory() ? "<dir>" : files::ReadTextFile(e.path()).value_or("<unreadable>");
    }
    return tree;
}

std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    // Directory iteration has no fixed order, so the names are sorted to be compared with a
    // literal list.
    std::sort(names.begin(), names.end());
    return names;
}

void Write(const fs::path& path, std::string_view text) {
    fs::create_directories(path.parent_path());
    // A failed ASSERT returns from this helper alone; the calling test is marked as failed but
    // runs on.
    ASSERT_TRUE(files::WriteFileAtomic(path, text));
}

struct RawEntry {
    std::string name;
    std::string data;
    bool symlink = false;
    bool store = false;  // no compression, so the bytes can be found in the file
};

// An archive written entry by entry, whatever the names and attributes: the hostile ones too.
void WriteRawZip(const fs::path& path, const std::vector<RawEntry>& entries) {
    int code = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(z, nullptr) << code;
    for (const auto& e : entries) {
        // The final 0 tells libzip not to free the buffer. It does not copy it either and reads it
        // at zip_close, so the entries must stay alive and unchanged until then.
        zip_source_t* src = zip_source_buffer(z, e.data.data(), e.data.size(), 0);
        zip_int64_t index = zip_file_add(z, e.name.c_str(), src, ZIP_FL_ENC_RAW);
        ASSERT_GE(index, 0) << e.name << ": " << zip_strerror(z);
        // The upper 16 bits of the external attributes hold the Unix mode. With S_IFLNK there the
        // entry is a symbolic link, and its data is the link's target.
        if (e.symlink) zip_file_set_external_attributes(z, index, 0, ZIP_OPSYS_UNIX, (S_IFLNK | 0777u) << 16);
        if (e.store) zip_set_file_compression(z, index, ZIP_CM_STORE, 0);
    }
    // zip_close is the step that writes the archive, so its result has to be checked before the
    // file is used.
    ASSERT_EQ(zip_close(z), 0) << zip_strerror(z);
}

class ArchiveTest : public ::testing::Test {
protected:
    ~ArchiveTest() override {
        std::error_code ec;
        // The error_code overload reports a failed removal instead of throwing, which a destructor
        // must not do.
        fs::remove_all(root_, ec);
    }
    fs::path root_ = testing_support::MakeTempFolder("archive");
};

TEST_F(ArchiveTest, PackAndExtractRoundTrip) {
    const fs::path source = root_ / "source";
    Write(source / "top.txt", "top");
    Write(source / "empty.bin", "");
    Write(source / "sub" / "deeper" / "na\xc3\xafve.txt", "unicode name");
    // The length is given because the data starts with a zero byte, at which a plain C string
    // would end. The CR LF pair would show up a text-mode conversion.
    Write(source / "sub" / "blob.bin", std::string("\0\x01\xff\r\n", 5));
    // An empty folder survives the round trip only if the archive holds an entry for the folder
    // itself.
    fs::create_directories(source / "hollow");

    const fs::path zip = root_ / "out.zip";
    ZipResult packed = ZipArchive::PackFolder(source, zip);
    ASSERT_TRUE(packed) << packed.error;
    // Four files and three folders (hollow, sub, sub/deeper) make seven entries; the packed folder
    // itself is not one of them. The empty file counts as an entry but adds no bytes.
    EXPECT_EQ(packed.entries, 7u);
    EXPECT_EQ(packed.bytes, 3u + 12u + 5u);
    EXPECT_EQ(Names(root_), (std::vector<std::string>{"out.zip", "source"})) << "no temporary left behind";

    ZipListing listing = ZipArchive::ListEntries(zip);
    ASSERT_TRUE(listing) << listing.error;
    std::vector<std::string> names;
    for (const auto& e : listing.entries) names.push_back(e.name);
    // Entries are expected in name order, with a slash at the end of folder names. The index
    // checks that follow rely on this: 1 is "hollow/" and 3 is "sub/blob.bin".
    EXPECT_EQ(names, (std::vector<std::string>{"empty.bin", "hollow/", "sub/", "sub/blob.bin", "sub/deeper/",
                                               "sub/deeper/na\xc3\xafve.txt", "top.txt"}));
    EXPECT_TRUE(listing.entries[1].isDirectory);
    EXPECT_EQ(listing.entries[3].size, 5u);

    // Into a fresh folder, then over an existing one, which is replaced as a whole.
    const fs::path dest = root_ / "out" / "dest";
    for (bool existing : {false, true}) {
        SCOPED_TRACE(existing ? "replacing" : "fresh");
        // The second pass finds the first pass's result plus a file that the archive lacks. That
        // file has to be gone afterwards for the trees to match.
        if (existing) Write(dest / "stale.txt", "stale");
        ZipResult extracted = ZipArchive::Extract(zip, dest);
        ASSERT_TRUE(extracted) << extracted.error;
        EXPECT_EQ(extracted.bytes, 20u);
        EXPECT_EQ(Tree(dest), Tree(source));
        EXPECT_EQ(Names(root_ / "out"), (std::vector<std::string>{"dest"}))
            << "no staging folder left behind";
    }
}

TEST_F(ArchiveTest, AnEmptyFolderPacksToAnEmptyArchive) {
    fs::create_directories(root_ / "empty");
    ASSERT_TRUE(ZipArchive::PackFolder(root_ / "empty", root_ / "empty.zip"));
    // An archive without entries is still a valid one: extracting it must create the destination
    // as an empty folder and not report an error.
    ZipResult r = ZipArchive::Extract(root_ / "empty.zip", root_ / "dest");
    ASSERT_TRUE(r) << r.error;
    EXPECT_TRUE(fs::is_directory(root_ / "dest"));
    EXPECT_TRUE(Names(root_ / "dest").empty());
}

TEST_F(ArchiveTest, PackingRefusesLinksAndMissingFolders) {
    Write(root_ / "source" / "real.txt", "x");
    // The link's target lies inside the folder being packed, and the link is refused all the same.
    fs::create_symlink(root_ / "source" / "real.txt", root_ / "source" / "link.txt");
    ZipResult r = ZipArchive::PackFolder(root_ / "source", root_ / "out.zip");
    EXPECT_FALSE(r);
    EXPECT_NE(r.error.find("'link.txt' is a symbolic link"), std::string::npos) << r.error;
    EXPECT_FALSE(ZipArchive::PackFolder(root_ / "absent", root_ / "out.zip"));
    // Neither failed call may leave an out.zip or a temporary file behind.
    EXPECT_EQ(Names(root_), (std::vector<std::string>{"source"}));
}

TEST_F(ArchiveTest, HostileArchivesAreRefusedAndTheDestinationIsUntouched) {
    const fs::path archives = root_ / "archives";
    fs::create_directories(archives);

    // A good archive, cut short, and with a flipped byte in the second entry's stored data.
    const std::string good = (archives / "good.zip").string();
    WriteRawZip(good, {{"a.txt", std::string(4000, 'a'), false, true},
                       {"b.txt", std::string(4000, 'b'), false, true}});
    std::string bytes = *files::ReadTextFile(good);
    // A zip keeps its central directory at the end of the file, so cutting off the second half
    // removes it and the archive cannot be opened.
    ASSERT_TRUE(files::WriteFileAtomic(archives / "truncated.zip",
                                       std::string_view(bytes).substr(0, bytes.size() / 2)));
    std::string corrupt = bytes;
    // The entries are stored uncompressed, so the run of b's can be found in the file; the name
    // "b.txt" has a single b and does not match. Changing one data byte leaves the headers intact
    // but breaks the entry's checksum, so the fault appears on reading the data and not on
    // opening.
    corrupt[corrupt.find("bbbb") + 100] = 'X';
    ASSERT_TRUE(files::WriteFileAtomic(archives / "corrupt.zip", std::string_view(corrupt)));
    ASSERT_TRUE(files::WriteFileAtomic(archives / "text.zip", std::string_view("not an archive")));
    // A bomb that lies: 100 KB of zeros declared as 10 bytes in both its headers.
    const std::string bomb = (archives / "lying.zip").string();
    WriteRawZip(bomb, {{"zeros.bin", std::string(100'000, '\0')}});
    std::string lying = *files::ReadTextFile(bomb);
    // Overwrites the four size bytes at an offset from the first match of a header signature with
    // 10, in little-endian order. The archive has one entry, so the first match is the header
    // wanted.
    auto patchSize = [&](std::string_view signature, size_t offset) {
        size_t at = lying.find(signature);
        ASSERT_NE(at, std::string::npos);
        const char declared[4] = {10, 0, 0, 0};
        lying.replace(at + offset, 4, declared, 4);
    };
    patchSize(std::string_view("PK\x03\x04", 4), 22);  // local header: uncompressed size
    patchSize(std::string_view("PK\x01\x02", 4), 24);  // central directory: uncompressed size
    ASSERT_TRUE(files::WriteFileAtomic(bomb, std::string_view(lying)));

    struct Case {
        std::string label;
        std::vector<RawEntry> entries;  // empty: the archive file is already there
        std::string error;              // part of the message
        ZipLimits limits = {};
    };
    std::vector<RawEntry> six, big;
    for (int i = 0; i < 6; ++i) six.push_back({"f" + std::to_string(i), "x"});
    // Each file is under the 1000-byte limit, but together they hold 1200, so it is the total that
    // must be refused.
    big = {{"one", std::string(600, '1')}, {"two", std::string(600, '2')}};
    // In the "absolute" and "symlink" cases a harmless entry comes first, and it must not reach
    // the destination either. "a/b/../../../evil.txt" goes down two levels and up three, ending
    // one above the destination. The "lying size" entry passes the 1000-byte limit on its declared
    // 10 bytes, so it can be caught only by counting what really comes out.
    std::vector<Case> cases = {
        {"absolute", {{"ok.txt", "fine"}, {"/tmp/evil.txt", "x"}}, "has an absolute name"},
        {"dot-dot", {{"../evil.txt", "x"}}, "climbs out with '..'"},
        {"nested dot-dot", {{"a/b/../../../evil.txt", "x"}}, "climbs out with '..'"},
        {"backslash", {{"a\\..\\evil.txt", "x"}}, "has a backslash"},
        {"symlink", {{"ok.txt", "fine"}, {"link", "/etc/passwd", true}}, "is a symbolic link"},
        {"too many entries", six, "6 entries, more than the limit of 5", {5, 1 << 20}},
        {"too big", big, "more than the limit of 1000 bytes", {100, 1000}},
        {"compressed too far", {{"zeros.bin", std::string(1'000'000, '\0')}}, "more than 200 times its size"},
        {"truncated", {}, "cannot open archive"},
        {"corrupt data", {}, "cannot read entry 'b.txt'"},
        {"not a zip", {}, "cannot open archive"},
        {"lying size", {}, "'zeros.bin' unpacks to more than its declared size", {100, 1000}},
    };

    for (auto& c : cases) {
        SCOPED_TRACE(c.label);
        fs::path zip = archives / (c.label + ".zip");
        if (c.label == "truncated") zip = archives / "truncated.zip";
        if (c.label == "corrupt data") zip = archives / "corrupt.zip";
        if (c.label == "not a zip") zip = archives / "text.zip";
        if (c.label == "lying size") zip = archives / "lying.zip";
        // The last four cases have no entries because their archives were prepared above; writing
        // here would replace those files.
        if (!c.entries.empty()) WriteRawZip(zip, c.entries);

        const fs::path out = root_ / ("out-" + c.label);
        // Each case gets its own parent folder, so leftovers of one cannot hide in or disturb the
        // listing of another.
        Write(out / "dest" / "keep.txt", "original");
        const auto before = Tree(out / "dest");
        ZipResult r = ZipArchive::Extract(zip, out / "dest", c.limits);
        EXPECT_FALSE(r);
        EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
        EXPECT_EQ(Tree(out / "dest"), before);
        // A destination that did not exist still does not.
        ZipResult fresh = ZipArchive::Extract(zip, out / "fresh", c.limits);
        EXPECT_FALSE(fresh);
        // The parent must hold "dest" and nothing else: no "fresh" folder from the failed call,
        // and no evil.txt from a name that climbed one level out.
        EXPECT_EQ(Names(out), (std::vector<std::string>{"dest"})) << "no staging folder left behind";
    }
    EXPECT_FALSE(fs::exists(root_ / "evil.txt"));
    EXPECT_FALSE(fs::exists("/tmp/evil.txt"));
}

TEST_F(ArchiveTest, ExtractWillNotReplaceAFile) {
    WriteRawZip(root_ / "a.zip", {{"a.txt", "a"}});
    // Extract replaces an existing folder, but a plain file of that name is an error and keeps its
    // content.
    Write(root_ / "dest", "a file, not a folder");
    ZipResult r = ZipArchive::Extract(root_ / "a.zip", root_ / "dest");
    EXPECT_FALSE(r);
    EXPECT_NE(r.error.find("exists and is not a folder"), std::string::npos) << r.error;
    EXPECT_EQ(files::ReadTextFile(root_ / "dest").value_or(""), "a file, not a folder");
}

}  // namespace

namespace {

class ArchiveMergeTest : public ArchiveTest {};

TEST_F(ArchiveMergeTest, MergeOverwritesFilesAndKeepsTheRest) {
    const fs::path dest = root_ / "Avatars";
    Write(dest / "Heads" / "7" / "object" / "head.vlhcfg", "stored head");
    Write(dest / "Bodies" / "901" / "BodyData.json", "old body");
    const fs::path zip = root_ / "pack.zip";
    // The archive lists files without entries for their folders, so Bodies/902 has to be created
    // from the file's path alone. Bodies/901 already exists and its file is overwritten, while
    // Heads is not in the archive and must survive.
    WriteRawZip(zip, {{"Bodies/901/BodyData.json", "new body"}, {"Bodies/902/BodyData.json", "second"},
                      {"readme.txt", "top"}});
    ZipResult result = ZipArchive::ExtractMerge(zip, dest);
    ASSERT_TRUE(result) << result.error;
    EXPECT_EQ(Tree(dest), (std::map<std::string, std::string>{
                              {"Bodies", "<dir>"},
                              {"Bodies/901", "<dir>"},
                              {"Bodies/901/BodyData.json", "new body"},
                              {"Bodies/902", "<dir>"},
                              {"Bodies/902/BodyData.json", "second"},
                              {"Heads", "<dir>"},
                              {"Heads/7", "<dir>"},
                              {"Heads/7/object", "<dir>"},
                              {"Heads/7/object/head.vlhcfg", "stored head"},
                              {"readme.txt", "top"},
                          }));
    EXPECT_EQ(Names(root_), (std::vector<std::string>{"Avatars", "pack.zip"})) << "staging left behind";

    // Into a missing folder it is a plain unpack.
    ASSERT_TRUE(ZipArchive::ExtractMerge(zip, root_ / "Fresh"));
    // Three folders (Bodies, Bodies/901, Bodies/902) and three files make six.
    EXPECT_EQ(Tree(root_ / "Fresh").size(), 6u);
}

TEST_F(ArchiveMergeTest, RefusalsLeaveTheDestinationAsItWas) {
    // Some of the destinations below contain links that lead here. If a merge wrote through one,
    // the victim's text would change.
    const fs::path outside = root_ / "outside";
    Write(outside / "victim.txt", "outside");
    struct Case {
        std::string label;
        std::vector<RawEntry> entries;
        bool oneTop;
        // Sets up the obstacle inside the destination before the merge; null for cases where the
        // archive alone is the reason for the refusal.
        std::function<void(const fs::path&)> prepare;
        std::string errorHas;
    } cases[] = {
        {"a link on a file's path", {{"a/victim.txt", "x"}}, false,
         [&](const fs::path& d) { fs::create_directory_symlink(outside, d / "a"); }, "is a link"},
        {"a link as the file", {{"victim.txt", "x"}}, false,
         [&](const fs::path& d) { fs::create_symlink(outside / "victim.txt", d / "victim.txt"); }, "is a link"},
        {"a folder where a file goes", {{"x/y", "x"}}, false,
         [&](const fs::path& d) { fs::create_directories(d / "x" / "y"); }, "is a folder"},
        {"a file where a folder goes", {{"x/y", "x"}}, false,
         [&](const fs::path& d) { Write(d / "x", "file"); }, "is a file"},
        {"two top folders", {{"a/1.png", "1"}, {"b/2.png", "2"}}, true, nullptr, "more than one top folder"},
        {"a top-level file", {{"a/1.png", "1"}, {"2.png", "2"}}, true, nullptr, "not inside a top folder"},
        {"climbing out", {{"a/../../victim.txt", "x"}}, false, nullptr, ".."},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const fs::path dest = root_ / ("dest" + std::to_string(index));
        // The index is raised here, after the destination's name has used it, so dest0 goes with
        // case0.zip and so on.
        const fs::path zip = root_ / ("case" + std::to_string(index++) + ".zip");
        Write(dest / "kept.txt", "kept");
        // Obstacles are put in place before the tree is recorded, so they count as part of what
        // must stay unchanged.
        if (c.prepare) c.prepare(dest);
        WriteRawZip(zip, c.entries);
        const auto before = Tree(dest);
        ZipResult result = ZipArchive::ExtractMerge(zip, dest, {}, c.oneTop);
        EXPECT_FALSE(result);
        EXPECT_NE(result.error.find(c.errorHas), std::string::npos) << result.error;
        EXPECT_EQ(Tree(dest), before);
        // Tree does not descend into a linked folder, so the file behind the link has to be read
        // separately.
        EXPECT_EQ(files::ReadTextFile(outside / "victim.txt").value_or(""), "outside");
    }
    // A destination that is itself a link.
    fs::create_directory_symlink(outside, root_ / "linked");
    WriteRawZip(root_ / "plain.zip", {{"victim.txt", "x"}});
    EXPECT_FALSE(ZipArchive::ExtractMerge(root_ / "plain.zip", root_ / "linked"));
    EXPECT_EQ(files::ReadTextFile(outside / "victim.txt").value_or(""), "outside");
    // Staging folders are looked for beside the destinations, after successful set-up and refused
    // merges alike.
    for (const auto& e : fs::directory_iterator(root_))
        EXPECT_EQ(e.path().filename().string().find(".staging-"), std::string::npos) << e.path();
}

TEST_F(ArchiveMergeTest, OneTopFolderUnpacksUnderIt) {
    // The first entry is the folder itself. It counts as the top folder, not as a file lying
    // outside one.
    WriteRawZip(root_ / "set.zip", {{"Aiko Blue/", ""}, {"Aiko Blue/Basecolor.png", "b"}, {"Aiko Blue/spec.png", "s"}});
    Write(root_ / "PresetTextures" / "other" / "basecolor.png", "other");
    // The last argument demands a single top folder. The merge keeps that folder's name, so its
    // files land beside "other" and the existing texture is not touched.
    ASSERT_TRUE(ZipArchive::ExtractMerge(root_ / "set.zip", root_ / "PresetTextures", {}, true));
    EXPECT_EQ(Names(root_ / "PresetTextures"), (std::vector<std::string>{"Aiko Blue", "other"}));
    EXPECT_EQ(Names(root_ / "PresetTextures" / "Aiko Blue"), (std::vector<std::string>{"Basecolor.png", "spec.png"}));
}

}  // namespace
