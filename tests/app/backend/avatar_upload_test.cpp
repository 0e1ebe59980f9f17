// Avatar uploads through the loopback service: the record's fields, the head copied into the
// store, each upload's own state (a retry posts one record), and the archive link's failures.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/backend/backend_fixture.h"
#include "backend/endpoint/sticker_loading_data.h"
#include "backend/uploads/avatar_upload.h"
#include "backend/uploads/object_uploading_handler.h"
#include "engine/data/paths.h"

using namespace Backend;
using ::testing::ElementsAre;
namespace fs = std::filesystem;

namespace {

// Runs avatar uploads end to end against the loopback service, then checks the requests it
// received and the files that land in the head store. Data describes an upload, and Upload starts
// a handler for it, steps frames until the handler reports and gathers the answer in an Outcome.
// SetUp has to come first, since it gives both sides the token and writes the files an upload
// reads. Two tests put a fault on one route to see how a chain ends, and one starts its handler
// directly because it must change files before the first frame.
class AvatarUploadTest : public backend_testing::BackendTest {
protected:
    void SetUp() override {
        BackendTest::SetUp();
        // The routes and the client are given the same token, so what the client signs with is
        // what the service expects.
        routes.SetToken("tok-1");
        Sticker3D::StickerLoadingData::SetAuthToken("tok-1");
        backend_testing::WriteText(preview, backend_testing::PngBytes(4, 4));
        // Plain text is enough for the archive: the tests expect these uploads to succeed, so no
        // step of the chain may try to unpack it.
        backend_testing::WriteText(archive, "avatar zip bytes");
        // This is the folder a head is copied from. It holds one file in a subfolder and one at
        // the top, so only a recursive copy brings both into the store.
        const fs::path face = engine::Paths::persistentDataPath() / "CurrentFace";
        backend_testing::WriteText(face / "object" / "head.vlhcfg", "head config");
        backend_testing::WriteText(face / "hair.json", "{}");
    }

    // Points at the preview and archive that SetUp wrote, so both paths exist. A test that needs
    // another preview replaces previewPath in the returned value.
    Avatars::AvatarUploadData Data(std::string title, AvatarData::AvatarComponent type) {
        Avatars::AvatarUploadData data;
        data.title = std::move(title);
        data.tags = {"smile"};
        // The head test expects "false" in the posted avatar[for_sale] field, so a handler that
        // started to use this value would fail there.
        data.forSale = true;  // not read
        data.previewPath = preview.string();
        data.avatarZipPath = archive.string();
        data.cType = type;
        return data;
    }

    struct Outcome {
        std::vector<Object3d::UploadObjectSuccessResponse> uploaded;
        std::vector<std::string> errors;
    };
    // Returns nothing because ASSERT_TRUE needs a void function; the result goes through out. The
    // callbacks keep a reference to out, so the caller's Outcome must outlive the whole chain, not
    // just this call.
    void Upload(const Avatars::AvatarUploadData& data, Outcome& out) {
        auto* handler = ObjectUploadingHandler::CreateInstance(data);
        // Adding the callbacks after CreateInstance is early enough because no frame has been
        // stepped yet.
        handler->OnUploaded.Add([&out](const Object3d::UploadObjectSuccessResponse& r,
                                       FacebookInitializer::UploadMediaAccessType) { out.uploaded.push_back(r); });
        handler->OnError.Add([&out](const std::string& e) { out.errors.push_back(e); });
        ASSERT_TRUE(StepUntil([&] { return out.uploaded.size() + out.errors.size() > 0; }));
        // The extra frames give a chain that reports twice the time to do so, which the count of
        // exactly one then catches.
        Frames(5);
        EXPECT_EQ(out.uploaded.size() + out.errors.size(), 1u);
    }

