/*
 * Runs BackgroundDownload against a DevService that the fixture starts for each test, to see how a
 * download ends and what it leaves on disk. SetUp serves a 200 KiB blob and creates the download
 * folder; the tests then set faults, start downloads into that folder and step the engine. The
 * steps are needed because a running download finishes in the engine's per-frame poll. The
 * folder's listing shows temporaries as well as finished files, so it tells whether a failed or
 * stopped download cleaned up.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "devservice/dev_service.h"
#include "engine/data/files.h"
#include "platform/download/background_download.h"
#include "support/engine_fixture.h"
#include "support/step_until.h"

using platform::BackgroundDownload;
using platform::DownloadStatus;
namespace fs = std::filesystem;

namespace {

class BackgroundDownloadTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(service.Start(&error)) << error;
        service.ServeBlobs("/files");
        service.PutBlob("pack.zip", std::string(200 * 1024, 'p'));
        fs::create_directories(folder);
    }

    // Steps the engine until the status leaves Running, whether for Done or Failed; callers assert
    // on the result before they read the outcome.
    bool Ends(const BackgroundDownload::Ptr& d) {
        return testing_support::StepUntil(eng(), [&] { return d->status() != DownloadStatus::Running; });
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
        // A directory iterator gives no fixed order, so the names are sorted for comparison.
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path folder = root() / "downloads";
    devservice::DevService service;
};

}  // namespace

TEST_F(BackgroundDownloadTest, AFileLandsWholeOrNotAtAll) {
    service.PutBlob("small.zip", "zip bytes");
    struct Case {
        std::string label;
        std::string url;
        devservice::Fault fault;
        DownloadStatus status;
        std::string errorHas;
    } cases[] = {
        {"complete", service.Url("/files/pack.zip"), {}, DownloadStatus::Done, ""},
        {"missing", service.Url("/files/none.zip"), {}, DownloadStatus::Failed, "HTTP 404"},
        {"server error", service.Url("/files/pack.zip"), devservice::Fault::StatusCode(500, "down"),
         DownloadStatus::Failed, "500"},
        {"cut mid-body", service.Url("/files/pack.zip"), devservice::Fault::Truncated(), DownloadStatus::Failed, ""},
        {"not http", "file:///etc/passwd", {}, DownloadStatus::Failed, "not an http or https URL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Set anew for each case, so a fault does not carry over into the next one.
        service.SetFault("GET", "/files/{name*}", c.fault);
        const fs::path target = folder / (c.label + ".zip");
        auto download = BackgroundDownload::Start(c.url, target);
        EXPECT_EQ(download->status(), DownloadStatus::Running) << "the state changes only in a frame's poll";
        ASSERT_TRUE(Ends(download));
        EXPECT_EQ(download->status(), c.status) << download->error();
        EXPECT_NE(download->error().find(c.errorHas), std::string::npos) << download->error();
        if (c.status == DownloadStatus::Done) {
            EXPECT_EQ(download->progress(), 1.0f);
            EXPECT_EQ(fs::file_size(target), 200u * 1024);
        } else {
            EXPECT_FALSE(fs::exists(target));
        }
    }
    EXPECT_EQ(Names(), (std::vector<std::string>{"complete.zip"})) << "no temporary file is left";
}

TEST_F(BackgroundDownloadTest, StoppedDownloadsLeaveNothing) {
    service.SetFault("GET", "/files/{name*}", devservice::Fault::Stall());
    auto disposed = BackgroundDownload::Start(service.Url("/files/pack.zip"), folder / "a.zip");
    auto stopped = BackgroundDownload::Start(service.Url("/files/pack.zip"), folder / "b.zip");
    // Both requests must have reached the service first, so that the downloads are stopped in the
    // middle of a transfer.
    ASSERT_TRUE(testing_support::StepUntil(eng(), [&] { return service.requestCount() == 2; }));
    disposed->Dispose();
    EXPECT_EQ(disposed->status(), DownloadStatus::Failed);
    EXPECT_EQ(disposed->error(), "stopped");
    EXPECT_EQ(stopped->status(), DownloadStatus::Running);
    BackgroundDownload::StopAll();
    EXPECT_EQ(stopped->status(), DownloadStatus::Failed);
    EXPECT_EQ(stopped->error(), "stopped");
    // Lets the held responses go on after the stop; the two frames then give a late arrival its
    // chance to create a file.
    service.ReleaseStalls();
    Frames(2);
    EXPECT_TRUE(Names().empty()) << "temporaries removed, nothing renamed into place";
}

TEST_F(BackgroundDownloadTest, ProfileFaultsFailTheNamedDownloadsSoManyTimes) {
    BackgroundDownload::ConfigureFaults({{"pack.zip", 2}, {"", 5}});
    std::vector<DownloadStatus> seen;
    for (int i = 0; i < 3; ++i) {
        auto download = BackgroundDownload::Start(service.Url("/files/pack.zip"), folder / "pack.zip");
        ASSERT_TRUE(Ends(download));
        seen.push_back(download->status());
    }
    EXPECT_EQ(seen, (std::vector<DownloadStatus>{DownloadStatus::Failed, DownloadStatus::Failed, DownloadStatus::Done}));
    // Of the three downloads the first two use up the count for pack.zip, and the third alone
    // makes a request.
    EXPECT_EQ(service.requestCount(), 1u) << "failed ones never reach the service";
}
