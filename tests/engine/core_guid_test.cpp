/*
 * Draws a thousand GUIDs and checks that each is lower-case and hyphenated, with version digit 4
 * and a variant digit from 8 to b, and unlike those before it.
 */
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "engine/core/guid.h"

namespace {

TEST(NewGuid, IsAVersionFourGuidInItsUsualFormAndNeverRepeats) {
    const std::regex form("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    std::set<std::string> seen;
    for (int i = 0; i < 1000; ++i) {
        const std::string guid = engine::NewGuid();
        ASSERT_TRUE(std::regex_match(guid, form)) << guid;
        EXPECT_TRUE(seen.insert(guid).second) << guid;
    }
}

}  // namespace
