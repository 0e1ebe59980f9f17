/*
 * Checks that a download to a file either puts the complete body at its target or leaves the
 * target as it was. Blobs are served by the loopback service, with faults that replace the answer
 * or cut it short. After each request the tests compare the result, the text kept in memory, the
 * target's content and the folder listing. A second test covers a target that cannot be opened,
 * which must fail before anything is sent.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/data/files.h"
#include "net/web_fixture.h"

using namespace engine;
using devservice::Fault;
using net_testing::FolderNames;

namespace {

class WebDownloadTest : public net_testing::WebTest {};

// The fixed seed gives the same bytes on every run, so a failure can be repeated. The data can
// hold any byte value, including zero and line breaks.
std::string RandomBytes(size_t size) {
    std::mt19937 rng(7);
    std::string s(size, '\0');
    for (auto& c : s) c = static_cast<char>(rng());
    return s;
}

TEST_F(WebDownloadTest, ADownloadLandsWholeOrNotAtAll) {
    service.ServeBlobs("/blobs");
    const std::string payload = RandomBytes(300 * 1024);
    service.PutBlob("files/model.bin", payload);
    struct Case {
        std::string label;
        std::string blob;
        Fault fault;
        bool existing;  // an older file sits at the target
        WebResult result;
        std::string inMemory;  // the error body, kept out of the file
    } cases[] = {
        {"complete, replacing", "files/model.bin", Fault{}, true, WebResult::Success, ""},
        {"complete, new", "files/model.bin", Fault{}, false, WebResult::Success, ""},
        {"missing blob", "files/none.bin", Fault{}, true, WebResult::ProtocolError, "no blob files/none.bin"},
        {"server error", "files/model.bin", Fault::StatusCode(500, "down"), false, WebResult::ProtocolError,
         "down"},
        {"cut mid-body, replacing", "files/model.bin", Fault::Truncated(), true, WebResult::ConnectionError,
         ""},
        {"cut mid-body, new", "files/model.bin", Fault::Truncated(), false, WebResult::ConnectionError, ""},
    };
    int index = 0;
    for (auto& c : cases) {
        SCOPED_TRACE(c.label);
        const auto folder = root() / ("case" + std::to_string(index++));
        std::filesystem::create_directories(folder);
        const auto target = folder / "model.bin";
        if (c.existing) ASSERT_TRUE(files::WriteFileAtomic(target, std::string_view("old")));
        // Set in every row, also when the fault is the empty one, so that it replaces the fault of
        // the row before. The fault is put on the route pattern, not on the single blob's address.
        service.SetFault("GET", "/blobs/{name*}", c.fault);

        auto r = WebRequest::Get(service.Url("/blobs/" + c.blob));
        r->DownloadToFile(target);
        Run(r);
        EXPECT_EQ(r->result(), c.result) << r->error();
        // After a success this is empty because the body went to the file. For an error status the
        // answer's text stays in memory, where the caller can read it, and never lands in the
        // target.
        EXPECT_EQ(r->downloadHandler().text(), c.inMemory);
        if (c.result == WebResult::Success) {
            EXPECT_EQ(files::ReadTextFile(target).value_or("<none>"), payload);
        } else if (c.existing) {
            EXPECT_EQ(files::ReadTextFile(target).value_or("<none>"), "old");
        } else {
            EXPECT_FALSE(std::filesystem::exists(target));
        }
        // The target is expected if it was there before or the download succeeded; any further
        // name is a leftover.
        std::vector<std::string> expected;
        if (c.existing || c.result == WebResult::Success) expected.push_back("model.bin");
        EXPECT_EQ(FolderNames(folder), expected) << "no partial file is left behind";
    }
    service.ClearFault("GET", "/blobs/{name*}");
}

TEST_F(WebDownloadTest, AnUnwritableTargetFailsAtOnceWithoutSending) {
    service.ServeBlobs("/blobs");
    service.PutBlob("x.bin", "x");
    auto r = WebRequest::Get(service.Url("/blobs/x.bin"));
    r->DownloadToFile(root() / "no-such-folder" / "x.bin");
    // Send is called directly, not through Run, because the request has to be done before a single
    // frame is stepped.
    r->Send();
    EXPECT_TRUE(r->isDone());
    EXPECT_EQ(r->result(), WebResult::DataProcessingError);
    EXPECT_NE(r->error().find("no-such-folder"), std::string::npos) << r->error();
    // Frames are stepped before counting, so a request that was queued by mistake would have a
    // chance to go out.
    Frames(2);
    EXPECT_EQ(service.requestCount(), 0u);
}

}  // namespace
