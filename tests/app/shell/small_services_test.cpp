/*
 * Runs four small shell services against a simulated Android device and a temporary folder:
 * EXIF-aware image loading, the settings page intent, status bar styling and the storage
 * permission flow. The image tests write encoded pictures to disk, load them back and compare
 * sizes and colours. The other tests act on components and then read the outcome from the recorded
 * Android calls, the stored prefs and the active flags of game objects. For the permission tests
 * the device policy must be configured before the controller is asked, and frames must be stepped
 * before results that depend on them are read.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/data/files.h"
#include "engine/gfx/image_codec.h"
#include "engine/gfx/texture2d.h"
#include "platform/android/android_call_log.h"
#include "platform/android/phone_services.h"
#include "shell/services/android_status_bar_controller.h"
#include "shell/services/storage_permission_controller.h"
#include "engine/data/prefs.h"
#include "engine/gui/selectable.h"
#include "platform/android/android_device.h"
#include "hub/application_settings_tool.h"
#include "shell/services/test_exif.h"
#include "support/engine_fixture.h"
#include "support/exif_jpeg.h"

namespace {
namespace fs = std::filesystem;
using engine::Color32;

// A 3 x 2 picture of six distinct colours, each pixel an 8 x 8 block so the JPEG keeps it.
constexpr int kBlock = 8, kW = 3, kH = 2;
// Indexed [y][x], and since y runs upward, row 0 is the bottom of the picture. Each channel is
// either 0 or 255, so two colours differ by 255 in at least one channel and the tolerance in Near
// cannot confuse them.
const Color32 kColours[kH][kW] = {{{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}},
                                  {{255, 255, 0, 255}, {0, 255, 255, 255}, {255, 0, 255, 255}}};

// Integer division picks the block for a pixel: the picture is 24 x 16, and pixel (17, 9) falls in
// block (17 / 8, 9 / 8) = (2, 1), the last colour of the table.
engine::Texture2D BlockPicture() {
    engine::Texture2D picture(kW * kBlock, kH * kBlock);
    for (int y = 0; y < kH * kBlock; ++y)
        for (int x = 0; x < kW * kBlock; ++x) picture.SetPixel32(x, y, kColours[y / kBlock][x / kBlock]);
    return picture;
}

// Compares on the 0 to 255 scale with room for JPEG loss: a channel read as 0.9 becomes 229.5,
// which is within 40 of 255. Alpha is not compared.
bool Near(const engine::Color& c, Color32 want) {
    auto close = [](float got, uint8_t w) { return std::abs(got * 255 - w) < 40; };
    return close(c.r, want.r) && close(c.g, want.g) && close(c.b, want.b);
}

class SmallServicesTest : public testing_support::EngineTest {
protected:
    // A failed write is recorded but does not stop the test, so the path is returned in either
    // case.
    fs::path Write(const std::string& name, std::span<const uint8_t> bytes) {
        auto path = root() / name;
        EXPECT_TRUE(engine::files::WriteFileAtomic(path, bytes));
        return path;
    }
};

// Block (x, y) of the source, x to the right and y upward, lands where each orientation says.
TEST_F(SmallServicesTest, GetImageTurnsEveryExifOrientationUpright) {
    // The two functions map a source block to its place in the upright picture, and quarter says
    // that width and height swap. For exif 6, block (0, 0) goes to x = 0, y = 3 - 1 - 0 = 2, so
    // the bottom left corner becomes the top left one, a clockwise quarter turn. Values 0 and 9
    // lie outside the EXIF range of 1 to 8 and must leave the picture as it is.
    struct Case {
        int exif;
        bool quarter;
        int (*x)(int, int);
        int (*y)(int, int);
    } cases[] = {
        {0, false, [](int x, int) { return x; }, [](int, int y) { return y; }},
        {1, false, [](int x, int) { return x; }, [](int, int y) { return y; }},
        {2, false, [](int x, int) { return kW - 1 - x; }, [](int, int y) { return y; }},
        {3, false, [](int x, int) { return kW - 1 - x; }, [](int, int y) { return kH - 1 - y; }},
        {4, false, [](int x, int) { return x; }, [](int, int y) { return kH - 1 - y; }},
        {5, true, [](int, int y) { return kH - 1 - y; }, [](int x, int) { return kW - 1 - x; }},
        {6, true, [](int, int y) { return y; }, [](int x, int) { return kW - 1 - x; }},
        {7, true, [](int, int y) { return y; }, [](int x, int) { return x; }},
        {8, true, [](int, int y) { return kH - 1 - y; }, [](int x, int) { return x; }},
        {9, false, [](int x, int) { return x; }, [](int, int y) { return y; }},
    };
    const engine::Texture2D picture = BlockPicture();
    for (const auto& c : cases) {
        // One case uses an upper-case ending. It is a quarter-turn case, so if the ending were not
        // recognised, the size would stay 24 x 16 and the checks below would fail.
        auto path = Write("e" + std::to_string(c.exif) + (c.exif == 6 ? ".JPG" : ".jpg"),
                          testing_support::ExifJpeg(picture, c.exif, 100));
        engine::Texture2D* image = TestExif::GetImage(path.string());
        ASSERT_NE(image, nullptr) << c.exif;
        ASSERT_EQ(image->width(), (c.quarter ? kH : kW) * kBlock) << c.exif;
        ASSERT_EQ(image->height(), (c.quarter ? kW : kH) * kBlock) << c.exif;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                // Samples the middle of the block, for example 1 * 8 + 4 = 12 for block 1, away
                // from the edges where JPEG compression may blend neighbouring colours.
                const int tx = c.x(x, y) * kBlock + kBlock / 2, ty = c.y(x, y) * kBlock + kBlock / 2;
                EXPECT_TRUE(Near(image->GetPixel(tx, ty), kColours[y][x]))
                    << "exif " << c.exif << " block " << x << "," << y;
            }
        engine::Object::DestroyImmediate(image);
    }
}

TEST_F(SmallServicesTest, GetImageLeavesPngAloneAndGivesNoneForWhatItCannotRead) {
    const engine::Texture2D picture = BlockPicture();
    // A PNG named as it is, with JPEG-looking EXIF nowhere: never turned.
    engine::Texture2D* png = TestExif::GetImage(Write("p.png", engine::EncodeToPNG(picture)).string());
    ASSERT_NE(png, nullptr);
    // A quarter turn would make the width 16 instead of 24, so the width alone shows that nothing
    // was turned.
    EXPECT_EQ(png->width(), kW * kBlock);
    // A turned JPEG under a PNG name is not turned either.
    engine::Texture2D* named = TestExif::GetImage(Write("j.png", testing_support::ExifJpeg(picture, 6)).string());
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->width(), kW * kBlock);
    EXPECT_EQ(TestExif::GetImage((root() / "missing.jpg").string()), nullptr);
    // The name promises a JPEG but the four bytes hold no picture, so the failure has to come from
    // decoding and not from a missing file.
    EXPECT_EQ(TestExif::GetImage(Write("bad.jpg", std::vector<uint8_t>{0xFF, 0xD8, 0xFF, 0x00}).string()), nullptr);
    EXPECT_EQ(TestExif::GetImage(root().string()), nullptr) << "a folder";
}

TEST_F(SmallServicesTest, SettingsPageIntentAndStatusBarStyling) {
    ApplicationSettingsTool::OpenAppSettings();
    auto calls = platform::android::AndroidCallLog::callsTo("activity", "startActivity");
    ASSERT_EQ(calls.size(), 1u);
    using Field = std::pair<std::string, std::string>;
    // ElementsAre checks order as well as content, so the order in which the intent's fields are
    // recorded is part of the expectation.
    EXPECT_THAT(calls[0].fields, ::testing::ElementsAre(Field{"action", "android.settings.APPLICATION_DETAILS_SETTINGS"},
                                                        Field{"data", "package:com.velmorant.camera"},
                                                        Field{"categories", "android.intent.category.DEFAULT"},
                                                        Field{"flags", "0x10000000"}));

    auto& object = engine::GameObject::Create("StatusBar");
    object.AddComponent<AndroidStatusBarController>();
    // The status bar is read only after a frame has passed, which gives the new component its
    // chance to start.
    Frames(1);
    EXPECT_EQ(platform::android::StatusBar::statusBarState(), platform::android::StatusBarState::TranslucentOverContent);
    EXPECT_EQ(platform::android::StatusBar::navigationBarColor(), 0u);
}

}  // namespace

namespace {

class StoragePermissionTest : public SmallServicesTest {
protected:
    // The panel and the settings button start hidden, so finding either one active later means
    // that the controller showed it.
    StoragePermissionController* Make() {
        auto& object = engine::GameObject::Create("StoragePermission");
        auto* controller = &object.AddComponent<StoragePermissionController>();
        controller->panel = &engine::GameObject::Create("Panel");
        controller->panel->SetActive(false);
        controller->settingsButton = &engine::GameObject::Create("Settings").AddComponent<engine::Button>();
        controller->settingsButton->gameObject().SetActive(false);
        return controller;
    }
    // The text is the device's answer to a request for the read permission. The settings visit
    // names the same permission, and the settings trip test relies on that visit ending with the
    // permission granted.
    void Policy(const char* text) {
        platform::android::AndroidSettings settings;
        settings.permissions = {{"android.permission.READ_EXTERNAL_STORAGE", text}};
        settings.settingsVisit = {"android.permission.READ_EXTERNAL_STORAGE", 2, false};
        platform::android::AndroidDevice::Configure(settings);
    }
};

// Only a permission that is already granted runs the action at once. With "ask-and-grant" neither
// outcome is expected: one frame later the action has not run and the panel is still hidden.
TEST_F(StoragePermissionTest, ReadPermissionRunsTheActionOrShowsThePanel) {
    struct Case {
        const char* policy;
        int runs;
        bool panel;
    } cases[] = {{"granted", 1, false}, {"denied", 0, true}, {"ask-and-deny", 0, true}, {"ask-and-grant", 0, false}};
    for (const auto& c : cases) {
        Policy(c.policy);
        // Each policy gets its own controller, because a panel shown by an earlier case would
        // spoil the check that it stays hidden.
        auto* controller = Make();
        int runs = 0;
        controller->CheckAndRequestPermissionRead([&] { ++runs; });
        Frames(1);
        EXPECT_EQ(runs, c.runs) << c.policy;
        EXPECT_EQ(controller->panel->activeSelf(), c.panel) << c.policy;
        EXPECT_EQ(controller->settingsButton->gameObject().activeSelf(), c.panel) << c.policy;
    }
}

// Each denied pick shows the panel again; its button still opens the settings once per tap.
TEST_F(StoragePermissionTest, RepeatedPicksBindTheSettingsButtonOnce) {
    Policy("denied");
    auto* controller = Make();
    for (int pick = 0; pick < 3; ++pick) controller->CheckAndRequestPermissionRead([] {});
    ASSERT_TRUE(controller->panel->activeSelf());
    controller->settingsButton->onClick.Raise();
    // Three picks have gone by, so a listener added on each of them would record three calls here.
    EXPECT_EQ(platform::android::AndroidCallLog::callsTo("activity", "startActivity").size(), 1u);
}

TEST_F(StoragePermissionTest, SettingsTripStoresTheStateAndTheReturnRunsTheAction) {
    Policy("denied");
    auto* controller = Make();
    Frames(1);
    int runs = 0;
    controller->CheckAndRequestPermissionRead([&] { ++runs; });
    ASSERT_TRUE(controller->panel->activeSelf());
    controller->settingsButton->onClick.Raise();
    EXPECT_EQ(engine::Prefs::GetString("PPSavedState"), "BackgroundPicking");
    EXPECT_EQ(platform::android::AndroidCallLog::callsTo("activity", "startActivity").size(), 1u);
    // These frames cover the settings visit and the return. The action handed over with the first
    // request must then run exactly once, and both the panel and the stored state must go.
    Frames(3);
    EXPECT_EQ(runs, 1) << "granted in the settings, the action runs on return";
    EXPECT_FALSE(controller->panel->activeSelf());
    EXPECT_FALSE(engine::Prefs::HasKey("PPSavedState"));
}

}  // namespace
