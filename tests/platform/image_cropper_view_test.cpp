#include "platform/cropper/image_cropper_view.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/asset.h"
#include "engine/gfx/texture2d.h"
#include "engine/gui/canvas.h"
#include "engine/gui/event_system.h"
#include "engine/gui/image.h"
#include "engine/gui/rect_transform.h"
#include "engine/gui/selectable.h"
#include "engine/gui/ui_driver.h"
#include "platform/cropper/image_cropper.h"
#include "support/engine_fixture.h"

using namespace engine;
using platform::ImageCropper;
using platform::ImageCropperView;

namespace {
GameObject& Child(const char* name, GameObject& parent, bool touchable) {
    auto& go = CreateUIObject(name, &parent.transform());
    go.AddComponent<Image>().raycastTarget = touchable;
    return go;
}

void FillParent(GameObject& go) {
    auto& r = *AsRectTransform(go.transform());
    r.SetAnchorMin({0, 0});
    r.SetAnchorMax({1, 1});
    r.SetOffsetMin({0, 0});
    r.SetOffsetMax({0, 0});
}

// A cropping screen over the 1080 x 1920 screen: the picture area is the whole screen, so a
// 200 x 100 picture is shown 5.4 times its size, 690 px above the bottom; the handles are 60 px.
class ImageCropperViewTest : public testing_support::EngineTest {
protected:
    ImageCropperViewTest() {
        GameObject::Create("EventSystem").AddComponent<EventSystem>();
        auto& canvas = CreateUIObject("Canvas");
        canvas.AddComponent<Canvas>();
        view = &canvas.AddComponent<ImageCropperView>();
        view->minSelectionSide = 54;
        auto& screen = Child("Screen", canvas, true);
        FillParent(screen);
        screen.SetActive(false);
        view->screen = &screen;
        auto& area = CreateUIObject("Area", &screen.transform());
        FillParent(area);
        view->pictureArea = AsRectTransform(area.transform());
        view->picture = &CreateUIObject("Picture", &area.transform()).AddComponent<RawImage>();
        for (auto& shade : view->shade) shade = AsRectTransform(Child("Shade", area, false).transform());
        auto& selection = Child("Selection", area, true);
        selection.AddComponent<platform::ImageCropperDragArea>().view = view;
        view->selection = AsRectTransform(selection.transform());
        const char* names[] = {"LowerLeft", "UpperLeft", "UpperRight", "LowerRight"};
        for (int i = 0; i < 4; ++i) {
            auto& handle = Child(names[i], area, true);
            AsRectTransform(handle.transform())->SetSizeDelta({60, 60});
            auto& drag = handle.AddComponent<platform::ImageCropperDragArea>();
            drag.view = view;
            drag.part = static_cast<ImageCropperView::Part>(i + 1);
            view->handles[static_cast<size_t>(i)] = AsRectTransform(handle.transform());
        }
        for (auto* button : {&done, &cancel}) {
            auto& go = Child(button == &done ? "Done" : "Cancel", screen, true);
            AsRectTransform(go.transform())->SetSizeDelta({100, 100});
            AsRectTransform(go.transform())->SetAnchoredPosition({button == &done ? 300.0f : -300.0f, -900});
            *button = &go.AddComponent<Button>();
        }
        view->doneButton = done;
        view->cancelButton = cancel;
        picture = &AssetStore::Create<Texture2D>(200, 100);
        picture->Apply();
    }

    void Open(float minAspect = 0, float maxAspect = 0) {
        ImageCropper::Settings settings;
        settings.selectionMinAspectRatio = minAspect;
        settings.selectionMaxAspectRatio = maxAspect;
        ASSERT_TRUE(ImageCropper::Instance().Show(
            *picture, [this](bool ok, Texture2D*, Texture2D* cropped) {
                ++answers;
                confirmed = ok;
                if (cropped) croppedSize = {static_cast<float>(cropped->width()), static_cast<float>(cropped->height())};
            },
            settings));
        Frames(2);
    }
    static Rect ScreenRect(const char* path) { return AsRectTransform(UiDriver::Find(path)->transform())->ScreenRect(); }

    ImageCropperView* view = nullptr;
    Button* done = nullptr;
    Button* cancel = nullptr;
    Texture2D* picture = nullptr;
    int answers = 0;
    bool confirmed = false;
    Vector2 croppedSize;
};

void ExpectRect(Rect actual, Rect expected) {
    EXPECT_NEAR(actual.x, expected.x, 0.05f);
    EXPECT_NEAR(actual.y, expected.y, 0.05f);
    EXPECT_NEAR(actual.width, expected.width, 0.05f);
    EXPECT_NEAR(actual.height, expected.height, 0.05f);
}
}  // namespace

