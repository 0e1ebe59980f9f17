#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "avatars/builder/recent_hairstyles.h"
#include "engine/data/prefs.h"
#include "support/engine_fixture.h"

namespace {
using Velmorant::Avatars::RecentHairstyles;
using Ids = std::vector<int64_t>;

class RecentHairstylesTest : public testing_support::EngineTest {};

TEST_F(RecentHairstylesTest, FirstRunStoresTheDefaultsAndChoicesMoveToTheFront) {
    RecentHairstyles recent;
    recent.Load({501, 502});
    EXPECT_EQ(recent.ids(), (Ids{501, 502}));
    EXPECT_EQ(engine::Prefs::GetString(RecentHairstyles::kKey), R"({"ids":[501,502]})");

    recent.UpdateRecent(502);
    EXPECT_EQ(recent.ids(), (Ids{502, 501}));
    for (int64_t id = 1; id <= 8; ++id) recent.UpdateRecent(id);
    ASSERT_EQ(recent.ids().size(), 10u);
    EXPECT_EQ(recent.ids().back(), 501);
    recent.UpdateRecent(9);  // the eleventh distinct one drops the oldest
    EXPECT_EQ(recent.ids().size(), 10u);
    EXPECT_EQ(recent.ids().front(), 9);
    EXPECT_EQ(recent.ids().back(), 502);

    RecentHairstyles again;
    again.Load({777});
    EXPECT_EQ(again.ids(), recent.ids()) << "the stored list wins over the defaults";
}

TEST_F(RecentHairstylesTest, StoredTextThatIsNotAListReadsAsAbsent) {
    struct Case {
        std::string stored;
        Ids expected;
    } cases[] = {
        {"not json", {501}},
        {R"({"ids":"501"})", {501}},
        {R"({"other":[1]})", {501}},
        {R"({"ids":[3,"x"]})", {501}},
        {R"({"ids":[0,-4,12]})", {12}},  // ids below 1 dropped
        {R"({"ids":[]})", {}},
    };
    for (const Case& c : cases) {
        engine::Prefs::SetString(RecentHairstyles::kKey, c.stored);
        RecentHairstyles recent;
        recent.Load({501});
        EXPECT_EQ(recent.ids(), c.expected) << c.stored;
    }
}

}  // namespace
