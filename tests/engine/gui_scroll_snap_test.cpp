#include <gtest/gtest.h>

#include <vector>

#include "engine/core/game_object.h"
#include "engine/gui/rect_transform.h"
#include "engine/gui/scroll_snap.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {
class ScrollSnapTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        snap = &CreateUIObject("List").AddComponent<ScrollSnap>();
        for (int i = 0; i < 4; ++i) snap->AddChild(CreateUIObject("Page"));
        snap->OnSelectionChanging.Add([this](int n) { changing.push_back(n); });
        snap->OnSelectionPageChanged.Add([this](int n) { changed.push_back(n); });
    }
    ScrollSnap* snap = nullptr;
    std::vector<int> changing, changed;
};
}  // namespace

TEST_F(ScrollSnapTest, SettlesAtAFixedSpeedAndReportsThePageOnce) {
    snap->GoToScreen(2);
    EXPECT_EQ(snap->CurrentPage(), 2);
    Frames(7);
    EXPECT_TRUE(snap->settling()) << "two pages at a quarter page a frame take eight frames";
    EXPECT_EQ(snap->NearestPage(), 2);
    EXPECT_TRUE(changed.empty());
    Frames(1);
    EXPECT_FALSE(snap->settling());
    EXPECT_EQ(changed, std::vector<int>{2});
    EXPECT_EQ(changing.size(), 8u);  // the request and each moving frame but the last
    Frames(3);
    EXPECT_EQ(changed, std::vector<int>{2});
    EXPECT_FLOAT_EQ(AsRectTransform(snap->transform().children()[3]->gameObject().transform())->anchoredPosition().x,
                    snap->pageSize) << "pages laid one page apart around the current one";

    snap->GoToScreen(9);
    EXPECT_EQ(snap->CurrentPage(), 3) << "held within the list";
    EXPECT_EQ(snap->NextScreen(), 3);
    snap->loop = true;
    EXPECT_EQ(snap->NextScreen(), 0);
    EXPECT_EQ(snap->PreviousScreen(), 3);
    snap->RemoveLast();
    EXPECT_EQ(snap->pageCount(), 3);
    EXPECT_EQ(snap->CurrentPage(), 2);
}
