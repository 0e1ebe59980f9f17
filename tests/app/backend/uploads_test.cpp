// Package and image uploads through the real loopback service and its signed storage: the
// requests in order, the progress, the album chosen and published, the local unpacking, and every
// way a step can fail (one error, nothing after it).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "app/backend/backend_fixture.h"
#include "app/backend/sample_packages.h"
#include "backend/endpoint/service_request.h"
#include "backend/endpoint/sticker_loading_data.h"
#include "backend/records/content_records.h"
#include "backend/uploads/object_uploader.h"
#include "backend/uploads/object_uploading_handler.h"
#include "engine/core/log.h"
#include "engine/data/json.h"
#include "engine/data/json_named.h"

using namespace Backend;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using Step = Object3d::Uploads::UploadingProgress::State;
using Content = AlbumsConroller::contentType;
using Object3d::ObjectUploader;
namespace fs = std::filesystem;

namespace {

// Runs package and image uploads against a test service and checks both ends: what the caller is
// told, and which requests the service recorded. The fixture writes a mask archive, a model
// archive and a small PNG; a test then starts a chain through ObjectUploadingHandler, whose
// reports a Watch collects, or through ObjectUploader::UploadImage with two callbacks. It steps
// frames until a report arrives, then a few more to catch a second one. Faults planted in routes
// and the recorded requests outlast a single upload, so the loops over cases reset them. Names
// lists a request's form sections in sending order, with repeats kept.
std::vector<std::string> Names(const devservice::Request& r) {
    std::vector<std::string> names;
    for (const auto& f : r.form) names.push_back(f.name);
    return names;
}

class UploadsTest : public backend_testing::BackendTest {
protected:
    void SetUp() override {
        BackendTest::SetUp();
        // The service and the client each get the same token. The client's side is set through a
        // static call and outlasts routes.Clear(), so the loops below set only the routes' side
        // again.
        routes.SetToken("tok-1");
        Sticker3D::StickerLoadingData::SetAuthToken("tok-1");
        backend_testing::Packages packages(root() / "packages");
        backend_testing::WriteText(maskZip, packages.Mask());
        backend_testing::WriteText(modelZip, packages.Model("cube"));
        backend_testing::WriteText(preview, backend_testing::PngBytes(8, 6));
    }

    // One handler's reports.
    struct Watch {
        std::vector<Step> states;  // consecutive repeats folded
        std::vector<Object3d::UploadObjectSuccessResponse> uploaded;
        // Filled together with uploaded, so equal indexes belong to the same report.
        std::vector<FacebookInitializer::UploadMediaAccessType> access;
        std::vector<std::string> errors;
        // Successes and errors are counted alike, so a chain that reports twice or reports both
        // outcomes is caught by one comparison.
        int reports() const { return static_cast<int>(uploaded.size() + errors.size()); }
    };
    // The listeners keep a reference to watch, so it has to outlive the last report of the
    // handler. They are attached right after the handler is made, before the test steps a frame.
    ObjectUploadingHandler* Start(const Media3dUploadData& data, Watch& watch) {
        auto* handler = ObjectUploadingHandler::CreateInstance(data);
        handler->OnProgress.Add([&watch](const ObjectUploader::UploadingProgress& p) {
            // Many progress calls in one state give one entry, but a state that returns after
            // another one is listed again.
            if (watch.states.empty() || watch.states.back() != p.state) watch.states.push_back(p.state);
        });
        handler->OnUploaded.Add([&watch](const Object3d::UploadObjectSuccessResponse& r,
                                         FacebookInitializer::UploadMediaAccessType a) {
            watch.uploaded.push_back(r);
            watch.access.push_back(a);
        });
        handler->OnError.Add([&watch](const std::string& e) { watch.errors.push_back(e); });
        return handler;
    }
    // A failed ASSERT leaves only this helper, not the test that called it. Callers therefore
    // check errors themselves before they read uploaded[0].
    void Finish(const Watch& watch) {
        ASSERT_TRUE(StepUntil([&] { return watch.reports() > 0; })) << "no report";
        // Gives a wrong second report the time to arrive before the count is checked.
        Frames(5);
        EXPECT_EQ(watch.reports(), 1) << "exactly one report";
    }
    // Mask uploads share the title, the preview and the two tags and differ only in isPublic. A
    // test that needs other input changes the returned data before it starts the chain.
    Media3dUploadData Mask(bool isPublic) {
        return Media3dUploadData(maskZip.string(), preview.string(), "Title", false, 0, Content::mask, {"fox", "red"},
                                 true, true, false, false, isPublic);
    }

