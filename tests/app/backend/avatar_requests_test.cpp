// Avatar lookups and archive downloads, and the mask-maker content download, against the loopback
// service: the archive lands in the temporary cache under a GUID, is unpacked only through the safe
// extraction, and is removed whatever the outcome.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>

#include "app/backend/backend_fixture.h"
#include "app/backend/sample_packages.h"
#include "backend/avatars/avatar_requests.h"
#include "backend/avatars/component_archive.h"
#include "backend/endpoint/sticker_loading_data.h"
#include "backend/maskbuilder/mask_builder_requests.h"
#include "engine/data/paths.h"

using namespace Backend;
using Avatars::AvatarRequests;
using Component = AvatarData::AvatarComponent;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
namespace fs = std::filesystem;

namespace {

// SetUp fills the service with one good avatar and several that each fail in their own way. Tests
// then check three places: the callbacks, the component folder in the store, and the temporary
// cache, which has to be empty of files afterwards.
class AvatarRequestsTest : public backend_testing::BackendTest {
protected:
    // Avatar 41 is the good one. 43 is not a zip, 44 holds an entry that climbs out of its folder,
    // 45 names an archive that is never put on the service, and 46 is listed as a head but holds a
    // mask package.
    void SetUp() override {
        BackendTest::SetUp();
        routes.SetPageSize(10);
        routes.PutFile("head.zip", packages.Raw({{"object/head.vlhcfg", "cfg"}, {"object/diffuse.png", "png"}}));
        routes.PutFile("mask.zip", packages.Mask());
        routes.PutFile("broken.zip", "not a zip archive");
        routes.PutFile("hostile.zip", packages.Raw({{"../escaped.txt", "out"}, {"ok.txt", "in"}}));
        routes.AddAvatar({.id = 41, .title = "Fox head", .componentType = "head", .archive = "head.zip"});
        routes.AddAvatar({.id = 42, .title = "Fox body", .componentType = "body", .archive = "head.zip"});
        routes.AddAvatar({.id = 43, .title = "Broken", .componentType = "head", .archive = "broken.zip"});
        routes.AddAvatar({.id = 44, .title = "Hostile", .componentType = "hair", .archive = "hostile.zip"});
        routes.AddAvatar({.id = 45, .title = "Gone", .componentType = "head", .archive = "gone.zip"});
        routes.AddAvatar({.id = 46, .title = "Not a head", .componentType = "head", .archive = "mask.zip"});
    }

    // Errors are collected in a list rather than overwritten, so a failure reported twice can be
    // seen.
    struct Outcome {
        std::optional<AvatarData> avatar;
        std::vector<std::string> errors;
        std::vector<float> progress;
        bool done() const { return avatar || !errors.empty(); }
    };
    // Runs one download to its end and returns what was reported. The callbacks write to a local
    // by reference, so the extra frames also let late ones arrive while it still exists.
    Outcome Download(int64_t id, Component type) {
        Outcome out;
        AvatarRequests::Instance()->DownloadAvatarByID(
            id, type, [&](const AvatarData& a) { out.avatar = a; }, [&](float f) { out.progress.push_back(f); },
            [&](const std::string& e) { out.errors.push_back(e); });
        // EXPECT is used because ASSERT cannot be used in a function that returns a value. After a
        // timeout the caller gets an outcome with neither avatar nor error.
        EXPECT_TRUE(StepUntil([&] { return out.done(); }));
        Frames(3);
        return out;
    }
    // Files left in the temporary cache.
    std::vector<std::string> CacheFiles() const {
        std::vector<std::string> files;
        // Tree marks folders with "<dir>" as their content. They are skipped, so an empty folder
        // left in the cache does not count as a leftover.
        for (const auto& [name, content] : backend_testing::Tree(engine::Paths::temporaryCachePath()))
            if (content != "<dir>") files.push_back(name);
        return files;
    }

