#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "capture/editor/cropp_video_controller.h"
#include "engine/core/game_object.h"
#include "engine/gui/rect_transform.h"
#include "engine/gui/slider.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {
class VideoTrimTest : public testing_support::EngineTest {
protected:
    VideoTrimTest() {
        auto& go = CreateUIObject("Trim");
        start = &CreateUIObject("Start", &go.transform()).AddComponent<Slider>();
        end = &CreateUIObject("End", &go.transform()).AddComponent<Slider>();
        start->SetMaxValue(10);
        trim = &go.AddComponent<CroppVideoController>();
        trim->minSlider = start;
        trim->maxSlider = end;
        start->onValueChanged.Add(trim, &CroppVideoController::MinValueChange);
        end->onValueChanged.Add(trim, &CroppVideoController::MaxValueChange);
        CroppVideoController::OnVideoCroped->Add([this](float s, float e) { published.emplace_back(s, e); });
        Frames(1);
    }
    Slider* start = nullptr;
    Slider* end = nullptr;
    CroppVideoController* trim = nullptr;
    std::vector<std::pair<float, float>> published;
};
}  // namespace

// The start slider counts from the beginning, the end slider from the end; a move that makes them
// meet or cross is pushed back to leave 0.05, and every move publishes the kept range.
TEST_F(VideoTrimTest, SlidersKeepTheirRangeApart) {
    EXPECT_EQ(start->maxValue(), 1) << "both sliders run 0 to 1";
    struct Case {
        const char* label;
        float startAt, endAt;  // end moved first, then start
        float start, end, startBySecond, endBySecond;
    } cases[] = {
        {"apart", 0.2f, 0.3f, 0.2f, 0.3f, 0.2f, 0.7f},
        {"start crossing the end", 0.8f, 0.3f, 0.65f, 0.3f, 0.65f, 0.7f},
        {"start meeting the end", 0.5f, 0.5f, 0.45f, 0.5f, 0.45f, 0.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        start->SetValue(0);
        end->SetValue(c.endAt);
        published.clear();
        start->SetValue(c.startAt);
        EXPECT_NEAR(start->value(), c.start, 1e-5);
        EXPECT_NEAR(end->value(), c.end, 1e-5);
        EXPECT_NEAR(trim->startBySecond, c.startBySecond, 1e-5);
        EXPECT_NEAR(trim->endBySecond, c.endBySecond, 1e-5);
        ASSERT_FALSE(published.empty());
        EXPECT_NEAR(published.back().first, c.startBySecond, 1e-5);
        EXPECT_NEAR(published.back().second, c.endBySecond, 1e-5);
    }

    // The end slider crossing the start is held back the same way.
    end->SetValue(0);
    start->SetValue(0.6f);
    published.clear();
    end->SetValue(0.5f);
    EXPECT_NEAR(end->value(), 0.35f, 1e-5);
    EXPECT_NEAR(trim->endBySecond, 0.65f, 1e-5);
    ASSERT_FALSE(published.empty());
    EXPECT_NEAR(published.back().first, 0.6f, 1e-5);
    EXPECT_NEAR(published.back().second, 0.65f, 1e-5);
}