    // These initialisers call root() while the fixture is being constructed, so the folder has to
    // be known before SetUp runs.
    fs::path maskZip = root() / "upload" / "mask.zip";
    fs::path modelZip = root() / "upload" / "model.zip";
    fs::path preview = root() / "upload" / "preview.png";
};

// A public mask: preview through the signed form, archive through the signed PUT, the "Masks" album
// created and published once, the media record, and the mask unpacked under its new id. The
// storage never sees the token and the log never sees what was signed.
TEST_F(UploadsTest, MaskPackageReachesItsPublishedAlbumAndTheLocalStore) {
    // Created before the upload starts, so the searches at the end cover the log of the whole
    // chain.
    engine::LogCapture log;
    Watch watch;
    auto* handler = Start(Mask(true), watch);
    Finish(watch);
    ASSERT_THAT(watch.errors, ::testing::IsEmpty());
    EXPECT_TRUE(handler->IsFinished());
    // The chain comes back to its first state once the archive is sent. Folding merges neighbours
    // only, so that return stands as a fifth entry.
    EXPECT_THAT(watch.states, ElementsAre(Step::GettingAttachmentLink, Step::UploadingAttachment,
                                          Step::GettingObjectLink, Step::UploadingObject, Step::GettingAttachmentLink));
    const auto& response = watch.uploaded[0];
    EXPECT_EQ(response.Type, "mask");
    ASSERT_TRUE(response.Album);
    EXPECT_EQ(response.Album->Title, "Masks");
    // A public upload that is not for sale is reported as Free; the private one in the next test
    // is reported as Private.
    EXPECT_EQ(watch.access[0], FacebookInitializer::UploadMediaAccessType::Free);
    // The id given by the service names the local folder, so unpacking can only follow the answer
    // to the media record.
    EXPECT_TRUE(fs::exists(store() / "LocalMasks" / response.Id / "maskData.json"));

    auto form = RequestsTo("/storage/form");
    ASSERT_EQ(form.size(), 1u);
    // The order is part of the check: in an S3 form post, fields that come after the file are
    // ignored, so the file has to be last.
    EXPECT_THAT(Names(form[0]), ElementsAre("key", "acl", "Content-Type", "policy", "x-amz-credential",
                                            "x-amz-algorithm", "x-amz-date", "x-amz-signature", "file"));
    // The indexes follow the name list just checked: 2 is Content-Type and 8 the file; further
    // down, 3 is the policy and 7 the signature.
    EXPECT_EQ(form[0].form[2].value, "image/png");
    EXPECT_EQ(form[0].form[8].value, backend_testing::ReadBytes(preview));
    auto media = RequestsTo("/api/media");
    ASSERT_EQ(media.size(), 1u);
    // There is no price section because the mask is not for sale, and the tags section repeats
    // once per tag, here for "fox" and "red".
    EXPECT_THAT(Names(media[0]),
                ElementsAre("media_3d[title]", "media_3d[type]", "media_3d[attachment_id]",
                            "media_3d[media_3d_attachment_id]", "media_3d[for_sale]", "media_3d[is_mask_element]",
                            "media_3d[is_standalone]", "media_3d[editable]", "media_3d[album_id]",
                            "media_3d[allow_publish]", "media_3d[tags][]", "media_3d[tags][]"));
    EXPECT_EQ(media[0].form[1].value, "mask");
    const auto stored = routes.storedUploads();
    // The preview is stored first and the archive second, which is why the archive's bytes are
    // compared with stored[1].
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[1].bytes, backend_testing::ReadBytes(maskZip));
    for (const auto& r : service.requests())
        if (r.path.starts_with("/storage/")) EXPECT_FALSE(r.HasHeader("Authorization")) << r.path;
    // The values searched for are taken from the request that was really sent, so a count of zero
    // speaks about this upload's own signature and policy.
    const std::string signature = form[0].form[7].value, policy = form[0].form[3].value;
    EXPECT_EQ(log.Count(signature), 0);
    EXPECT_EQ(log.Count(policy), 0);
    EXPECT_EQ(log.Count("X-Amz-Signature"), 0);
    EXPECT_EQ(log.Count("tok-1"), 0);