// The screen shows while the cropper is open: the picture fitted, the shade around the selection,
// the handles on its corners, following a change of the selection at once (a tap's change is where
// the next gesture starts); Done confirms the selection and the screen hides with the answer,
// Cancel answers cancelled.
TEST_F(ImageCropperViewTest, ShowsWhileOpenAndAnswersThroughItsButtons) {
    Frames(1);
    EXPECT_FALSE(view->screen->activeSelf());
    Open();
    ASSERT_TRUE(view->screen->activeSelf());
    EXPECT_EQ(view->picture->texture.get(), picture);
    ExpectRect(ScreenRect("Canvas/Screen/Area/Picture"), {0, 690, 1080, 540});
    ImageCropper::Instance().SetSelection({50, 25}, {100, 50});  // laid out at once
    ExpectRect(ScreenRect("Canvas/Screen/Area/Selection"), {270, 825, 540, 270});
    ExpectRect(AsRectTransform(view->shade[0]->transform())->ScreenRect(), {0, 690, 1080, 135});
    ExpectRect(AsRectTransform(view->shade[3]->transform())->ScreenRect(), {810, 825, 270, 270});
    ExpectRect(ScreenRect("Canvas/Screen/Area/UpperRight"), {780, 1065, 60, 60});

    ASSERT_TRUE(UiDriver::Tap(eng(), "Canvas/Screen/Done"));
    Frames(1);
    EXPECT_EQ(answers, 1);
    EXPECT_TRUE(confirmed);
    EXPECT_EQ(croppedSize, Vector2(100, 50));
    EXPECT_FALSE(view->screen->activeSelf());
    EXPECT_EQ(view->picture->texture.get(), nullptr);

    Open();
    ASSERT_TRUE(UiDriver::Tap(eng(), "Canvas/Screen/Cancel"));
    Frames(1);
    EXPECT_EQ(answers, 2);
    EXPECT_FALSE(confirmed);
    EXPECT_FALSE(view->screen->activeSelf());
}

// Drags through hit testing, from a selection at (50, 25) of 100 x 50 (picture pixels; one picture
// pixel is 5.4 screen pixels): the selection moves and stays in the picture with its size; a corner
// moves with the opposite one fixed, inside the picture, no smaller than the least side (10) and
// within the aspect range.
TEST_F(ImageCropperViewTest, DraggingMovesAndResizesTheSelection) {
    struct Case {
        const char* part;
        Vector2 moved;  // screen pixels
        float minAspect, maxAspect;
        Rect start, expected;
    };
    const Case cases[] = {
        {"Selection", {162, 54}, 0, 0, {50, 25, 100, 50}, {80, 35, 100, 50}},
        {"Selection", {1080, -1080}, 0, 0, {50, 25, 100, 50}, {100, 0, 100, 50}},
        {"UpperRight", {54, 54}, 0, 0, {50, 25, 100, 50}, {50, 25, 110, 60}},
        {"LowerLeft", {-540, -540}, 0, 0, {50, 25, 100, 50}, {0, 0, 150, 75}},
        {"LowerLeft", {1080, 1080}, 0, 0, {50, 25, 100, 50}, {140, 65, 10, 10}},
        {"UpperLeft", {-108, 54}, 0, 0, {50, 25, 100, 50}, {30, 25, 120, 60}},
        {"LowerRight", {54, -54}, 0, 0, {50, 25, 100, 50}, {50, 15, 110, 60}},
        {"UpperRight", {108, 54}, 1, 1, {50, 25, 50, 50}, {50, 25, 60, 60}},
        {"LowerLeft", {-108, -216}, 1, 1, {50, 25, 50, 50}, {30, 5, 70, 70}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.part) + " by " + std::to_string(c.moved.x) + ", " + std::to_string(c.moved.y));
        Open(c.minAspect, c.maxAspect);
        auto& cropper = ImageCropper::Instance();
        cropper.SetSelection({c.start.x, c.start.y}, {c.start.width, c.start.height});
        Frames(1);
        ASSERT_TRUE(UiDriver::Drag(eng(), std::string("Canvas/Screen/Area/") + c.part, c.moved));
        ExpectRect(cropper.Selection(), c.expected);
        cropper.Cancel();
        Frames(1);
    }
}
