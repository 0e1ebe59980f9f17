// Item links on the loopback service: a received link to a mask opens the link dialog, and
// confirming downloads the mask and puts it on the faces; the preview card's more menu copies an
// item's short link, and of two quick copies the second item's link is the one copied.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/backend/backend_fixture.h"
#include "app/e2e/e2e_support.h"
#include "app/e2e/picture_checks.h"
#include "devservice/dev_service.h"
#include "devservice/service_routes.h"
#include "engine/archive/zip_archive.h"
#include "engine/core/engine.h"
#include "support/engine_fixture.h"

namespace {
namespace fs = std::filesystem;
using ::testing::HasSubstr;

constexpr engine::Color32 kPaint{30, 220, 60, 255};

// A mask of one paint layer of a single colour, zipped as the service stores it.
std::string PaintMaskArchive(const fs::path& folder) {
    engine::Engine scoped;
    const fs::path mask = folder / "paint-mask";
    std::string error;
    fs::create_directories(mask / "layers" / "0");
    for (const auto& [file, bytes] : {std::pair{mask / "maskData.json", std::string(R"({"layers": [{"name": "paint"}]})")},
                                      {mask / "preview.png", backend_testing::PngBytes(64, 64, kPaint)},
                                      {mask / "layers" / "0" / "texture.png", backend_testing::PngBytes(64, 64, kPaint)}})
        EXPECT_TRUE(engine::files::WriteFileAtomic(file, bytes, &error)) << error;
    auto packed = engine::ZipArchive::PackFolder(mask, folder / "paint-mask.zip");
    EXPECT_TRUE(packed) << packed.error;
    return e2e::Read(folder / "paint-mask.zip");
}

class LinksRoadTest : public e2e::ScreenRoadTest {};
}  // namespace

// On the front camera's scripted face, in the middle of the picture: before the link no pixel has
// the mask's colour; after confirming, a face-sized patch of it sits in the middle.
TEST_P(LinksRoadTest, AMaskLinkOpensTheDialogAndTheConfirmedMaskSitsOnTheFaces) {
    auto run = testing_support::MakeTempFolder("mask-link-run");
    devservice::DevService service;
    devservice::ServiceRoutes routes(service);
    routes.PutFile("masks/7.zip", PaintMaskArchive(run), "application/zip");
    {
        engine::Engine scoped;
        routes.PutFile("masks/7.png", backend_testing::PngBytes(64, 64, kPaint), "image/png");
    }
    routes.AddMedia({.id = 7, .title = "Green face", .type = "mask", .archive = "masks/7.zip", .preview = "masks/7.png"});
    std::string error;
    ASSERT_TRUE(service.Start(&error)) << error;

    const fs::path bare = run / "bare.png", masked = run / "masked.png";
    const std::string script =
        "wait-frames 3\nopen-camera ar\nwait-seconds 2\nscreenshot ObjectsCamera " + bare.string() + "\n"
        "deep-link https://velmorant.com/ostrel?image_id=7\n"
        "wait-for LibraryCanvas/LinkDialog 120\nwait-frames 2\ntap LibraryCanvas/LinkDialog/Open\n"
        "wait-file " + (run / "persistent/LocalMasks/7/maskData.json").string() + " 120\n"
        // The screen leaves AR for the face masks behind its loading cover, then the mask comes on.
        "wait-seconds 5\n"
        "screenshot ObjectsCamera " + masked.string() + "\nquit\n";
    ASSERT_EQ(e2e::RunScenario(run, routes.BaseUrl(), script, screen()), 0) << e2e::Read(run / "ostrel.log");
    const std::string log = e2e::Read(run / "ostrel.log");

    EXPECT_THAT(log, HasSubstr("link receiveed: https://velmorant.com/ostrel?image_id=7"));
    EXPECT_TRUE(fs::exists(run / "persistent" / "LocalMasks" / "7" / "maskData.json")) << "the mask was downloaded";
    auto painted = [](int, int, const uint8_t* p) {
        return std::abs(p[0] - kPaint.r) + std::abs(p[1] - kPaint.g) + std::abs(p[2] - kPaint.b) < 60;
    };
    const auto before = e2e::LoadPicture(bare), after = e2e::LoadPicture(masked);
    ASSERT_EQ(after.width, screen().ShotWidth());
    ASSERT_EQ(after.height, screen().ShotHeight());
    // Lengths of a 180 x 320 shot, in proportion to this one's.
    const double w = after.width, h = after.height, s = w / 180;
    EXPECT_EQ(e2e::SpotOf(before, painted).count, 0u);
    const auto mask = e2e::SpotOf(after, painted);
    EXPECT_GT(mask.count, w * h / 20) << "a face-sized patch";
    EXPECT_NEAR(mask.x, w / 2, 15 * s);
    EXPECT_NEAR(mask.y, h / 2, 25 * h / 320);
    EXPECT_GT(mask.left, 10 * s);
    EXPECT_LT(mask.right, w - 10 * s) << "the camera picture shows around the mask";
    EXPECT_THAT(routes.violations(), ::testing::IsEmpty());
    service.Stop();
    if (!::testing::Test::HasFailure()) fs::remove_all(run);
}