    // Initialised when the fixture is constructed, after the base class that provides root() and
    // before SetUp, which builds its archives with it.
    backend_testing::Packages packages{root() / "packages"};
};

}  // namespace

TEST_F(AvatarRequestsTest, SearchAsksForTheComponentOfTheTab) {
    struct Case {
        SearchTypes tab;
        const char* component;
    };
    // The tabs do not map one to one by name: the masks tab asks for "body".
    for (const auto& c : {Case{SearchTypes::masks, "body"}, Case{SearchTypes::avatarHeads, "head"},
                          Case{SearchTypes::avatarAnimation, "avatar_animation"}, Case{SearchTypes::avatarHair, "hair"}}) {
        // Without this the requests of earlier tabs would still be listed and the count of one
        // would fail from the second row on.
        service.ClearRequests();
        std::optional<Stickers3DJSON> found;
        std::vector<std::string> errors;
        // The query holds an ampersand on purpose. Sent unencoded, it would end the q parameter
        // after "fox " and the service would read a shorter query.
        AvatarRequests::Instance()->SearchAvatars(
            "fox & co", 1, [&](const Stickers3DJSON& s) { found = s; }, [&](const std::string& e) { errors.push_back(e); },
            c.tab);
        ASSERT_TRUE(StepUntil([&] { return found || !errors.empty(); }));
        // The message is built only when the assertion fails, and by then the wait above
        // guarantees at least one error to index.
        ASSERT_TRUE(found) << errors[0];
        auto sent = RequestsTo("/api/avatar/");
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].Query("component_type"), c.component);
        EXPECT_EQ(sent[0].Query("q"), "fox & co");
        EXPECT_EQ(sent[0].Header("Authorization"), "") << "no token, no header";
    }
    Sticker3D::StickerLoadingData::SetAuthToken("tok-9");
    routes.SetToken("tok-9");
    std::optional<Stickers3DJSON> found;
    // No error callback is given here, so a failing search would show up as a timeout of the wait
    // below.
    AvatarRequests::Instance()->SearchAvatars("fox", 1, [&](const Stickers3DJSON& s) { found = s; }, nullptr,
                                              SearchTypes::avatarHeads);
    ASSERT_TRUE(StepUntil([&] { return found.has_value(); }));
    // Both avatar 41 and avatar 42 have "Fox" in their title, but 42 is a body, so the component
    // filter must leave only 41.
    ASSERT_EQ(found->collection.size(), 1u);
    EXPECT_EQ(found->collection[0].id, 41);
    // The last request is the one to look at, since the final tab's request without a token is
    // still in the list.
    EXPECT_EQ(RequestsTo("/api/avatar/").back().Header("Authorization"), "Bearer tok-9");
}

TEST_F(AvatarRequestsTest, DownloadsUnpackIntoTheComponentFolderAndLeaveNoArchive) {
    auto head = Download(41, Component::head);
    ASSERT_TRUE(head.avatar) << head.errors[0];
    EXPECT_EQ(head.avatar->id, 41);
    EXPECT_FALSE(head.progress.empty());
    // Components are stored by kind and then by avatar id, and the archive's own "object" folder
    // is kept below that.
    const fs::path heads = store() / "Avatars" / "Heads" / "41";
    EXPECT_TRUE(fs::exists(heads / "object" / "head.vlhcfg"));
    EXPECT_TRUE(fs::exists(heads / "object" / "diffuse.png"));
    EXPECT_THAT(CacheFiles(), IsEmpty());
    EXPECT_EQ(RequestsTo("/api/avatar/41").at(0).Header("Authorization"), "") << "the record needs no token";

    // The requested kind decides, not the one in the record: 42 is listed as a body but is asked
    // for as makeup, and so nothing may appear under Bodies.
    auto makeup = Download(42, Component::makeup);
    ASSERT_TRUE(makeup.avatar) << "a kind that is not stored still succeeds";
    EXPECT_FALSE(fs::exists(store() / "Avatars" / "Bodies" / "42"));
    EXPECT_THAT(CacheFiles(), IsEmpty());
}

