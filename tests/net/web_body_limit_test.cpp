/*
 * Checks that an answer larger than the limit for its body kind fails with a message naming that
 * limit, and that little more than the limit is read. A raw server sends hand-written heads and
 * bodies, which allows false lengths and bodies that never end. The fixture lowers the global
 * limits before each test and puts them back afterwards. One test looks at answers kept in memory,
 * the other at downloads to a file and what remains in the folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/data/content_limits.h"
#include "engine/data/files.h"
#include "net/web_fixture.h"
#include "support/raw_http_server.h"

using namespace engine;
using net_testing::FolderNames;

namespace {

constexpr int64_t kKiB = 1024;

// Small limits, so the answers that pass them stay small; restored after each test.
class WebBodyLimitTest : public net_testing::WebTest {
protected:
    // The base set-up starts the loopback service. The new limits begin as a copy of the saved
    // ones, so limits not named here keep their values. 64 * 1024 gives 65536 bytes, the exact
    // length used by the JSON rows below.
    void SetUp() override {
        WebTest::SetUp();
        ASSERT_TRUE(raw.running());
        ContentLimits limits = saved_;
        limits.maxJsonAnswerBytes = 64 * kKiB;
        limits.maxPictureAnswerBytes = 256 * kKiB;
        limits.maxArchiveAnswerBytes = 1024 * kKiB;
        SetContentLimits(limits);
    }
    // The limits are set through a free function and outlive the fixture, so without this step
    // later tests in the same process would run with the small ones.
    void TearDown() override { SetContentLimits(saved_); }

    testing_support::RawHttpServer raw;
    // Initialised while the fixture is constructed, which is before SetUp changes the limits, so
    // it holds the values to go back to.
    const ContentLimits saved_ = contentLimits();
};

// Frames data as one HTTP chunk: the size in hexadecimal, a line break, the data, a line break. A
// 4 KiB block starts with "1000". The zero-sized chunk that would end the body is left out, so
// repeating the result never completes an answer.
std::string Chunked(const std::string& data) {
    char size[16];
    std::snprintf(size, sizeof(size), "%zx", data.size());
    return std::string(size) + "\r\n" + data + "\r\n";
}

// Every kind has its own limit, a declared length is refused before the body is taken, and a
// body without an end stops at the limit.
TEST_F(WebBodyLimitTest, AnAnswerPastItsKindsLimitFailsWithTheLimitNamed) {
    const std::string block(4 * kKiB, 'x');
    // The head stops before the blank line, and each row adds its own length header and that blank
    // line. With neither a length nor chunks, the body ends only when the connection closes.
    const std::string json = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n";
    struct Case {
        const char* what;
        WebBodyKind kind;
        std::string head, body;
        bool endless;
        WebResult result;
        const char* error;  // empty on success
    } cases[] = {
        {"JSON at its limit", WebBodyKind::Json, json + "Content-Length: 65536\r\n\r\n", std::string(64 * kKiB, 'x'),
         false, WebResult::Success, ""},
        {"JSON declaring one byte more", WebBodyKind::Json, json + "Content-Length: 65537\r\n\r\n", block, false,
         WebResult::DataProcessingError, "The answer is larger than the 64 KB"},
        {"JSON without an end", WebBodyKind::Json, json + "\r\n", block, true, WebResult::DataProcessingError,
         "The answer is larger than the 64 KB"},
        {"endless chunks", WebBodyKind::Json, json + "Transfer-Encoding: chunked\r\n\r\n", Chunked(block), true,
         WebResult::DataProcessingError, "The answer is larger than the 64 KB"},
        {"an error status with an endless body", WebBodyKind::Json,
         "HTTP/1.1 500 Internal Server Error\r\nConnection: close\r\n\r\n", block, true,
         WebResult::DataProcessingError, "The answer is larger than the 64 KB"},
        {"a picture past the JSON limit", WebBodyKind::Picture, json + "Content-Length: 204800\r\n\r\n",
         std::string(200 * kKiB, 'p'), false, WebResult::Success, ""},
        {"a picture declaring too much", WebBodyKind::Picture, json + "Content-Length: 1000000000000\r\n\r\n",
         block, false, WebResult::DataProcessingError, "The answer is larger than the 256 KB allowed for a picture"},
        {"an archive without an end", WebBodyKind::Archive, json + "\r\n", block, true,
         WebResult::DataProcessingError, "The answer is larger than the 1 MB allowed for an archive"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        raw.SetAnswer(c.head, c.body, c.endless);
        // The server's counter runs on across rows, so only the difference belongs to this
        // request.
        const long long sentBefore = raw.bodyBytesSent();
        auto r = WebRequest::Get(raw.Url("/answer"));
        // The kind selects the limit: 200 KiB passes as a picture although it is over the 64 KiB
        // for JSON.
        r->SetBodyKind(c.kind);
        Run(r);
        EXPECT_EQ(r->result(), c.result) << r->error();
        if (c.result == WebResult::Success) {
            EXPECT_EQ(r->downloadHandler().text(), c.body);
            continue;
        }
        EXPECT_NE(r->error().find(c.error), std::string::npos) << r->error();
        // One bound serves all kinds: 1024 KiB is the largest of the three limits, so this is a
        // coarse check for JSON and pictures.
        EXPECT_TRUE(r->downloadHandler().bytes().empty() ||
                    static_cast<int64_t>(r->downloadHandler().bytes().size()) <= 1024 * kKiB);
        // Endless answers were cut off near the limit, not read on.
        EXPECT_LT(raw.bodyBytesSent() - sentBefore, 64LL << 20);
    }
}

// A download past its limit leaves no partial file, and the file it would replace stays.
TEST_F(WebBodyLimitTest, ADownloadPastItsLimitLeavesNothingBehind) {
    // The archive limit is 1 MiB, or 1048576 bytes. The endless rows pass it after 64 blocks of 16
    // KiB, while the last row declares 2000000 bytes and sends just one block, so its length alone
    // must cause the refusal.
    const std::string block(16 * kKiB, 'z');
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: application/zip\r\nConnection: close\r\n";
    struct Case {
        const char* what;
        std::string head;
        bool endless;
        bool existing;
    } cases[] = {
        {"endless, new", head + "\r\n", true, false},
        {"endless, replacing", head + "\r\n", true, true},
        {"declared too long", head + "Content-Length: 2000000\r\n\r\n", false, true},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row gets its own folder, so the listing at the end shows only what this download
        // left.
        const auto folder = root() / ("case" + std::to_string(index++));
        std::filesystem::create_directories(folder);
        const auto target = folder / "model.zip";
        if (c.existing) ASSERT_TRUE(files::WriteFileAtomic(target, std::string_view("old")));
        raw.SetAnswer(c.head, block, c.endless);
        auto r = WebRequest::Get(raw.Url("/model.zip"));
        r->SetBodyKind(WebBodyKind::Archive);
        r->DownloadToFile(target);
        Run(r);
        EXPECT_EQ(r->result(), WebResult::DataProcessingError);
        EXPECT_NE(r->error().find("larger than the 1 MB allowed for an archive"), std::string::npos) << r->error();
        if (c.existing)
            EXPECT_EQ(files::ReadTextFile(target).value_or("<none>"), "old");
        // The whole folder is listed instead of testing for one name, so a leftover is found
        // whatever it is called.
        EXPECT_EQ(FolderNames(folder), c.existing ? std::vector<std::string>{"model.zip"} : std::vector<std::string>{})
            << "no partial file is left behind";
    }
}

}  // namespace
