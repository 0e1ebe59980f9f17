// The recently-used store: seeding on a fresh install, loading from stored lists, folder scans and
// defaults, recording uses, and what is stored in Prefs.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/data/files.h"
#include "engine/data/prefs.h"
#include "facetracking/catalogue/mask_data.h"
#include "library/initial_sticker_loader.h"
#include "backend/store/last_use.h"
#include "library/object_controller.h"
#include "library/stored_content_list.h"
#include "hub/complex_recording_controller.h"
#include "support/engine_fixture.h"

namespace {
namespace fs = std::filesystem;
using engine::GameObject;
using engine::Prefs;
using Kind = RecordingContentType;
using ::testing::ElementsAre;

std::vector<std::string> Ids(const RecordingContentList& list) {
    std::vector<std::string> ids;
    for (const auto& r : list) ids.push_back(r->id);
    return ids;
}

// Fills in nothing but the id, so a kind, time or texture found on a listed record later was put
// there by the store.
RecordingContent Content(const std::string& id) {
    RecordingContent c;
    c.id = id;
    return c;
}

// Runs the store on catalogues of known content, and can end the engine and start a new one to see
// what survives in Prefs and in folders.
class RecentlyUsedTest : public testing_support::EngineTest {
protected:
    void SetUp() override { Catalogues(); }

    // Clears both catalogues before filling them, because it runs again after each Restart and the
    // entries would otherwise double.
    void Catalogues() {
        auto& masks = FaceMasksData::Instance().masks;
        masks.clear();
        for (int64_t id : {1001, 1002, 1003}) {
            MaskData m;
            m.id = id;
            m.UniqueName = "m" + std::to_string(id);
            // The skipped mask sits in the middle, so that the time seeded for 1003 shows whether
            // skipped entries count as positions.
            m.Skip = id == 1002;
            masks.push_back(m);
        }
        auto& filters = CameraFiltersData::Instance().filters;
        filters.clear();
        for (const char* name : {"Warm", "Cold"}) {
            FiltersData f;
            f.UniqueName = name;
            f.PreviewName = std::string(name) + " look";
            filters.push_back(f);
        }
    }

    // The camera scene's store and loader with a few defaults; their start runs on the next frame.
    ObjectController& StartScene(bool withLoader = true) {
        // The events are created before the store and the loader, so that they exist when those
        // start.
        ComplexRecordingController::ModelSelectedForSpawn.Create();
        ComplexRecordingController::MaskSelectedForSpawn.Create();
        auto& go = GameObject::Create("ObjectController");
        auto& store = go.AddComponent<ObjectController>();
        // Added before the first frame, so updates raised during the start would be recorded as
        // well.
        store.listUpdated.Add([this](Kind kind, bool isNew) { updates.emplace_back(kind, isNew); });
        if (withLoader) {
            auto& loader = go.AddComponent<InitialStickerLoader>();
            for (int64_t id : {11, 12, 13}) loader.stickerIds.emplace_back().id = id;
            // Listed against their numeric order, so that the order given here can be told from
            // the order of the folders.
            loader.defaultBodiesIDs = {22, 21};
            loader.defaultHeadsIDs = {31, 32};
            loader.defaultAnimationsIDs = {41};
            loader.oController = &store;
        }
        // One frame runs the start of both components; with the loader present, the lists are
        // filled when this returns.
        Frames(1);
        return store;
    }

    // Prefs written, the engine gone, and a new one as on the next start.
    void Restart() {
        // Must come first, as the next start sees only what was saved. A failed ASSERT here leaves
        // only this helper, and the calling test goes on.
        ASSERT_TRUE(Prefs::Save());
        // The old engine goes before the new one is made. References returned by an earlier
        // StartScene are not valid after this, so callers have to start a new scene.
        engine_.reset();
        engine_ = std::make_unique<engine::Engine>();
        Prefs::ResetForRestart();
        Catalogues();
        updates.clear();
    }

    // Makes empty folders; for the scan, the name of a folder is the item's id.
    void Folders(const std::string& under, const std::vector<std::string>& names) {
        for (const auto& n : names) fs::create_directories(persistent() / under / n);
    }