// Covers a failure at each stage: 99 has no record, 45 has a record but no archive, 43 cannot be
// read as a zip, and 44 is refused while unpacking.
TEST_F(AvatarRequestsTest, AFailedDownloadOrUnpackingReportsOnceAndLeavesNothing) {
    struct Case {
        int64_t id;
        Component type;
        fs::path folder;
    };
    for (const auto& c : {Case{43, Component::head, store() / "Avatars" / "Heads" / "43"},
                          Case{44, Component::hair, store() / "Avatars" / "Hair" / "44"},
                          Case{45, Component::head, store() / "Avatars" / "Heads" / "45"},
                          Case{99, Component::head, store() / "Avatars" / "Heads" / "99"}}) {
        auto out = Download(c.id, c.type);
        EXPECT_FALSE(out.avatar) << c.id;
        EXPECT_EQ(out.errors.size(), 1u) << c.id;
        // Avatar 44 also holds a harmless ok.txt. An empty folder shows that it was not left
        // behind when the other entry was refused.
        EXPECT_THAT(backend_testing::Tree(c.folder), IsEmpty()) << c.id;
        EXPECT_THAT(CacheFiles(), IsEmpty()) << c.id;
    }
    // From Hair/44 the entry "../escaped.txt" would land here, one level up, where the check of
    // the component folder cannot see it.
    EXPECT_FALSE(fs::exists(store() / "Avatars" / "Hair" / "escaped.txt"));
}

TEST_F(AvatarRequestsTest, MaskMakerContentReplacesTheFolderOnlyWhenComplete) {
    auto* requests = MaskBuilderRequests::Instance();
    const fs::path builder = store() / "MaskBuilder";
    EXPECT_FALSE(MaskBuilderRequests::GetStampTexturePath("star")) << "nothing yet";
    EXPECT_FALSE(fs::exists(builder / "Stamps")) << "the lookups create nothing";
    // An existing stamp, so that a failed run that cleared the folder too early would be noticed.
    backend_testing::WriteText(builder / "Stamps" / "Stamps" / "old.png", "old");

    // Points the requests object at one archive and waits for its result. A run that never reports
    // fails the EXPECT and also counts as false.
    auto run = [&](const std::string& file) {
        requests->maskMakerContentUrl = routes.FileUrl(file);
        std::optional<bool> result;
        requests->DownladMaskMakerContent(std::make_shared<MaskBuilderRequests::Cancellation>(),
                                          [&](bool ok) { result = ok; });
        EXPECT_TRUE(StepUntil([&] { return result.has_value(); }));
        return result.value_or(false);
    };
    EXPECT_FALSE(run("missing.zip")) << "404";
    EXPECT_FALSE(run("broken.zip"));
    EXPECT_FALSE(run("hostile.zip"));
    // The whole tree is compared, so lost files, partly unpacked ones and leftover working folders
    // would all show.
    EXPECT_THAT(backend_testing::Tree(builder),
                (std::map<std::string, std::string>{{"Stamps", "<dir>"}, {"Stamps/Stamps", "<dir>"},
                                                    {"Stamps/Stamps/old.png", "old"}}))
        << "a failed download or unpacking leaves the folder as it was";
    EXPECT_THAT(CacheFiles(), IsEmpty());

    // Entry names are relative to the builder folder, so "Stamps/Stamps/star.png" ends up in its
    // Stamps/Stamps folder. The old stamp is not in this archive and must disappear.
    routes.PutFile("stamps.zip", packages.Raw({{"Stamps/Stamps/star.png", "star"}, {"Stamps/Previews/star.png", "p"}}));
    EXPECT_TRUE(run("stamps.zip"));
    EXPECT_EQ(MaskBuilderRequests::GetStampTexturePath("star"), builder / "Stamps" / "Stamps" / "star.png");
    EXPECT_EQ(MaskBuilderRequests::GetStampPreviewPath("star"), builder / "Stamps" / "Previews" / "star.png");
    EXPECT_FALSE(MaskBuilderRequests::GetStampTexturePath("old")) << "replaced, not merged";
    // This name leads to Stamps/Previews/star.png, which does exist by now, so the empty result
    // comes from refusing the path and not from a missing file.
    EXPECT_FALSE(MaskBuilderRequests::GetStampTexturePath("../Previews/star"));
    EXPECT_THAT(CacheFiles(), IsEmpty());
}