    // The next public mask finds the published album: no album is made or published again.
    Watch again;
    Start(Mask(true), again);
    Finish(again);
    ASSERT_THAT(again.errors, ::testing::IsEmpty());
    // The count covers searches and creations on the same path: the first upload searches and
    // creates, the second only searches, which makes 3.
    EXPECT_EQ(RequestsTo("/api/albums").size(), 3u) << "two searches, one creation";
    size_t publishes = 0;
    // ends_with gives a bool, which adds 1 for each publish request and 0 for the others.
    for (const auto& r : service.requests()) publishes += r.path.ends_with("/publish");
    EXPECT_EQ(publishes, 1u);
    ASSERT_EQ(routes.albums().size(), 1u);
    // Both masks are in the one album, so the second upload reused it and did not just skip
    // publishing.
    EXPECT_EQ(routes.albums()[0].items.size(), 2u);
}

// A private 3D object used as a mask part: no price without sale, mask element sent, the private
// album never published, and nothing unpacked.
TEST_F(UploadsTest, PrivateMaskPartKeepsItsFieldsAndIsNotUnpacked) {
    Watch watch;
    // A price of 5 is passed with sale switched off, so the names expected below hold no price
    // section. The empty tag list likewise leaves out the tags.
    Start(Media3dUploadData(modelZip.string(), preview.string(), "Part", false, 5, Content::media_3d, {}, false, false,
                            true, false, false),
          watch);
    Finish(watch);
    ASSERT_THAT(watch.errors, ::testing::IsEmpty());
    const auto& response = watch.uploaded[0];
    EXPECT_EQ(response.Type, "media_3d");
    EXPECT_TRUE(response.isMaskComponent);
    ASSERT_TRUE(response.Album);
    // The album follows from the content type and from privacy: a private model gets this title
    // where the public mask got "Masks".
    EXPECT_EQ(response.Album->Title, "3D Models - Private");
    EXPECT_FALSE(fs::exists(store() / "3DObjects" / response.Id));
    auto media = RequestsTo("/api/media");
    ASSERT_EQ(media.size(), 1u);
    EXPECT_THAT(Names(media[0]), ElementsAre("media_3d[title]", "media_3d[type]", "media_3d[attachment_id]",
                                             "media_3d[media_3d_attachment_id]", "media_3d[for_sale]",
                                             "media_3d[is_mask_element]", "media_3d[is_standalone]",
                                             "media_3d[editable]", "media_3d[album_id]", "media_3d[allow_publish]"));
    // Section 5 is media_3d[is_mask_element], counted from 0 in the list above.
    EXPECT_EQ(media[0].form[5].value, "true");
    for (const auto& r : service.requests()) EXPECT_FALSE(r.path.ends_with("/publish"));
    EXPECT_EQ(watch.access[0], FacebookInitializer::UploadMediaAccessType::Private);
}

// Each failing step reports once, with its message, and nothing after it is asked for.
TEST_F(UploadsTest, AFailedStepReportsOnceAndEndsTheChain) {
    // This file exists, so its case fails on the kind of file and not on a missing one.
    backend_testing::WriteText(root() / "upload" / "notes.txt", "text");
    struct Case {
        std::string label;
        // Breaks one thing, either in the upload data or in the service, and leaves the rest of
        // the chain able to succeed.
        std::function<void(Media3dUploadData&)> prepare;
        std::string error;
        std::string lastPath;  // the last request the chain sent ("" for none)
    } cases[] = {
        {"storage form answers 200",
         [&](Media3dUploadData&) {
             // The storage form must be answered with 204, so even a 200 ends the chain before the
             // archive's link is asked for.
             routes.SetFault("POST", "storage/form", devservice::Fault::StatusCode(200, "<Error>not 204</Error>"));
         },
         "The service answered with status 200", "/storage/form"},
        {"missing preview", [&](Media3dUploadData& d) { d.pathToAttachment = (root() / "none.png").string(); },
         "Attachment file doesn`t exist", ""},
        {"preview of no known kind",
         [&](Media3dUploadData& d) { d.pathToAttachment = (root() / "upload" / "notes.txt").string(); },
         "Unsupported preview file", ""},
        {"missing archive", [&](Media3dUploadData& d) { d.pathToFile = (root() / "none.zip").string(); },
         "Object file doesn`t exist", "/api/media_3d_attachments"},
        {"media record refused",
         [&](Media3dUploadData&) {
             routes.SetFault("POST", "api/media", devservice::Fault::StatusCode(422, R"({"title":"bad"})"));
         },
         "bad", "/api/media"},  // the service's error title
        {"archive link to a plain http host",
         [&](Media3dUploadData&) {
             // The answer has its id, method and address; only the plain http scheme stops the
             // chain, before any PUT is sent.
             service.Route("POST", "/api/media_3d_attachments", [](const devservice::Request&) {
                 return devservice::Response::Json(
                     R"({"id":"9","method":"PUT","upload_url":"http://storage.example.org/put"})");
             });
         },
         "Refused to fetch an address that is not https", "/api/media_3d_attachments"},  // replaces the route: last
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.label);
        routes.Clear();
        routes.SetToken("tok-1");
        // An empty fault takes back the one an earlier case planted on that route; otherwise the
        // storage fault of the first case would stop the later ones too early.
        routes.SetFault("POST", "storage/form", {});
        routes.SetFault("POST", "api/media", {});
        // The last path is read from this list, so requests of the previous case must be gone,
        // above all for the cases that expect none.
        service.ClearRequests();
        auto data = Mask(false);
        // Runs after the resets, which would otherwise remove the fault it plants.
        c.prepare(data);
        Watch watch;
        auto* handler = Start(data, watch);
        Finish(watch);
        ASSERT_EQ(watch.errors.size(), 1u);
        EXPECT_EQ(watch.errors[0], c.error);
        EXPECT_TRUE(handler->IsError());
        EXPECT_FALSE(handler->IsFinished());
        EXPECT_EQ(handler->ErrorMessage(), c.error);
        auto sent = service.requests();
        // Shows how far the chain came. Both preview problems are found before anything is sent,
        // while a missing archive is noticed only after its upload link has been asked for.
        EXPECT_EQ(sent.empty() ? "" : sent.back().path, c.lastPath);
        routes.ClearViolations();
    }
}