    // Member initialisers run after the base class is built, so root() can be used here, before
    // SetUp.
    fs::path preview = root() / "upload" / "preview.png";
    fs::path archive = root() / "upload" / "head.zip";
};

TEST_F(AvatarUploadTest, AHeadIsPostedAndCopiedIntoTheStoreUnderItsNewId) {
    Outcome out;
    Upload(Data("My head", AvatarData::AvatarComponent::head), out);
    ASSERT_THAT(out.errors, ::testing::IsEmpty());
    const auto& response = out.uploaded[0];
    EXPECT_EQ(response.Title, "My head");
    EXPECT_EQ(response.Type, "avatar");
    ASSERT_TRUE(response.Album);
    EXPECT_EQ(response.Album->Title, "Avatars - Private");
    EXPECT_EQ(response.Album->Id, 0);
    EXPECT_FALSE(response.Image);
    // The store folder is named by the id in the service's answer, so the copy can only be placed
    // once the record has been posted.
    const fs::path head = store() / "Avatars" / "Heads" / response.Id;
    EXPECT_EQ(backend_testing::ReadBytes(head / "object" / "head.vlhcfg"), "head config");
    EXPECT_EQ(backend_testing::ReadBytes(head / "hair.json"), "{}");

    auto record = RequestsTo("/api/avatar");
    ASSERT_EQ(record.size(), 1u);
    // The fields are checked by position as well as by name, so a change in the order they are
    // posted breaks this test and the retry test, which reads indexes 0 and 4.
    std::vector<std::pair<std::string, std::string>> fields;
    for (const auto& f : record[0].form) fields.emplace_back(f.name, f.value);
    ASSERT_EQ(fields.size(), 9u);
    EXPECT_EQ(fields[0], std::make_pair(std::string("avatar[title]"), std::string("My head")));
    EXPECT_EQ(fields[1], std::make_pair(std::string("avatar[for_sale]"), std::string("false")));
    EXPECT_EQ(fields[2], std::make_pair(std::string("avatar[price]"), std::string("0")));
    EXPECT_EQ(fields[4], std::make_pair(std::string("avatar[component_type]"), std::string("head")));
    EXPECT_EQ(fields[8], std::make_pair(std::string("avatar[tags][]"), std::string("smile")));
    EXPECT_EQ(routes.avatars().at(0).componentType, "head");

    // A body is no head: nothing goes into the head store for it.
    Outcome body;
    // CurrentFace still exists at this point, so it is the component type, not a missing source
    // folder, that has to prevent the copy.
    Upload(Data("My body", AvatarData::AvatarComponent::body), body);
    ASSERT_THAT(body.errors, ::testing::IsEmpty());
    EXPECT_FALSE(fs::exists(store() / "Avatars" / "Heads" / body.uploaded[0].Id));
}

// The head is taken when the upload starts: a save made while it runs (a new "CurrentFace") reaches
// neither this head's preview nor its store folder, and the copy goes when the chain ends.
TEST_F(AvatarUploadTest, AHeadIsTakenAtTheStartSoALaterSaveCannotReachIt) {
    const fs::path face = engine::Paths::persistentDataPath() / "CurrentFace";
    // The two sizes give different PNG bytes, which is how the checks below tell the first preview
    // from the later one.
    const std::string firstPreview = backend_testing::PngBytes(4, 4), laterPreview = backend_testing::PngBytes(6, 6);
    backend_testing::WriteText(face / "preview.png", firstPreview);
    auto data = Data("First head", AvatarData::AvatarComponent::head);
    // The preview lies inside the folder that is about to be deleted, so the handler cannot rely
    // on this path once CreateInstance has returned.
    data.previewPath = (face / "preview.png").string();
    // The Upload helper is not used here: it would step frames at once, and the folder has to be
    // replaced between the start and the first frame.
    auto* handler = ObjectUploadingHandler::CreateInstance(data);
    std::vector<std::string> ids, errors;
    handler->OnUploaded.Add([&ids](const Object3d::UploadObjectSuccessResponse& r,
                                   FacebookInitializer::UploadMediaAccessType) { ids.push_back(r.Id); });
    handler->OnError.Add([&errors](const std::string& e) { errors.push_back(e); });

    // The next save replaces the folder before the chain has sent anything.
    fs::remove_all(face);
    backend_testing::WriteText(face / "object" / "head.vlhcfg", "later head");
    backend_testing::WriteText(face / "preview.png", laterPreview);
    ASSERT_TRUE(StepUntil([&] { return ids.size() + errors.size() > 0; }));
    ASSERT_THAT(errors, ::testing::IsEmpty());

    const fs::path head = store() / "Avatars" / "Heads" / ids[0];
    EXPECT_EQ(backend_testing::ReadBytes(head / "object" / "head.vlhcfg"), "head config");
    EXPECT_EQ(backend_testing::ReadBytes(head / "preview.png"), firstPreview);
    // The later save writes no hair.json, so finding it here shows that the store was filled from
    // the copy taken at the start.
    EXPECT_EQ(backend_testing::ReadBytes(head / "hair.json"), "{}");
    std::vector<std::string> sentFiles;
    // Only form fields with a file name are file parts. The match on a single element also means
    // that nothing but the preview goes through this route.
    for (const auto& request : RequestsTo("/storage/form"))
        for (const auto& field : request.form)
            if (!field.fileName.empty()) sentFiles.push_back(field.value);
    EXPECT_THAT(sentFiles, ElementsAre(firstPreview)) << "the preview as it was at the start";
    EXPECT_EQ(backend_testing::ReadBytes(face / "object" / "head.vlhcfg"), "later head") << "the new save kept";

    // The callback may come before the chain has cleaned up, so a few frames pass before the cache
    // is searched.
    Frames(5);
    std::vector<fs::path> left;
    for (const auto& e : fs::recursive_directory_iterator(engine::Paths::temporaryCachePath()))
        if (e.path().filename() == "CurrentFace") left.push_back(e.path());
    EXPECT_THAT(left, ::testing::IsEmpty()) << "the head's copy is removed at the chain's end";
}

// A failed preview ends its chain; the retry posts exactly one record, its own.
TEST_F(AvatarUploadTest, ARetryAfterAFailedPreviewPostsOneRecord) {
    routes.SetFault("POST", "storage/form", devservice::Fault::StatusCode(500, "storage down"));
    Outcome first;
    Upload(Data("First", AvatarData::AvatarComponent::head), first);
    ASSERT_EQ(first.errors.size(), 1u);
    // A default Fault lifts the one set above, so the retry meets a working storage route.
    routes.SetFault("POST", "storage/form", {});
    Outcome retry;
    Upload(Data("Retry", AvatarData::AvatarComponent::hair), retry);
    ASSERT_THAT(retry.errors, ::testing::IsEmpty());
    // Were the first chain still alive, these frames would let it post its own record and raise
    // the count below to two.
    Frames(30);
    auto records = RequestsTo("/api/avatar");
    // Requests are not cleared between the two uploads, so one record in total means the failed
    // chain posted none.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].form[0].value, "Retry");
    EXPECT_EQ(records[0].form[4].value, "hair");
    EXPECT_EQ(first.uploaded.size(), 0u) << "the failed chain never wakes";
}

// The archive link's answer decides, not its status: an empty body ends the chain.
TEST_F(AvatarUploadTest, AnArchiveLinkWithoutARecordEndsTheChain) {
    routes.SetFault("POST", "api/avatar_attachments", devservice::Fault::EmptyBody());
    Outcome out;
    Upload(Data("Head", AvatarData::AvatarComponent::head), out);
    EXPECT_THAT(out.errors, ElementsAre("Unable to deserialize answer"));
    // The link request is the last one the service saw, so nothing was sent after the unreadable
    // answer.
    EXPECT_EQ(service.requests().back().path, "/api/avatar_attachments");

    // This replaces the empty-body fault on the same route: the answer now has a body, but the
    // status is 201.
    routes.SetFault("POST", "api/avatar_attachments", devservice::Fault::SuccessCode(201));
    Outcome created;
    Upload(Data("Head", AvatarData::AvatarComponent::head), created);
    EXPECT_THAT(created.errors, ::testing::IsEmpty()) << "201 with a readable link continues";
}

}  // namespace
