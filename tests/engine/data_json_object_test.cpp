// The engine's JSON objects: insertion order as ordered_json keeps it, with lookups through an index
// that must stay right through every change.

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/json_parse.h"
#include "engine/data/json_value.h"

namespace engine {
namespace {

using json::Json;

// Keys in an order that is neither sorted nor hash order.
std::string KeyAt(size_t i) { return "k" + std::to_string((i * 7919) % 100003); }

std::vector<std::string> KeysOf(const Json& object) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : object.items()) keys.push_back(key);
    return keys;
}

// Every key found with its value, and no other.
void ExpectLookups(const Json& object, const std::vector<std::string>& keys) {
    ASSERT_EQ(object.size(), keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        auto it = object.find(keys[i]);
        ASSERT_NE(it, object.end()) << keys[i];
        EXPECT_EQ(it.key(), keys[i]);
        EXPECT_EQ(object.count(std::string_view(keys[i])), 1u);
    }
    EXPECT_EQ(object.find("absent"), object.end());
    EXPECT_FALSE(object.contains(std::string_view("absent")));
}

// Sizes either side of where objects start to be indexed, and large ones.
constexpr size_t kSizes[] = {0, 1, 8, 9, 10, 33, 1000};

TEST(JsonObject, KeepsInsertionOrderAndFindsEveryKey) {
    for (size_t size : kSizes) {
        SCOPED_TRACE(size);
        std::vector<std::string> keys;
        Json built = Json::object();
        std::string text = "{";
        for (size_t i = 0; i < size; ++i) {
            keys.push_back(KeyAt(i));
            built[keys.back()] = i;
            text += (i ? "," : "") + ("\"" + keys.back() + "\":" + std::to_string(i));
        }
        text += "}";
        EXPECT_EQ(KeysOf(built), keys);
        EXPECT_EQ(built.dump(), text);
        ExpectLookups(built, keys);
        for (size_t i = 0; i < size; ++i) EXPECT_EQ(built.at(keys[i]), i);

        Json parsed;
        ASSERT_TRUE(json::ParseChecked(text, parsed));
        EXPECT_EQ(parsed, built);
        EXPECT_EQ(parsed.dump(), text);
        ExpectLookups(parsed, keys);

        // Copies and moves answer lookups by themselves.
        Json copy = parsed;
        Json moved = std::move(parsed);
        parsed = Json::object();
        parsed["fresh"] = 1;
        ExpectLookups(copy, keys);
        ExpectLookups(moved, keys);
        EXPECT_EQ(KeysOf(parsed), std::vector<std::string>{"fresh"});
    }
}

// A repeated key keeps its first place and takes the last value, as nlohmann's ordered objects do.
TEST(JsonObject, RepeatedKeysKeepTheirFirstPlace) {
    for (size_t size : kSizes) {
        SCOPED_TRACE(size);
        std::string text = R"({"dup":"first")";
        std::vector<std::string> keys = {"dup"};
        for (size_t i = 0; i < size; ++i) {
            keys.push_back(KeyAt(i));
            text += ",\"" + keys.back() + "\":" + std::to_string(i);
        }
        text += R"(,"dup":"last"})";
        Json parsed;
        ASSERT_TRUE(json::ParseChecked(text, parsed));
        EXPECT_EQ(KeysOf(parsed), keys);
        EXPECT_EQ(parsed["dup"], "last");
        EXPECT_FALSE(parsed.emplace("dup", 5).second);
        EXPECT_EQ(parsed["dup"], "last");
    }
}

TEST(JsonObject, ErasingKeepsOrderAndLookups) {
    for (size_t size : kSizes) {
        if (size < 3) continue;
        SCOPED_TRACE(size);
        Json object = Json::object();
        std::vector<std::string> keys;
        for (size_t i = 0; i < size; ++i) {
            keys.push_back(KeyAt(i));
            object[keys.back()] = i;
        }
        // By key (the middle one), by iterator (the first) and a range (the last two).
        EXPECT_EQ(object.erase(keys[size / 2]), 1u);
        EXPECT_EQ(object.erase(keys[size / 2]), 0u);
        keys.erase(keys.begin() + static_cast<std::ptrdiff_t>(size / 2));
        object.erase(object.begin());
        keys.erase(keys.begin());
        if (keys.size() >= 2) {
            object.erase(std::prev(object.end(), 2), object.end());
            keys.resize(keys.size() - 2);
        }
        EXPECT_EQ(KeysOf(object), keys);
        ExpectLookups(object, keys);

        // A key added again goes to the end; clearing leaves nothing to find.
        object[KeyAt(0)] = "back";
        keys.push_back(KeyAt(0));
        EXPECT_EQ(KeysOf(object), keys);
        ExpectLookups(object, keys);
        object.clear();
        ExpectLookups(object, {});
        object["after"] = 1;
        ExpectLookups(object, {"after"});
    }
}

}  // namespace
}  // namespace engine