// A 200 answer that is not the record the next step uses (an id that is a positive number, a link
// with its target) is a failure: with the service's error titles when it sends them, else the
// reader's text. Nothing after it is asked for and nothing is unpacked.
TEST_F(UploadsTest, AnAnswerWithoutTheFieldsTheNextStepUsesIsAFailure) {
    // The expected texts are the code's own constants: one for a link or form that lacks what the
    // next step needs, the other for a final record whose id is not a positive number.
    const std::string unreadable = Backend::kUnreadableAnswerMessage, noId = ObjectUploader::kUnusableId;
    // A real address for the storage form, so that the case using it fails for its absent fields
    // and not for its URL.
    const std::string storage = service.Url("/storage/form");
    struct Case {
        std::string label;
        bool image;         // the image chain, else a private mask
        std::string route;  // POST, relative to the base
        std::string body;   // answered with 200
        // When the service lists several error titles, they are joined with \r\n in the order in
        // which they came.
        std::string error;
    } cases[] = {
        {"empty media record", false, "api/media", "{}", noId},
        {"media record of id 0", false, "api/media", R"({"id":0,"title":"T","type":"mask"})", noId},
        {"media record of a negative id", false, "api/media", R"({"id":-4})", noId},
        {"media record of a text id", false, "api/media", R"({"id":"abc"})", noId},
        {"error list in a 200", false, "api/media",
         R"({"errors":[{"attribute":"title","title":"Title is taken"},{"title":"Try later"}]})",
         "Title is taken\r\nTry later"},
        {"empty archive link", false, "api/media_3d_attachments", "{}", unreadable},
        {"archive link without its URL", false, "api/media_3d_attachments", R"({"id":"9","method":"PUT"})",
         unreadable},
        {"empty storage form", false, "api/attachments", "{}", unreadable},
        {"storage form without its fields", false, "api/attachments",
         R"({"id":"3","url":")" + storage + R"("})", unreadable},
        {"empty image record", true, "api/images", "{}", noId},
        {"image record as a list", true, "api/images", "[]", noId},
        {"service error in a 200", true, "api/images",
         R"({"attribute":"album_id","title":"Album is full","type":"invalid","icon":""})", "Album is full"},
        {"empty image storage form", true, "api/attachments", "{}", unreadable},
    };
    // The image cases upload into album 5. The loop does not clear the routes, so adding it once
    // is enough.
    routes.AddAlbum({.id = 5, .title = "Content"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        service.ClearRequests();
        // Without the planted answer the chain would simply succeed, so a route that does not take
        // the fault ends the test here.
        ASSERT_TRUE(routes.SetFault("POST", c.route, devservice::Fault::StatusCode(200, c.body, "application/json")));
        std::vector<Object3d::UploadObjectSuccessResponse> done;
        std::vector<std::string> errors;
        if (c.image) {
            // 8 and 6 are the size of the PNG written in SetUp, and 5 is the album added above.
            ObjectUploader::Instance()->UploadImage(
                preview.string(), 8, 6, {}, "preview.png", 0, true, 5,
                [&](const Object3d::UploadObjectSuccessResponse& r) { done.push_back(r); },
                [&](const std::string& e) { errors.push_back(e); });
            ASSERT_TRUE(StepUntil([&] { return !done.empty() || !errors.empty(); }));
            Frames(5);
            // The message is built only when the check fails, so done[0] is not read from an empty
            // list.
            EXPECT_TRUE(done.empty()) << "reported as done with id '" << done[0].Id << "'";
            EXPECT_THAT(errors, ElementsAre(c.error));
        } else {
            Watch watch;
            auto* handler = Start(Mask(false), watch);
            Finish(watch);
            EXPECT_THAT(watch.errors, ElementsAre(c.error));
            EXPECT_FALSE(handler->IsFinished());
        }
        auto sent = service.requests();
        ASSERT_FALSE(sent.empty());
        // The case stores the route relative to the base, while the service records it with a
        // leading slash.
        EXPECT_EQ(sent.back().path, "/" + c.route) << "nothing is asked for after the answer";
        EXPECT_THAT(backend_testing::Tree(store() / "LocalMasks"), ::testing::IsEmpty()) << "nothing unpacked";
        // Gives the route its normal answer back. A fault left on api/attachments by a mask case,
        // for example, would stop the following image cases before they reach api/images.
        ASSERT_TRUE(routes.SetFault("POST", c.route, {}));
    }
}

// The files are sent as they were when the upload started, whatever happens to them while the
// storage form is asked for; the copies sent are gone afterwards.
TEST_F(UploadsTest, AFileChangedDuringItsUploadIsSentAsItWasAtTheStart) {
    // Kept in memory because the cases empty, remove or replace the files; they serve both to
    // restore them and to compare what arrived.
    const std::string previewBytes = backend_testing::ReadBytes(preview), maskBytes = backend_testing::ReadBytes(maskZip);
    struct Case {
        std::string label;
        bool image;  // the image chain, else a private mask
        fs::path changed;
        std::function<void()> change;
    } cases[] = {
        {"preview emptied", false, preview, [&] { backend_testing::WriteText(preview, ""); }},
        {"preview removed", false, preview, [&] { fs::remove(preview); }},
        {"archive replaced", false, maskZip, [&] { backend_testing::WriteText(maskZip, "not a zip"); }},
        {"photo emptied", true, preview, [&] { backend_testing::WriteText(preview, ""); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Undoes the change of the previous case, which may have left the preview empty or
        // removed.
        backend_testing::WriteText(preview, previewBytes);
        backend_testing::WriteText(maskZip, maskBytes);
        routes.Clear();
        routes.SetToken("tok-1");
        // The album is added again in every round because routes.Clear() comes just before.
        routes.AddAlbum({.id = 5, .title = "Content"});
        service.ClearRequests();
        // A mask unpacked in an earlier round could otherwise satisfy the check for maskData.json
        // if the service gives out the same id again.
        fs::remove_all(store() / "LocalMasks");
        // Holding back the form's answer opens a gap between the start of the upload and the
        // sending of the file, in which the change can be made.
        ASSERT_TRUE(routes.SetFault("POST", "api/attachments", devservice::Fault::Stall(1)));
        std::vector<Object3d::UploadObjectSuccessResponse> done;
        std::vector<std::string> errors;
        Watch watch;
        if (c.image) {
            ObjectUploader::Instance()->UploadImage(
                preview.string(), 8, 6, {}, "preview.png", 0, true, 5,
                [&](const Object3d::UploadObjectSuccessResponse& r) { done.push_back(r); },
                [&](const std::string& e) { errors.push_back(e); });
        } else {
            Start(Mask(false), watch);
        }
        // The storage form is asked for and held: the file changes meanwhile.
        ASSERT_TRUE(StepUntil([&] { return !RequestsTo("/api/attachments").empty(); }));
        // So far only the form has been asked for and no file content has gone out. An uploader
        // that read the disk at sending time would now send the changed bytes.
        c.change();
        // Only one of the two chains runs in a case, so the sum of all reports serves as the
        // signal for either.
        ASSERT_TRUE(StepUntil([&] { return watch.reports() + done.size() + errors.size() > 0; }));
        Frames(5);
        ASSERT_THAT(watch.errors, ::testing::IsEmpty());
        ASSERT_THAT(errors, ::testing::IsEmpty());
        const auto stored = routes.storedUploads();
        // A photo is one stored object; a mask is two, the preview and then the archive.
        ASSERT_EQ(stored.size(), c.image ? 1u : 2u);
        EXPECT_EQ(stored[0].bytes, previewBytes);
        if (!c.image) {
            EXPECT_EQ(stored[1].bytes, maskBytes);
            ASSERT_EQ(watch.uploaded.size(), 1u);
            // In the replaced case the file on disk is no longer an archive by now, so this folder
            // can only come from the content held since the start.
            EXPECT_TRUE(fs::exists(store() / "LocalMasks" / watch.uploaded[0].Id / "maskData.json"))
                << "unpacked from what was sent";
        }
        EXPECT_THAT(backend_testing::Tree(root() / "cache"), ::testing::IsEmpty()) << "the copies sent are removed";
        ASSERT_TRUE(routes.SetFault("POST", "api/attachments", {}));
    }
}

// A photo into a chosen album: the URL-encoded storage form with its reference, the nine-section
// storage post, and the image record, whose answer is passed on as it came.
TEST_F(UploadsTest, ImageGoesIntoTheChosenAlbum) {
    routes.AddAlbum({.id = 5, .title = "Content"});
    std::optional<Object3d::UploadObjectSuccessResponse> done;
    std::vector<std::string> errors;
    // Only the tag, the title text and the album matter to the checks below; the title is the file
    // name, so nothing is derived from the path.
    ObjectUploader::Instance()->UploadImage(
        preview.string(), 8, 6, {"sea"}, "preview.png", 0, true, 5,
        [&](const Object3d::UploadObjectSuccessResponse& r) { done = r; },
        [&](const std::string& e) { errors.push_back(e); });
    ASSERT_TRUE(StepUntil([&] { return done || !errors.empty(); }));
    // The wait ends with a result or with an error. If done is empty there is an error to print,
    // and errors[0] is read only then.
    ASSERT_TRUE(done) << errors[0];
    EXPECT_EQ(done->Type, "image");
    ASSERT_TRUE(done->Album);
    EXPECT_EQ(done->Album->Title, "Content");
    auto link = RequestsTo("/api/attachments");
    ASSERT_EQ(link.size(), 1u);
    // The brackets of the field names appear as %5B and %5D and the slash of image/png as %2F. The
    // width 8 and height 6 are the numbers passed to UploadImage.
    EXPECT_EQ(link[0].body,
              "attachment%5Bcontent_type%5D=image%2Fpng&attachment%5Bwidth%5D=8&attachment%5Bheight%5D=6"
              "&attachment%5Breference%5D=image");
    ASSERT_EQ(RequestsTo("/storage/form").size(), 1u);
    // The count matches the mask's preview form: eight signed fields and the file.
    EXPECT_EQ(RequestsTo("/storage/form")[0].form.size(), 9u);
    auto image = RequestsTo("/api/images");
    ASSERT_EQ(image.size(), 1u);
    // Unlike the 3D record, the image record has a price section even when it is not for sale,
    // with the value 0.
    EXPECT_THAT(Names(image[0]), ElementsAre("image[title]", "image[attachment_id]", "image[for_sale]",
                                             "image[price]", "image[album_id]", "image[allow_publish]",
                                             "image[tags][]"));
    EXPECT_EQ(image[0].form[2].value, "false");
    EXPECT_EQ(image[0].form[3].value, "0");
    // The answer gives the id as text while the album lists numbers, hence the conversion.
    EXPECT_THAT(routes.album(5)->items, ElementsAre(std::stoll(done->Id)));
}

// An uploaded photo is on its album's pages, beside the album's 3D items, and is found by its id,
// read through the service's API as a client reads them.
TEST_F(UploadsTest, AnUploadedPhotoIsOnItsAlbumsPagesAndFoundById) {
    routes.AddMedia({.id = 70, .title = "Fox"});
    // The album already holds item 70, so the page read below has to show both kinds of content
    // together.
    routes.AddAlbum({.id = 5, .title = "Content", .items = {70}});
    std::optional<Object3d::UploadObjectSuccessResponse> done;
    std::vector<std::string> errors;
    ObjectUploader::Instance()->UploadImage(
        preview.string(), 8, 6, {"sea"}, "Sea", 0, true, 5,
        [&](const Object3d::UploadObjectSuccessResponse& r) { done = r; },
        [&](const std::string& e) { errors.push_back(e); });
    ASSERT_TRUE(StepUntil([&] { return done || !errors.empty(); }));
    ASSERT_TRUE(done) << errors[0];
    // Uses EXPECT for the wait because a gtest ASSERT cannot stand in a function that returns a
    // value. Callers check the response code themselves.
    const auto get = [&](const std::string& relative) {
        auto request = engine::WebRequest::Get(routes.BaseUrl() + relative);
        // This request does not go through the uploader, so the token has to be added by hand.
        request->SetRequestHeader("Authorization", "Bearer tok-1");
        request->Send();
        EXPECT_TRUE(StepUntil([&] { return request->isDone(); }));
        return request;
    };
    auto page = get("api/albums/5/images?page=1");
    ASSERT_EQ(page->responseCode(), 200) << page->downloadHandler().text();
    auto listed = engine::json::FromJson<Stickers3DJSON>(page->downloadHandler().text());
    ASSERT_TRUE(listed);
    std::vector<std::string> titles;
    for (const auto& item : listed->collection) titles.push_back(item.title + ":" + item.type);
    // The older item comes first and the new photo after it; the type is what tells them apart on
    // a mixed page.
    EXPECT_THAT(titles, ElementsAre("Fox:media_3d", "Sea:image"));
    ASSERT_EQ(listed->collection.size(), 2u);
    // The page gives a numeric id and the upload's answer a text one, so they are compared as
    // text.
    EXPECT_EQ(std::to_string(listed->collection[1].id), done->Id);
    EXPECT_FALSE(listed->collection[1].image.url.empty());

    auto byId = get("api/images/" + done->Id);
    ASSERT_EQ(byId->responseCode(), 200) << byId->downloadHandler().text();
    auto item = engine::json::FromJson<Object3d::Object3d>(byId->downloadHandler().text());
    ASSERT_TRUE(item);
    EXPECT_EQ(item->title, "Sea");
    EXPECT_EQ(item->type, "image");
}

// A refusal shows the service's error titles when its body lists them, else the platform's text;
// the log holds at most the status and the body's length, never the body.
TEST_F(UploadsTest, ARefusalShowsTheServicesTitlesOrThePlatformTextAndNeverLogsTheBody) {
    // Each of the planted bodies contains this text, so one search of the log shows whether a body
    // was written to it.
    const std::string secret = "dev@example.org";
    struct Case {
        const char* label;
        const char* method;
        const char* path;
        devservice::Fault fault;
        // The full text handed to the caller: the titles joined with \r\n, else the HTTP status
        // line. The storage's 200 gets a sentence of its own, since its status line would not read
        // as an error.
        std::string shown;
    };
    const std::string titles = R"({"errors":[{"title":"Title is taken"},{"title":"Too many tags"}],"email":")" +
                               secret + R"("})";
    for (const Case& c : std::vector<Case>{
             {"titles", "POST", "api/images", devservice::Fault::StatusCode(422, titles, "application/json"),
              "Title is taken\r\nToo many tags"},
             {"no titles", "POST", "api/images",
              devservice::Fault::StatusCode(422, R"({"user":{"email":")" + secret + R"("}})", "application/json"),
              "HTTP/1.1 422 Unprocessable Entity"},
             {"storage refuses", "POST", "storage/form",
              devservice::Fault::StatusCode(403, "<Error><Owner>" + secret + "</Owner></Error>"),
              "HTTP/1.1 403 Forbidden"},
             {"storage answers 200", "POST", "storage/form",
              devservice::Fault::StatusCode(200, "<Owner>" + secret + "</Owner>"),
              "The service answered with status 200"},
             {"link refused", "POST", "api/attachments", devservice::Fault::StatusCode(500, secret),
              "HTTP/1.1 500 Internal Server Error"}}) {
        SCOPED_TRACE(c.label);
        ASSERT_TRUE(routes.SetFault(c.method, c.path, c.fault));
        // A new capture per case keeps the count from mixing in lines of earlier uploads.
        engine::LogCapture log;
        std::vector<std::string> errors;
        bool done = false;
        // With -1 in place of an album id, no album has to be added to the routes first.
        ObjectUploader::Instance()->UploadImage(
            preview.string(), 8, 6, {"sea"}, "preview.png", 0, true, -1,
            [&](const Object3d::UploadObjectSuccessResponse&) { done = true; },
            [&](const std::string& e) { errors.push_back(e); });
        ASSERT_TRUE(StepUntil([&] { return done || !errors.empty(); }));
        Frames(3);
        EXPECT_FALSE(done);
        EXPECT_THAT(errors, ElementsAre(c.shown));
        EXPECT_EQ(log.Count(secret), 0);
        // Takes the fault back so that the next case reaches its own step: the image record comes
        // after the storage form, and both come after the link.
        routes.SetFault(c.method, c.path, {});
        routes.ClearViolations();
    }
}