// An archive is checked for its component before anything is unpacked: one without it is refused
// and the stored component stays.
TEST_F(AvatarRequestsTest, ArchivesWithoutTheirComponentAreRefusedBeforeUnpacking) {
    // A stored head for the same id, which would be overwritten or removed if unpacking began
    // before the archive was checked.
    backend_testing::WriteText(store() / "Avatars" / "Heads" / "46" / "object" / "head.vlhcfg", "stored");
    auto out = Download(46, Component::head);
    EXPECT_FALSE(out.avatar);
    ASSERT_EQ(out.errors.size(), 1u);
    EXPECT_EQ(out.errors[0], "not an avatar head archive");
    EXPECT_EQ(backend_testing::Tree(store() / "Avatars" / "Heads" / "46").at("object/head.vlhcfg"), "stored");
    EXPECT_THAT(CacheFiles(), IsEmpty());

    // Builds a listing by hand, so the check can be tried without real archives. A trailing slash
    // marks the entry as a folder.
    auto listing = [](std::initializer_list<const char*> names) {
        engine::ZipListing l;
        l.ok = true;
        for (const char* n : names) l.entries.push_back({n, 1, 1, std::string_view(n).ends_with("/")});
        return l;
    };
    struct Case {
        Component kind;
        engine::ZipListing listing;
        bool accepted;
    };
    // A head needs the file object/head.vlhcfg; a folder of that name does not count. A body needs
    // BodyData.json and a model directly in "object", with the extension in any letter case. An
    // animation needs a single .vlanim with its .vlfanim at the top level. Makeup asks for
    // nothing.
    const Case cases[] = {
        {Component::head, listing({"object/head.vlhcfg"}), true},
        {Component::head, listing({"head.vlhcfg", "object/diffuse.png"}), false},
        {Component::head, listing({"object/head.vlhcfg/"}), false},
        {Component::body, listing({"object/BodyData.json", "object/Body.GLB"}), true},
        {Component::body, listing({"object/BodyData.json", "object/model.gltf", "object/model.bin"}), true},
        {Component::body, listing({"object/BodyData.json"}), false},
        {Component::body, listing({"object/BodyData.json", "object/deeper/body.glb"}), false},
        {Component::body, listing({"object/body.glb"}), false},
        {Component::avatar_animation, listing({"a.vlanim", "a.vlfanim"}), true},
        {Component::avatar_animation, listing({"a.vlanim"}), false},
        {Component::avatar_animation, listing({"a.vlanim", "b.vlanim", "a.vlfanim"}), false},
        {Component::avatar_animation, listing({"x/a.vlanim", "x/a.vlfanim"}), false},
        {Component::hair, listing({"object/hair.glb"}), true},
        {Component::hair, listing({"hair.glb"}), false},
        {Component::makeup, listing({}), true},
    };
    for (const Case& c : cases) {
        // The result is the reason for refusal, so an empty one means accepted. The rows have no
        // labels, so the message names the kind and the number of entries instead.
        const auto refused = Backend::Avatars::CheckComponentArchive(c.kind, c.listing);
        EXPECT_EQ(!refused, c.accepted) << static_cast<int>(c.kind) << " " << c.listing.entries.size()
                                        << (refused ? " " + *refused : "");
    }
}
