#include <gtest/gtest.h>

#include <vector>

#include "engine/core/asset.h"
#include "engine/core/log.h"
#include "engine/gfx/texture2d.h"
#include "platform/cropper/image_cropper.h"
#include "support/engine_fixture.h"

using namespace engine;
using platform::ImageCropper;

namespace {
class ImageCropperTest : public testing_support::EngineTest {
protected:
    // A w x h picture whose pixel (x, y) reads (x, y, 7).
    static Texture2D& Picture(int w, int h) {
        auto& t = AssetStore::Create<Texture2D>(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                t.SetPixel32(x, y, Color32(static_cast<uint8_t>(x), static_cast<uint8_t>(y), 7, 255));
        t.Apply();
        return t;
    }
    struct Answer {
        int calls = 0;
        bool confirmed = false;
        Texture2D* original = nullptr;
        Texture2D* cropped = nullptr;
    };
    ImageCropper::Result Recorder(Answer& a) {
        return [&a](bool confirmed, Texture2D* original, Texture2D* cropped) {
            ++a.calls;
            a.confirmed = confirmed;
            a.original = original;
            a.cropped = cropped;
        };
    }
};
}  // namespace

// The default selection is the whole picture shrunk into the aspect range; a confirmed selection
// is clamped into the picture, shrunk into the range, resized by the policy and answered a frame
// later as a new texture holding exactly those pixels.
TEST_F(ImageCropperTest, ConfirmCropsTheClampedSelection) {
    auto& picture = Picture(120, 80);
    auto& cropper = ImageCropper::Instance();
    Answer answer;
    ImageCropper::Settings settings;
    settings.selectionMinAspectRatio = 1;
    settings.selectionMaxAspectRatio = 1;
    ASSERT_TRUE(cropper.Show(picture, Recorder(answer), settings));
    EXPECT_TRUE(cropper.IsOpen());
    EXPECT_EQ(cropper.Selection(), Rect(20, 0, 80, 80));
    {
        LogCapture log;
        EXPECT_FALSE(cropper.Show(picture, Recorder(answer))) << "one screen at a time";
    }

    cropper.SetSelection({90, 50}, {60, 40});  // runs off the right edge: 30 x 30 remains
    EXPECT_EQ(cropper.SelectionSize(), Vector2(30, 30));
    ASSERT_TRUE(cropper.Confirm());
    EXPECT_FALSE(cropper.IsOpen());
    EXPECT_EQ(answer.calls, 0) << "answered in a later frame";
    Frames(1);
    ASSERT_EQ(answer.calls, 1);
    EXPECT_TRUE(answer.confirmed);
    EXPECT_EQ(answer.original, &picture);
    ASSERT_NE(answer.cropped, nullptr);
    EXPECT_EQ(answer.cropped->width(), 30);
    EXPECT_EQ(answer.cropped->height(), 30);
    EXPECT_EQ(answer.cropped->format(), TextureFormat::RGBA32);
    EXPECT_EQ(Color32(answer.cropped->GetPixel(0, 0)), Color32(90, 50, 7, 255));
    EXPECT_EQ(Color32(answer.cropped->GetPixel(29, 29)), Color32(119, 79, 7, 255));

    // A resize policy scales the crop; a range given upside down is put right.
    Answer halved;
    ASSERT_TRUE(cropper.Show(picture, Recorder(halved), {}, [](int& w, int& h) { w /= 2, h /= 2; }));
    cropper.SetAspectRatioRange(2, 0.5f);
    EXPECT_FLOAT_EQ(cropper.minAspectRatio(), 0.5f);
    EXPECT_FLOAT_EQ(cropper.maxAspectRatio(), 2);
    cropper.SetSelection({60, 40}, {40, 20}, ImageCropper::Pivot::Centre);
    EXPECT_EQ(cropper.Selection(), Rect(40, 30, 40, 20));
    ASSERT_TRUE(cropper.Confirm());
    Frames(1);
    ASSERT_NE(halved.cropped, nullptr);
    EXPECT_EQ(halved.cropped->width(), 20);
    EXPECT_EQ(halved.cropped->height(), 10);
}

// Cancel answers cancelled without a crop; a selection without area is refused and the screen
// stays open.
TEST_F(ImageCropperTest, CancelAndEmptySelections) {
    auto& picture = Picture(40, 40);
    auto& cropper = ImageCropper::Instance();
    Answer answer;
    ASSERT_TRUE(cropper.Show(picture, Recorder(answer)));
    cropper.SetSelection({50, 50}, {10, 10});  // wholly outside
    {
        LogCapture log;
        EXPECT_FALSE(cropper.Confirm());
        EXPECT_TRUE(log.Contains("no area"));
    }
    EXPECT_TRUE(cropper.IsOpen());
    cropper.Cancel();
    EXPECT_FALSE(cropper.IsOpen());
    Frames(1);
    EXPECT_EQ(answer.calls, 1);
    EXPECT_FALSE(answer.confirmed);
    EXPECT_EQ(answer.cropped, nullptr);
    LogCapture log;
    EXPECT_FALSE(cropper.Confirm()) << "nothing open";
    auto& empty = AssetStore::Create<Texture2D>(0, 0);
    EXPECT_FALSE(cropper.Show(empty, Recorder(answer)));
}