// The service may answer a record it made with 201: that is a success wherever the record parses,
// and no step is sent twice.
TEST_F(UploadsTest, ACreatedAnswerWithItsRecordIsASuccess) {
    struct Case {
        const char* method;
        const char* path;
        // Picks the chain that sends the request: the archive link, the media record and the album
        // search belong to a mask upload, the image record to a photo.
        bool mask;
    };
    for (const Case& c : {Case{"POST", "api/attachments", false}, Case{"POST", "api/images", false},
                          Case{"POST", "api/media_3d_attachments", true}, Case{"POST", "api/media", true},
                          Case{"POST", "api/albums", true}}) {
        SCOPED_TRACE(c.path);
        // Clearing also makes the public mask create its album anew in each round. If the album
        // were still there, the api/albums case would only search and would not test a creation.
        routes.Clear();
        routes.SetToken("tok-1");
        service.ClearRequests();
        // Only the status of the answer changes; the record is still the route's own, which the
        // next step needs.
        ASSERT_TRUE(routes.SetFault(c.method, c.path, devservice::Fault::SuccessCode(201)));
        if (c.mask) {
            Watch watch;
            Start(Mask(true), watch);
            Finish(watch);
            EXPECT_THAT(watch.errors, ::testing::IsEmpty());
            EXPECT_EQ(watch.uploaded.size(), 1u);
            EXPECT_EQ(RequestsTo("/api/media").size(), 1u);
        } else {
            std::optional<Object3d::UploadObjectSuccessResponse> done;
            std::vector<std::string> errors;
            ObjectUploader::Instance()->UploadImage(
                preview.string(), 8, 6, {"sea"}, "preview.png", 0, true, -1,
                [&](const Object3d::UploadObjectSuccessResponse& r) { done = r; },
                [&](const std::string& e) { errors.push_back(e); });
            ASSERT_TRUE(StepUntil([&] { return done || !errors.empty(); }));
            EXPECT_TRUE(done) << (errors.empty() ? "" : errors[0]);
            EXPECT_EQ(RequestsTo("/api/images").size(), 1u);
        }
        // One request per step shows that a 201 was not taken for a failure and sent again. The
        // album path counts 2, a search and a creation. The path is turned into a std::string
        // because comparing two const char pointers with == would compare addresses.
        EXPECT_EQ(RequestsTo("/" + std::string(c.path)).size(), std::string(c.path) == "api/albums" ? 2u : 1u);
        routes.SetFault(c.method, c.path, {});
    }
}