// The preview card's more menu copies the item's short link and says so. Two copies of two items
// in quick succession, the link service answering each after a delay and the first only once the
// second was asked for: the first answer is dropped; the second item's link is the one on the
// clipboard.
// On the small screen: the second result is touched at its place there.
TEST(LinkCopyRoadTest, TheCardCopiesTheShortLinkAndOfTwoQuickCopiesTheSecondWins) {
    auto run = testing_support::MakeTempFolder("copy-link-run");
    devservice::DevService service;
    devservice::ServiceRoutes routes(service);
    {
        engine::Engine scoped;
        routes.PutFile("previews/a.png", backend_testing::PngBytes(64, 64, {220, 120, 40, 255}), "image/png");
    }
    routes.AddMedia({.id = 5001, .title = "Bunny by Ann", .preview = "previews/a.png"});
    routes.AddMedia({.id = 5004, .title = "Cat by Cy", .preview = "previews/a.png"});
    std::string error;
    ASSERT_TRUE(service.Start(&error)) << error;
    const fs::path profile = run / "slow-links.json";
    ASSERT_TRUE(engine::files::WriteFileAtomic(profile, R"({"android": {"shortLinks": {"delayMs": 2000, "answerAfterRequest": 2}}})", &error))
        << error;

    const std::string search = "LibraryCanvas/SearchFrame/LibrarySearch";
    const std::string cell = search + "/Results/Grid/Content/ResultCell(Clone)";
    const std::string card = "LibraryCanvas/ItemPreview/Card";
    const std::string copy = "tap " + card + "/More\nwait-frames 1\ntap " + card + "/MorePanel/CopyLink\n";
    // The default results, "by", show both items side by side: the first cell by its path, the
    // second at its place on the 360 x 640 screen (pixels from the lower left), a few frames apart.
    const std::string script =
        "wait-frames 3\nopen-camera ar\nwait-seconds 1.5\nside-panel models\nwait-frames 2\n"
        "tap ComplexRecordingPanel/SidePanel/Explore\nwait-for " + cell + " 120\nwait-seconds 1\n"
        "tap " + cell + "\nwait-for " + card + " 120\n" + copy + "tap " + card + "/Back\n"
        "touch 180 448\nwait-for " + card + " 120\n" + copy + "wait-for LibraryCanvas/LinkNotice 120\nquit\n";
    ASSERT_EQ(e2e::RunScenario(run, routes.BaseUrl(), script, {"--profile", profile.string()}), 0)
        << e2e::Read(run / "ostrel.log");

    // The phone's call log, in order: the requests, their answers and what reached the clipboard.
    std::vector<std::string> order, asked, answers, copied;
    for (const auto& line : e2e::Lines(e2e::Read(run / "persistent" / "android_calls.log"))) {
        const auto call = nlohmann::json::parse(line, nullptr, false);
        if (!call.is_object()) continue;
        const std::string what = call.value("target", "") + "." + call.value("call", "");
        if (what == "ShortLinks.GetShortLinkAsync") {
            order.push_back("ask " + call.value("request", ""));
            asked.push_back(call.value("longLink", ""));
            EXPECT_EQ(call.value("domainUriPrefix", ""), "https://ostrel.page.link") << "models use the camera profile";
            EXPECT_EQ(call.value("androidPackageName", ""), "com.velmorant.camera");
        } else if (what == "ShortLinks.GetShortLinkAsync.answer") {
            order.push_back("answer " + call.value("request", ""));
            answers.push_back(call.value("result", ""));
        } else if (what == "Clipboard.SetText") {
            copied.push_back(call.value("text", ""));
        }
    }
    ASSERT_EQ(asked, (std::vector<std::string>{"https://example.org/items/5001?image_id=5001",
                                                "https://example.org/items/5004?image_id=5004"}));
    ASSERT_EQ(order, (std::vector<std::string>{"ask 1", "ask 2", "answer 1", "answer 2"}))
        << "both copies were asked for before the first answer";
    EXPECT_THAT(answers[1], ::testing::MatchesRegex("https://ostrel\\.page\\.link/[0-9A-Za-z]{17}"));
    EXPECT_EQ(copied, std::vector<std::string>{answers[1]}) << "only the second item's link is copied";
    const std::string log = e2e::Read(run / "ostrel.log");
    EXPECT_NE(log.find("Generated short link " + answers[1]), std::string::npos);
    EXPECT_EQ(log.find("Generated short link " + answers[0]), std::string::npos) << "the first answer was dropped";
    EXPECT_THAT(routes.violations(), ::testing::IsEmpty());
    service.Stop();
    if (!::testing::Test::HasFailure()) fs::remove_all(run);
}

INSTANTIATE_TEST_SUITE_P(Screens, LinksRoadTest, ::testing::ValuesIn(e2e::kScreens), e2e::ScreenName);
