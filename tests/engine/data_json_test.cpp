/*
 * Checks the two JSON binders and the parser beneath them. The plain binder uses member names,
 * writes unset values as defaults and treats a mistyped value as a warning; the named binder uses
 * wire names, knows nulls and turns numbers into text where text is wanted. The tests share a few
 * records that declare their fields by macro, and mostly compare written text, the record read
 * back, and the collected warnings or error. The last group feeds deeply nested text to both
 * binders and to the checked parse directly.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/log.h"
#include "engine/data/json.h"
#include "engine/data/json_named.h"
#include "engine/data/json_parse.h"

namespace engine {
namespace {

// The gap before 7 shows that enums are stored by their numeric value and not by position.
enum class Kind { Paint = 0, Decal = 1, Sticker = 7 };

struct LayerData {
    std::string name;
    float opacity = 1.0f;
    bool visible = true;
    Kind kind = Kind::Paint;
    ENGINE_FIELDS(LayerData, name, opacity, visible, kind)
};

struct MaskData {
    int64_t id = 0;
    std::string name;
    std::vector<LayerData> layers;
    std::optional<int> x;
    std::map<std::string, int> counts;
    std::vector<std::vector<int>> grid;
    uint32_t flags = 0;
    double scale = 1.0;
    Ref<Asset> texture;
    // Left out of the field list below, so it is neither written nor read.
    std::string notListed = "untouched";
    ENGINE_FIELDS(MaskData, id, name, layers, x, counts, grid, flags, scale, texture)
};

// Each field pairs a member with its wire name. The named binder uses the wire name, while the
// plain binder still uses the member's own.
struct Headers {
    std::string contentType;
    int currentPage = 0;
    std::optional<std::string> etag;
    Ref<Asset> owner;
    ENGINE_FIELDS_NAMED(Headers, (contentType, "Content-Type"), (currentPage, "currentPage"), (etag, "ETag"),
                        (owner, "owner"))
};

// Holds a list of records, a text that may arrive as a number, and an optional value, for the
// named binder's nested cases.
struct Page {
    std::vector<Headers> items;
    std::string total;
    std::optional<int64_t> next;
    ENGINE_FIELDS(Page, items, total, next)
};

class TestTexture : public Asset {
public:
    using Asset::Asset;
};

// ---- plain binder ----

TEST(PlainJson, WritesListedFieldsInOrderUnderTheirNames) {
    MaskData mask;
    mask.id = 12;
    mask.name = "mask";
    mask.layers = {{"skin", 0.1f, false, Kind::Sticker}};
    mask.counts = {{"b", 2}, {"a", 1}};
    mask.grid = {{1, 2}, {}};
    // Above the largest signed 32-bit value, so a detour through int would change it.
    mask.flags = 4000000000u;
    mask.scale = 0.25;
    // The unset x is written as 0 and the empty reference as instance id 0, since this binder has
    // no nulls. The map comes out in key order, "a" before "b", and 0.1f as "0.1" and not as the
    // longer digits of its double value.
    EXPECT_EQ(json::ToJson(mask),
              R"({"id":12,"name":"mask","layers":[{"name":"skin","opacity":0.1,"visible":false,"kind":7}],)"
              R"("x":0,"counts":{"a":1,"b":2},"grid":[[1,2],[]],"flags":4000000000,"scale":0.25,)"
              R"("texture":{"instanceID":0}})");
    EXPECT_EQ(json::ToJson(LayerData{"a"}, true),
              "{\n    \"name\": \"a\",\n    \"opacity\": 1.0,\n    \"visible\": true,\n    \"kind\": 0\n}");
}

TEST(PlainJson, RoundTripsEveryFieldType) {
    MaskData mask;
    mask.id = -9007199254740993;  // not representable as a double
    // A tab, quotes and a three-byte UTF-8 character need escaping or must pass through whole.
    mask.name = "tab\t\"q\" \xE2\x82\xAC";
    mask.layers = {{"a", 0.3f, true, Kind::Decal},
                   {"b", -2.5e-8f, false, Kind::Paint},
                   {"c", std::numeric_limits<float>::max(), true, Kind::Paint}};
    mask.x = -4;
    mask.counts = {{"k", 3}};
    mask.grid = {{1}, {2, 3}};
    mask.flags = 7;
    mask.scale = 1.0 / 3.0;
    const std::string text = json::ToJson(mask);
    std::string error;
    auto back = json::FromJson<MaskData>(text, &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->id, mask.id);
    EXPECT_EQ(back->layers[1].opacity, -2.5e-8f);
    EXPECT_EQ(back->layers[2].opacity, std::numeric_limits<float>::max());
    EXPECT_EQ(back->scale, 1.0 / 3.0);
    EXPECT_EQ(back->x, -4);
    // Writing the result again and comparing the texts covers the listed fields that have no check
    // of their own above.
    EXPECT_EQ(json::ToJson(*back), text);
}

TEST(PlainJson, MissingKeysKeepDefaultsAndUnknownKeysAreIgnored) {
    std::vector<std::string> warnings;
    // Unknown keys are skipped at the top level and inside a layer alike. "notListed" is a real
    // member but is missing from the field list, so it is treated as unknown too.
    auto mask = json::FromJson<MaskData>(
        R"({"name":"n","extra":{"deep":[1,2]},"layers":[{"name":"l","colour":"red"}],"notListed":"x"})",
        nullptr, &warnings);
    ASSERT_TRUE(mask);
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(mask->id, 0);
    EXPECT_EQ(mask->name, "n");
    ASSERT_EQ(mask->layers.size(), 1u);
    EXPECT_EQ(mask->layers[0].opacity, 1.0f);
    EXPECT_TRUE(mask->layers[0].visible);
    EXPECT_FALSE(mask->x.has_value());
    EXPECT_EQ(mask->notListed, "untouched");

    // Overwrite reads over the current values; only what the text names changes.
    MaskData existing;
    existing.id = 5;
    existing.name = "before";
    existing.x = 9;
    // A null clears an optional, whereas a key that is absent, like "id", leaves its field alone.
    ASSERT_TRUE(json::FromJsonOverwrite(R"({"name":"after","x":null})", existing));
    EXPECT_EQ(existing.id, 5);
    EXPECT_EQ(existing.name, "after");
    EXPECT_FALSE(existing.x.has_value());
}

// A value that does not fit leaves its field as it was, adds one warning naming it, and
// nothing else changes.
TEST(PlainJson, MistypedValuesKeepDefaultsWithAWarning) {
    // `warning` is the start of the one expected message, and `expected` turns a default record
    // into the one the read should give.
    struct Case {
        const char* text;
        const char* warning;  // nullptr: none
        std::function<void(MaskData&)> expected;
    };
    const auto same = [](MaskData&) {};
    // How much is kept depends on where the fault lies. A bad field inside a layer costs only that
    // field, so the layer stays with its defaults. A list or map element of the wrong type leaves
    // the whole list or map as it was: [{"name":"a"},5] adds no layer at all. Whole numbers
    // written as 3.0 or 1e3 count as integers, 2147483648 is one too many for the enum, and 1e300
    // does not fit a float. References are skipped without a warning, whatever the value.
    const Case cases[] = {
        {R"({"id":"12"})", "$.id: expected an integer", same},
        {R"({"id":1.5})", "$.id: expected an integer", same},
        {R"({"id":true})", "$.id: expected an integer", same},
        {R"({"id":3.0,"flags":1e3})", nullptr, [](MaskData& m) { m.id = 3, m.flags = 1000; }},
        {R"({"flags":-1})", "$.flags: expected an integer in [0, 4294967295], got number", same},
        {R"({"flags":4294967296})", "$.flags: expected an integer in [0, 4294967295]", same},
        {R"({"layers":[{"kind":2147483648}]})", "$.layers[0].kind: expected an integer",
         [](MaskData& m) { m.layers.resize(1); }},
        {R"({"name":5})", "$.name: expected a string, got number", same},
        {R"({"name":null})", "$.name: expected a string, got null", same},
        {R"({"id":"bad","name":"ok"})", "$.id", [](MaskData& m) { m.name = "ok"; }},
        {R"({"layers":{}})", "$.layers: expected an array, got object", same},
        {R"({"layers":[{"visible":"yes","name":"kept"}]})", "$.layers[0].visible: expected a boolean",
         [](MaskData& m) { m.layers = {LayerData{"kept"}}; }},
        {R"({"layers":[{"name":"a"},5]})", "$.layers[1]: expected an object, got number", same},
        {R"({"layers":[{"opacity":1e300}]})", "$.layers[0].opacity: expected a number in range",
         [](MaskData& m) { m.layers.resize(1); }},
        {R"({"layers":[{"kind":"Decal"}]})", "$.layers[0].kind", [](MaskData& m) { m.layers.resize(1); }},
        {R"({"counts":{"a":1,"b":"x"}})", "$.counts.b: expected an integer", same},
        {R"({"counts":[1]})", "$.counts: expected an object, got array", same},
        {R"({"grid":[[1],[2,"z"]]})", "$.grid[1][1]", same},
        {R"({"x":"s"})", "$.x: expected an integer", same},
        {R"({"scale":"big"})", "$.scale: expected a number, got string", same},
        {R"({"texture":5,"id":2})", nullptr, [](MaskData& m) { m.id = 2; }},
        {R"({"texture":{"instanceID":"nope"}})", nullptr, same},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<std::string> warnings;
        std::string error;
        auto mask = json::FromJson<MaskData>(c.text, &error, &warnings);
        ASSERT_TRUE(mask) << error;
        if (c.warning) {
            ASSERT_EQ(warnings.size(), 1u);
            // A search that may only match at position 0 tests for a prefix, so the message's tail
            // is left free.
            EXPECT_EQ(warnings[0].rfind(c.warning, 0), 0u) << warnings[0];
        } else {
            EXPECT_TRUE(warnings.empty()) << warnings[0];
        }
        MaskData expected;
        c.expected(expected);
        EXPECT_EQ(json::ToJson(*mask), json::ToJson(expected));
    }
}

TEST(PlainJson, WarningsGoToTheLogWhenNotCollected) {
    // Must exist before the read, since the warning is logged while the text is being read.
    LogCapture log;
    auto mask = json::FromJson<MaskData>(R"({"id":"x"})");
    ASSERT_TRUE(mask);
    EXPECT_TRUE(log.Contains("$.id"));
}

TEST(PlainJson, InvalidTextOrWrongTopLevelIsAnError) {
    // Includes blank text, a cut-off value, text after the end, single quotes, a byte that is not
    // valid UTF-8 and a trailing comma. The plain binder treats empty text as an error.
    const char* invalid[] = {"",    "   ",           "{",        R"({"id":})",          "[1,",
                             "nul", R"({"id":1} x)", "{'id':1}", "{\"name\":\"\xFF\"}", R"({"id":1,})"};
    for (const char* text : invalid) {
        SCOPED_TRACE(text);
        std::string error;
        EXPECT_FALSE(json::FromJson<MaskData>(text, &error));
        EXPECT_EQ(error.rfind("invalid JSON", 0), 0u) << error;
    }
    // These parse as JSON but are not objects, so the error names the root "$" in place of
    // "invalid JSON".
    const char* wrongTop[] = {"null", "[]", "5", R"("mask")"};
    for (const char* text : wrongTop) {
        SCOPED_TRACE(text);
        std::string error;
        EXPECT_FALSE(json::FromJson<MaskData>(text, &error));
        EXPECT_EQ(error.rfind("$: expected an object", 0), 0u) << error;
    }
    MaskData existing;
    existing.name = "kept";
    std::string error;
    // A failed overwrite must leave the record as it was.
    EXPECT_FALSE(json::FromJsonOverwrite("[]", existing, &error));
    EXPECT_EQ(existing.name, "kept");
}

TEST(PlainJson, LiveReferencesAreWrittenByInstanceIdAndIgnoredOnRead) {
    auto& texture = AssetStore::Create<TestTexture>("tex");
    MaskData mask;
    mask.texture = &texture;
    const std::string id = std::to_string(texture.instanceId());
    EXPECT_NE(json::ToJson(mask).find(R"("texture":{"instanceID":)" + id + "}"), std::string::npos);
    EXPECT_NE(json::named::ToJson(mask).find(R"("texture":{"instanceID":)" + id + "}"), std::string::npos);

    // Instance ids are not turned back into references, so even an id of 0 does not clear the live
    // one.
    ASSERT_TRUE(json::FromJsonOverwrite(R"({"texture":{"instanceID":0}})", mask));
    EXPECT_EQ(mask.texture.get(), &texture);

    // The record still holds its reference, but once the asset is destroyed both binders write it
    // as empty: id 0 in one, null in the other.
    Object::DestroyImmediate(&texture);
    EXPECT_NE(json::ToJson(mask).find(R"("texture":{"instanceID":0})"), std::string::npos);
    EXPECT_NE(json::named::ToJson(mask).find(R"("texture":null)"), std::string::npos);
}

// ---- by-name binder ----

TEST(NamedJson, WritesWireNamesInOrderAndCanSkipNulls) {
    Headers headers;
    headers.contentType = "image/png";
    headers.currentPage = 2;
    // Without options, an unset optional and an empty reference are written as null under their
    // wire names.
    EXPECT_EQ(json::named::ToJson(headers),
              R"({"Content-Type":"image/png","currentPage":2,"ETag":null,"owner":null})");
    EXPECT_EQ(json::named::ToJson(headers, {.skipNulls = true}),
              R"({"Content-Type":"image/png","currentPage":2})");
    headers.etag = "abc";
    EXPECT_EQ(json::named::ToJson(headers, {.skipNulls = true}),
              R"({"Content-Type":"image/png","currentPage":2,"ETag":"abc"})");
    // The plain binder keeps to member names and has no nulls.
    headers.etag.reset();
    // An unset optional text becomes an empty string here.
    EXPECT_EQ(json::ToJson(headers),
              R"({"contentType":"image/png","currentPage":2,"etag":"","owner":{"instanceID":0}})");

    Page page;
    page.items = {headers};
    page.total = "1";
    // Skipping nulls also reaches the records inside the list, and the unset `next` disappears as
    // well.
    EXPECT_EQ(json::named::ToJson(page, {.skipNulls = true}),
              R"({"items":[{"Content-Type":"image/png","currentPage":2}],"total":"1"})");
}

TEST(NamedJson, ReadsByWireNameIgnoringUnknownKeysAndNulls) {
    std::vector<std::string> warnings;
    std::string error;
    // "contentType" is the member's name and not its wire name, so it is just another unknown key.
    // The null leaves currentPage at its default without a warning.
    auto headers = json::named::FromJson<Headers>(
        R"({"Content-Type":"text/html","contentType":"ignored","currentPage":null,"ETag":"e1","X-Other":[]})",
        &error, &warnings);
    ASSERT_TRUE(headers) << error;
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(headers->contentType, "text/html");
    EXPECT_EQ(headers->currentPage, 0);
    EXPECT_EQ(headers->etag, "e1");

    // The bad page number in the second item costs only that field; both items are kept. A null
    // for "total" leaves the text empty without the warning the plain binder would give.
    auto page = json::named::FromJson<Page>(
        R"({"items":[{"currentPage":3},{"currentPage":"x","ETag":null}],"next":40,"total":null})", &error,
        &warnings);
    ASSERT_TRUE(page) << error;
    ASSERT_EQ(page->items.size(), 2u);
    EXPECT_EQ(page->items[0].currentPage, 3);
    EXPECT_EQ(page->items[1].currentPage, 0);
    EXPECT_FALSE(page->items[1].etag.has_value());
    EXPECT_EQ(page->next, 40);
    EXPECT_EQ(page->total, "");
    // The list is shared with the first read, which added nothing, so this one warning belongs to
    // the second.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0],
              "$.items[1].currentPage: expected an integer in [-2147483648, 2147483647], got string");
}

TEST(NamedJson, NumbersReadIntoTextAsTheirDecimalForm) {
    struct Case {
        const char* json;
        const char* text;
    };
    // The two long integers are the largest unsigned and the smallest signed 64-bit values; they
    // keep each digit, which a double could not do for the first. Fractions come out in their
    // shortest form, so 2.50 becomes "2.5" and 1.0 becomes "1".
    const Case cases[] = {
        {"123", "123"},
        {"-5", "-5"},
        {"0", "0"},
        {"18446744073709551615", "18446744073709551615"},
        {"-9223372036854775808", "-9223372036854775808"},
        {"1.5", "1.5"},
        {"2.50", "2.5"},
        {"0.1", "0.1"},
        {"1.0", "1"},
        {"1e21", "1e+21"},
        {"\"already text\"", "already text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        std::vector<std::string> warnings;
        auto page =
            json::named::FromJson<Page>(std::string(R"({"total":)") + c.json + "}", nullptr, &warnings);
        ASSERT_TRUE(page);
        EXPECT_EQ(page->total, c.text);
        EXPECT_TRUE(warnings.empty());
    }
    // Only numbers convert.
    std::vector<std::string> warnings;
    auto page = json::named::FromJson<Page>(R"({"total":true})", nullptr, &warnings);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->total, "");
    EXPECT_EQ(warnings, std::vector<std::string>{"$.total: expected a string, got boolean"});
}

TEST(NamedJson, EmptyBodyOrNullIsNoRecordAndInvalidTextIsAnError) {
    for (const char* text : {"", "  \n\t", "null", " null\n"}) {
        SCOPED_TRACE(text);
        // The old text shows that the error is cleared. No record with an empty error means that
        // nothing was sent, as opposed to text that could not be read.
        std::string error = "stale";
        EXPECT_FALSE(json::named::FromJson<Headers>(text, &error));
        EXPECT_EQ(error, "");
    }
    // "null null" starts like an accepted text, but a second value after the first makes it
    // invalid.
    for (const char* text : {"{", "nul", R"({"a":1,})", "[", "null null"}) {
        SCOPED_TRACE(text);
        std::string error;
        EXPECT_FALSE(json::named::FromJson<Headers>(text, &error));
        EXPECT_EQ(error.rfind("invalid JSON", 0), 0u) << error;
    }
    std::string error;
    EXPECT_FALSE(json::named::FromJson<Headers>("[{}]", &error));
    EXPECT_EQ(error, "$: expected an object, got array");
}

// ---- hostile text ----

// `depth` arrays, one inside the other.
std::string Arrays(size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// `depth` objects, each the "a" of the one around it.
std::string Objects(size_t depth) {
    std::string text;
    // Starts at 1 because the innermost "{}" is a level itself: a depth of 3 gives {"a":{"a":{}}}.
    // The depth must be at least 1, since depth - 1 would wrap around at 0.
    for (size_t i = 1; i < depth; ++i) text += R"({"a":)";
    return text + "{}" + std::string(depth - 1, '}');
}

// Text nested past the limit is refused, whatever the value's place, before a binder sees it.
TEST(JsonNesting, DeeperThanTheLimitIsRefused) {
    const size_t limit = json::kMaxDepth;
    struct Case {
        std::string text;
        bool accepted;
    };
    // The outer object counts as one level, so limit - 1 arrays inside it are just accepted and
    // limit arrays are not. In the texts with quotes, \" does not end the string, but in "\\" the
    // backslash is itself escaped and the next quote does, so the arrays after it count.
    const Case cases[] = {
        {Objects(limit), true},
        {Objects(limit + 1), false},
        {R"({"x":)" + Arrays(limit - 1) + "}", true},
        {R"({"x":)" + Arrays(limit) + "}", false},
        {R"({"extra":)" + Arrays(20000) + "}", false},
        {Objects(100000), false},
        // Brackets inside texts, escaped quotes included, are not nesting.
        {R"({"name":")" + std::string(1000, '[') + R"("})", true},
        {R"({"name":"\")" + std::string(1000, '{') + R"(\\"})", true},
        {R"({"name":"\\","x":)" + Arrays(limit) + "}", false},
    };
    for (const auto& [text, accepted] : cases) {
        SCOPED_TRACE(text.substr(0, 80));
        std::string error;
        std::vector<std::string> warnings;
        // An array given for "x" is mistyped, but that only adds a warning, so the record is still
        // returned when the depth is allowed.
        EXPECT_EQ(json::FromJson<MaskData>(text, &error, &warnings).has_value(), accepted) << error;
        EXPECT_EQ(json::named::FromJson<Headers>(text, &error, &warnings).has_value(), accepted) << error;
        if (!accepted) EXPECT_EQ(error.rfind("invalid JSON", 0), 0u) << error;
    }
    std::string error;
    EXPECT_FALSE(json::FromJson<MaskData>(R"({"x": )" + Arrays(20000) + "}", &error));
    // The text before the arrays is 6 bytes long and the object is level 1, so brackets at offsets
    // 6 to 260 reach level 256 and the one at 261 goes over.
    EXPECT_EQ(error, "invalid JSON: nested deeper than 256 levels at byte 261");
}

TEST(JsonNesting, CheckedParseLeavesTheValueAloneOnFailure) {
    json::Json value = {{"kept", 1}};
    std::string error;
    // The value is passed in already filled, to show that neither kind of failure, depth or
    // syntax, clears or partly overwrites it.
    EXPECT_FALSE(json::ParseChecked(Arrays(json::kMaxDepth + 1), value, &error));
    EXPECT_EQ(value, (json::Json{{"kept", 1}}));
    EXPECT_FALSE(json::ParseChecked(R"({"a":})", value, &error));
    // Called directly, the parser's message comes without the "invalid JSON" prefix the binders
    // give. Column 6 is the closing brace standing where a value should be.
    EXPECT_EQ(error.rfind("parse error at line 1, column 6: syntax error", 0), 0u) << error;
    EXPECT_EQ(value, (json::Json{{"kept", 1}}));
    // Other nlohmann types take the same path.
    nlohmann::json plain;
    EXPECT_FALSE(json::ParseChecked(Objects(json::kMaxDepth + 1), plain, &error));
    EXPECT_TRUE(json::ParseChecked(Objects(json::kMaxDepth), plain, &error)) << error;
}

}  // namespace
}  // namespace engine