TEST(UploadRecords, ContentTypesProgressAndAnswers) {
    // The extension is matched without regard to case, JPEG files are given the PNG type, and an
    // empty result means that the kind is not known, as for .webm or a name without an extension.
    for (auto [path, type] : std::vector<std::pair<std::string, std::string>>{
             {"a.gif", "image/gif"}, {"a.MP4", "video/mp4"}, {"a.webm", ""}, {"a.JPG", "image/png"},
             {"a.jpeg", "image/png"}, {"a.png", "image/png"}, {"a.txt", ""}, {"noext", ""}})
        EXPECT_EQ(ObjectUploader::ImageContentType(path), type) << path;

    using P = ObjectUploader::UploadingProgress;
    // Each state covers a quarter of the whole: (state + part) / 4. Half of state 0 gives 0.125,
    // the start of state 1 gives 0.25, the end of state 2 gives 0.75 and the end of state 3 gives
    // 1. The extra parentheses keep the comma inside the braces from splitting the macro's
    // arguments.
    EXPECT_FLOAT_EQ((P{Step::GettingAttachmentLink, 0.5f}.GeneralProgress()), 0.125f);
    EXPECT_FLOAT_EQ((P{Step::GettingObjectLink, 0}.GeneralProgress()), 0.25f);
    EXPECT_FLOAT_EQ((P{Step::UploadingObject, 1}.GeneralProgress()), 0.75f);
    EXPECT_FLOAT_EQ((P{Step::UploadingAttachment, 1}.GeneralProgress()), 1.0f);
    // 4 is one past the last state, so the lookup must throw and not return a progress above 1.
    EXPECT_THROW((P{static_cast<Step>(4), 0}.GeneralProgress()), std::out_of_range);

    // The id arrives as a number but is kept as text, the null objects read as empty, and the mask
    // flag, which the answer does not contain, reads as false.
    auto answer = engine::json::named::FromJson<Object3d::UploadObjectSuccessResponse>(
        R"({"id": 1234, "title": "T", "album": null, "image": null, "subcategory_id": null, "price": 3})");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->Id, "1234");
    EXPECT_FALSE(answer->Album);
    EXPECT_FALSE(answer->Image);
    EXPECT_FALSE(answer->isMaskComponent);
    EXPECT_EQ(answer->Price, 3);
}

}  // namespace
