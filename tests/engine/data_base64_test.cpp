/*
 * Checks Base64 encoding and strict decoding against known pairs, a round trip over all byte
 * values, and a list of malformed texts that must give no result.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/data/base64.h"

using engine::Base64Decode;
using engine::Base64Encode;

namespace {

std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

}  // namespace

TEST(Base64Test, EncodesAndDecodesTheRfcVectors) {
    const std::pair<const char*, const char*> vectors[] = {
        {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : vectors) {
        SCOPED_TRACE(plain);
        EXPECT_EQ(Base64Encode(Bytes(plain)), encoded);
        auto back = Base64Decode(encoded);
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, Bytes(plain));
    }
    std::vector<uint8_t> all(256);
    for (int i = 0; i < 256; ++i) all[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
    EXPECT_EQ(Base64Decode(Base64Encode(all)), all);
    // The bits 111110 111111 111100 are the values 62, 63 and 60, which give "+", "/" and "8" of
    // the standard alphabet.
    EXPECT_EQ(Base64Encode(std::vector<uint8_t>{0xfb, 0xff}), "+/8=");
}

TEST(Base64Test, InvalidTextGivesNothing) {
    // "Zh==" has the right shape but is refused: "h" is 33, binary 100001, and its last four bits
    // belong to no byte and must be zero. Missing padding, whitespace, the URL alphabet and
    // anything after the padding are refused as well.
    for (const char* text : {"Zg", "Zg=", "Zm9v\n", "Zm 9", "Zm9-", "Zm9_", "=Zm9", "Z=g=", "Zg==Zg==", "Zh==",
                             "Zm9=", "Zm8=x", "Zm8*"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(Base64Decode(text));
    }
}