    std::vector<std::pair<Kind, bool>> updates;
};

TEST_F(RecentlyUsedTest, AFreshInstallListsTheSeededDefaults) {
    auto& store = StartScene();
    for (const char* folder : {"3DObjects/11", "3DObjects/13", "Avatars/Bodies/21", "Avatars/Heads/32",
                               "Avatars/Animations/41", "LocalMasks/1001", "LocalMasks/1003"})
        EXPECT_TRUE(fs::is_directory(persistent() / folder)) << folder;
    EXPECT_FALSE(fs::exists(persistent() / "LocalMasks/1002"));  // marked Skip
    // Models are seeded with 100 plus their position: 11, 12 and 13 get 100, 101 and 102. The last
    // default therefore counts as the newest and is listed first.
    EXPECT_EQ(Prefs::GetString("11"), "100");
    EXPECT_EQ(Prefs::GetString("13"), "102");
    // Masks count down from 1000 instead, so the catalogue's order is kept when the newest goes
    // first: 1001 at position 0 gets 1000, and 1003 at position 2 gets 998.
    EXPECT_EQ(Prefs::GetString("1001"), "1000");
    EXPECT_EQ(Prefs::GetString("1003"), "998");  // positions count skipped masks too

    EXPECT_THAT(Ids(store.LastUsedMasks), ElementsAre("1001", "1003"));
    EXPECT_TRUE(store.LastUsedMasks[0]->isDefault);
    EXPECT_THAT(Ids(store.LastUsedModels), ElementsAre("13", "12", "11"));
    EXPECT_THAT(Ids(store.LastUsedAvatarHeads), ElementsAre("32", "31"));
    EXPECT_THAT(Ids(store.LastUsedAvatarBodies), ElementsAre("21", "22"));  // listing order, unsorted
    EXPECT_THAT(Ids(store.LastUsedAvatarAnimations), ElementsAre("41"));
    EXPECT_DOUBLE_EQ(store.LastUsedModels[0]->lastUseTimestamp, 102);
    // No stored list: the filters are the catalogue, with captions.
    EXPECT_THAT(Ids(store.LastUsedFilters), ElementsAre("Warm", "Cold"));
    EXPECT_EQ(store.LastUsedFilters[1]->additionalText, "Cold look");
    // Seeding writes a key for each item but no whole lists, so these are still absent until
    // something is used.
    for (const char* key : {"LastUsedMasks", "LastUsedObject", "LastUsedAvatarHeads"}) EXPECT_FALSE(Prefs::HasKey(key));

    // A second start keeps the keys the user's uses wrote.
    Prefs::SetString("11", "5");
    Restart();
    StartScene();
    // Seeding a second time would have put 100 back.
    EXPECT_EQ(Prefs::GetString("11"), "5");
}

// With no stored list and no last-use keys, the store falls back to the first sub-folders. The
// name that is not a number uses up one place without giving a record, so 14 records mean 15
// folders looked at, and 18 mean 19.
TEST_F(RecentlyUsedTest, DefaultsTakeTheFirstListedSubFoldersOnly) {
    struct Case {
        Kind kind;
        const char* folder;
        size_t records;
    };
    // 40 numeric folders and one other name listed first, which counts towards the limit.
    for (const Case& c : {Case{Kind::Object, "3DObjects", 14}, Case{Kind::AvatarBody, "Avatars/Bodies", 18},
                          Case{Kind::AvatarHead, "Avatars/Heads", 14}, Case{Kind::Mask, "LocalMasks", 14}}) {
        std::vector<std::string> names{"0x1"};
        // All names have three digits, so that the order by name is also the order by number.
        for (int i = 100; i < 140; ++i) names.push_back(std::to_string(i));
        Folders(c.folder, names);
    }
    // Without the loader nothing is seeded, and the test has to call Initialize itself to fill the
    // lists.
    auto& store = StartScene(false);
    store.Initialize();
    for (const Case& c : {Case{Kind::Object, "3DObjects", 14}, Case{Kind::AvatarBody, "Avatars/Bodies", 18},
                          Case{Kind::AvatarHead, "Avatars/Heads", 14}, Case{Kind::Mask, "LocalMasks", 14}}) {
        const auto& list = *store.ListFor(c.kind);
        ASSERT_EQ(list.size(), c.records) << c.folder;
        EXPECT_EQ(list.front()->id, "100");
        // The records run on without a gap: 14 of them end at 113, and 18 end at 117.
        EXPECT_EQ(list.back()->id, std::to_string(100 + c.records - 1));
        EXPECT_TRUE(list.front()->previewTexture) << "a blank texture the store fills";
    }
}

TEST_F(RecentlyUsedTest, UsesAreRecordedStoredAndKeptOverARestart) {
    // Sets the clock to a known time, so that the stored times can be compared exactly.
    LastUseClock::Set(5000);
    auto& store = StartScene();
    ASSERT_THAT(Ids(store.LastUsedMasks), ElementsAre("1001", "1003"));

    // A mask already listed: its time changes, not its place.
    ComplexRecordingController::MaskSelectedForSpawn->Raise(Content("1003"));
    EXPECT_THAT(Ids(store.LastUsedMasks), ElementsAre("1001", "1003"));
    EXPECT_DOUBLE_EQ(store.LastUsedMasks[1]->lastUseTimestamp, 5000);
    // Ids are written as numbers and times as text. The whole list is written after a use, so 1001
    // appears too, with its seeded time.
    EXPECT_EQ(Prefs::GetString("LastUsedMasks"),
              R"({"items":[{"id":1001,"lastUseTime":"1000"},{"id":1003,"lastUseTime":"5000"}]})");

    // A new model goes first; an upload's record holds only its id.
    LastUseClock::Set(6000.25);
    // This id is 2^53 + 1, which a double cannot hold; had it passed through one anywhere, it
    // would come back as 9007199254740992.
    ComplexRecordingController::ModelSelectedForSpawn->Raise(Content("9007199254740993"));
    ObjectController::ForceAddHead(Content("77"));
    EXPECT_THAT(Ids(store.LastUsedModels), ElementsAre("9007199254740993", "13", "12", "11"));
    EXPECT_EQ(store.LastUsedModels[0]->contentType, Kind::Object);
    EXPECT_TRUE(store.LastUsedModels[0]->previewTexture);
    EXPECT_EQ(store.LastUsedAvatarHeads[0]->contentType, Kind::AvatarHead);
    // The flag is true for an item that was not listed before. Exactly three updates also means
    // that the start raised none.
    EXPECT_THAT(updates, ElementsAre(std::pair{Kind::Mask, false}, std::pair{Kind::Object, true},
                                     std::pair{Kind::AvatarHead, true}));

    Restart();
    auto& again = StartScene();
    EXPECT_THAT(Ids(again.LastUsedModels), ElementsAre("9007199254740993", "13", "12", "11"));
    EXPECT_DOUBLE_EQ(again.LastUsedModels[0]->lastUseTimestamp, 6000.25);
    // The order changes only now: a use leaves the mask in its place while the app runs, but
    // loading sorts by time, and 5000 comes before 1000.
    EXPECT_THAT(Ids(again.LastUsedMasks), ElementsAre("1003", "1001"));  // by stored time
    EXPECT_THAT(Ids(again.LastUsedAvatarHeads), ElementsAre("77", "32", "31"));
    EXPECT_FALSE(again.LastUsedMasks[0]->isDefault);  // records from a stored list are plain
}

// A model used from anywhere (the strip, the library, an album) gets its last-use key, which the
// strip's Objects row lists stored models by; a later use moves it on.
TEST_F(RecentlyUsedTest, AModelUsedAnywhereGetsItsLastUseKey) {
    // No loader, so the keys read below can only come from the uses.
    StartScene(false);
    struct Use {
        std::function<void(const RecordingContent&)> use;
        const char* id;
        double at;
    };
    // Model 501 is used twice, at 7000 and at 8000.5, so its second check passes only if the key
    // was overwritten.
    for (const Use& u : std::vector<Use>{
             {[](const RecordingContent& c) { ObjectController::ForceAddModel(c); }, "501", 7000},
             {[](const RecordingContent& c) { ComplexRecordingController::ModelSelectedForSpawn->Raise(c); }, "502",
              7100},
             {[](const RecordingContent& c) { ObjectController::ForceAddModel(c); }, "501", 8000.5}}) {
        LastUseClock::Set(u.at);
        u.use(Content(u.id));
        // Stops the test if there is no key, because the next line dereferences the result.
        ASSERT_TRUE(ReadLastUseKey(std::stoll(u.id))) << u.id;
        EXPECT_DOUBLE_EQ(*ReadLastUseKey(std::stoll(u.id)), u.at) << u.id;
    }
}

TEST_F(RecentlyUsedTest, AtMostAHundredItemsAreStoredAndRead) {
    auto& store = StartScene(false);
    for (int i = 0; i < 130; ++i) {
        auto r = std::make_shared<RecordingContent>();
        r->id = std::to_string(2000 + i);
        // Times fall as ids rise, so the list is already newest first and the hundred kept are
        // 2000 to 2099.
        r->lastUseTimestamp = 10000 - i;
        store.LastUsedMasks.push_back(r);
    }
    store.SaveLastUsed(Kind::Mask);
    Restart();
    auto& again = StartScene(false);
    again.Initialize();
    ASSERT_EQ(again.LastUsedMasks.size(), 100u);
    EXPECT_EQ(again.LastUsedMasks.back()->id, "2099");
}

TEST_F(RecentlyUsedTest, SavingNeverWritesAnEmptyListAndSkipsUnstorableRecords) {
    const std::string before = R"({"items":[{"id":5,"lastUseTime":"1"}]})";
    Prefs::SetString("LastUsedObject", before);
    auto& store = StartScene(false);
    store.LastUsedModels.clear();
    store.SaveLastUsed(Kind::Object);
    // Saving the emptied list must leave the earlier text alone, or the user's stored uses would
    // be lost.
    EXPECT_EQ(Prefs::GetString("LastUsedObject"), before);

    // Built-in AR objects are named, not numbered: they are left out, the rest is stored.
    store.LastUsedModels.push_back(std::make_shared<RecordingContent>(Content("ARCat")));
    store.SaveLastUsed(Kind::Object);
    // A list in which no record can be stored counts as empty too, so nothing is written.
    EXPECT_EQ(Prefs::GetString("LastUsedObject"), before);
    store.LastUsedModels.push_back(std::make_shared<RecordingContent>(Content("8")));
    store.SaveLastUsed(Kind::Object);
    // With one storable record the old text is replaced as a whole, and item 5 is gone. The time
    // is 0 because Content sets none.
    EXPECT_EQ(Prefs::GetString("LastUsedObject"), R"({"items":[{"id":8,"lastUseTime":"0"}]})");
    // Filters are never written.
    store.SaveLastUsed(Kind::Filter);
    EXPECT_FALSE(Prefs::HasKey("LastUsedFilters"));
}

TEST_F(RecentlyUsedTest, AnUnreadableStoredListReadsAsAbsent) {
    Folders("3DObjects", {"40", "41"});
    // Only 41 gets a last-use key, so the scan lists it alone; folders without a key are taken
    // only when none has one.
    Prefs::SetString("41", "7");
    for (const char* text : {"not json", "", "[]", R"({"items":3})", R"({"items":[{"id":"5","lastUseTime":"1"}]})"}) {
        Prefs::SetString("LastUsedObject", text);
        auto& store = StartScene(false);
        store.Initialize();
        EXPECT_THAT(Ids(store.LastUsedModels), ElementsAre("41")) << text;  // the folder scan
        // Removes the store, so that the next text is read by a new one with empty lists.
        store.gameObject().DestroyImmediate(&store.gameObject());
    }
}

// An item is dropped if its id is negative, fractional or above the int64 range, or if it has no
// time at all. A time that is there but unreadable, such as "", "inf" or " 9", keeps the item with
// time 0. The largest int64 id has to come back exactly, and "1e3" reads as 1000.
TEST(StoredContentListTest, ItemsAreReadStrictly) {
    std::string error;
    auto items = ReadStoredContentList(
        R"({"items":[{"id":1,"lastUseTime":"12.5"},{"id":-3,"lastUseTime":"1"},{"id":1.5,"lastUseTime":"1"},)"
        R"({"id":18446744073709551615,"lastUseTime":"1"},{"id":2},{"id":3,"lastUseTime":""},)"
        R"({"id":4,"lastUseTime":"inf"},{"id":5,"lastUseTime":" 9"},{"id":9223372036854775807,"lastUseTime":"1e3"}]})",
        &error);
    ASSERT_TRUE(items) << error;
    std::vector<std::pair<int64_t, double>> read;
    for (const auto& i : *items) read.emplace_back(i.id, i.lastUseTime);
    EXPECT_THAT(read, ElementsAre(std::pair<int64_t, double>{1, 12.5}, std::pair<int64_t, double>{3, 0},
                                  std::pair<int64_t, double>{4, 0}, std::pair<int64_t, double>{5, 0},
                                  std::pair<int64_t, double>{9223372036854775807, 1000}));
}

// Fifteen significant digits are enough for 190123456789.123, with twelve before the point and
// three after it, to survive the way to text and back.
TEST(LastUseTextTest, WritesFifteenDigitsAndReadsBack) {
    EXPECT_EQ(LastUseText(190123456789.123), "190123456789.123");
    EXPECT_EQ(LastUseText(1.0 / 3), "0.333333333333333");
    EXPECT_EQ(LastUseText(100), "100");
    EXPECT_EQ(LastUseText(std::numeric_limits<double>::infinity()), "0");
    EXPECT_DOUBLE_EQ(LastUseFromText("190123456789.123"), 190123456789.123);
    // The whole text has to be one finite number: "12x" is not read as 12, and "1e999", too large
    // for a double, gives 0 as well.
    for (const char* bad : {"", "abc", "1,5", "nan", "1e999", "12x"}) EXPECT_EQ(LastUseFromText(bad), 0) << bad;
}

}  // namespace
