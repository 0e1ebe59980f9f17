// The camera screen's carousel end to end at each screen size: a filter tile on and off, vertical
// swipes between categories with the masks tip, and the screen closed for a photo and reopened.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/e2e/e2e_support.h"
#include "app/e2e/picture_checks.h"
#include "app/ostrel_app.h"
#include "support/engine_fixture.h"

namespace {
namespace fs = std::filesystem;

const std::string kCarousel = "ComplexRecordingPanel/Carousel";
const std::string kGrayscale = kCarousel + "/ResizablePart/Pages/Filters/SV/Container/Grayscale";
const std::string kPages = kCarousel + "/ResizablePart/Pages";
const std::string kEditor = "PostprocessCanvas/PostprocessUI/ControlPanel";

// From the middle of the pages, a ninth of the screen's height down gives the next category, up the
// previous.
std::string Swipe(const e2e::ScreenSize& screen, int direction) {
    return "drag " + kPages + " 0 " + std::to_string(direction * screen.height / 9) + "\nwait-seconds 1\n";
}

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}
}  // namespace

class CarouselRoadTest : public e2e::ScreenRoadTest {};

TEST_P(CarouselRoadTest, TilesSwipesTipsAndReopeningTheCameraScreen) {
    auto run = testing_support::MakeTempFolder("carousel-run");
    const std::string grey = (run / "grey.png").string(), colour = (run / "colour.png").string();
    const std::string swipeDown = Swipe(screen(), -1), swipeUp = Swipe(screen(), 1);
    const std::string masksVisit = swipeDown + "wait-for " + kCarousel + "/MaskTips 120\n" + swipeUp;
    const std::string script =
        "wait-frames 2\nopen-camera front\nwait-seconds 2\n"
        "tap " + kGrayscale + "\nwait-frames 2\nscreenshot ObjectsCamera " + grey + "\n" +
        "wait-seconds 1\ntap " + kGrayscale + "\nwait-frames 2\nscreenshot ObjectsCamera " + colour + "\n" +
        "wait-seconds 1\n" + swipeDown + "wait-for " + kCarousel + "/CategoryName 120\n" + swipeUp +
        masksVisit + masksVisit + swipeDown + swipeUp +
        "tap ComplexRecordingPanel/Shutter/Track/RecordingButton\nwait-for " + kEditor + " 120\n"
        "tap " + kEditor + "/Cancel\nwait-seconds 1\nwait-for " + kGrayscale + " 120\nquit\n";
    const int code = e2e::RunScenario(run, "", script, screen());
    const std::string log = e2e::Read(run / "ostrel.log");
    ASSERT_EQ(code, 0) << log;

    EXPECT_EQ(e2e::MostColour(e2e::LoadPicture(grey)), 0) << "the Grayscale tile applies the filter";
    EXPECT_GT(e2e::MostColour(e2e::LoadPicture(colour)), 60) << "tapped again it comes off";
    // Filled when the store loaded and again when the camera screen came back, one set each time:
    // three filters, three masks and four models each with a more button, two bodies and its button.
    EXPECT_EQ(Count(log, "Carousel pages: Filters 3, Masks 4, Models 4, Avatars 3"), 2) << log;
    EXPECT_EQ(Count(log, "Carousel pages:"), 2);
    // Four visits to the masks category: the tip showed on the first three (waited for above).
    const std::string prefs = e2e::Read(run / "persistent" / "prefs.json");
    EXPECT_NE(prefs.find("\"tips-masks\": 3"), std::string::npos) << prefs;
    fs::remove_all(run);
}

INSTANTIATE_TEST_SUITE_P(Screens, CarouselRoadTest, ::testing::ValuesIn(e2e::kScreens), e2e::ScreenName);
