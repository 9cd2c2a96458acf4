// The encoder's choices at the window's edge and on data without repeats.

#include "pbo/core/decoder.h"
#include "pbo/core/encoder.h"

#include "codec_support.h"

#include <gtest/gtest.h>

namespace pbo {
namespace {

using test::Item;
using test::ItemsOf;

std::vector<uint8_t> Compress(const std::vector<uint8_t>& source, MatchSearch search) {
    std::vector<uint8_t> block;
    CompressEntry(source, block, 0, {}, search);
    return block;
}

TEST(CompressEntry, ReachesBack4095BytesAndNoFurther) {
    for (int distance : {4094, 4095, 4096}) {
        SCOPED_TRACE(distance);
        // "XYZ", filler without repeats or those letters, "XYZ" again at the distance.
        std::vector<uint8_t> source{'X', 'Y', 'Z'};
        const std::vector<uint8_t> filler = test::WithoutRepeats(distance - 3, 3, "XYZ");
        source.insert(source.end(), filler.begin(), filler.end());
        source.insert(source.end(), {'X', 'Y', 'Z'});
        ASSERT_EQ(source.size(), static_cast<size_t>(distance) + 3);
        for (MatchSearch search : {MatchSearch::Plain, MatchSearch::Fast}) {
            const std::vector<Item> items = ItemsOf(Compress(source, search), source.size());
            const Item last = items.back();
            if (distance <= 4095)
                EXPECT_EQ(last, (Item{distance, 3}));
            else
                EXPECT_EQ(last, (Item{0, 1}));
        }
    }
}

TEST(CompressEntry, WithoutRepeatsEveryItemIsALiteral) {
    for (size_t size : {1, 2, 3, 7, 8, 9, 16, 17, 1000}) {
        SCOPED_TRACE(size);
        const std::vector<uint8_t> source = test::WithoutRepeats(size, 5);
        for (MatchSearch search : {MatchSearch::Plain, MatchSearch::Fast}) {
            const std::vector<uint8_t> block = Compress(source, search);
            EXPECT_EQ(block.size(), size + (size + 7) / 8 + 4);
            std::vector<uint8_t> output;
            EXPECT_TRUE(DecodeBlock(block, static_cast<uint32_t>(size), output).intact());
            EXPECT_EQ(output, source);
        }
    }
}

TEST(CompressEntry, AppendsToTheOutput) {
    std::vector<uint8_t> block{0xAA};
    CompressEntry(test::Bytes("ab"), block);
    EXPECT_EQ(block, test::Hex("AA 03 61 62 C3 00 00 00"));
}

TEST(FindMatch, FollowsTheTieBreakRules) {
    struct Case {
        const char* name;
        std::string source;
        int32_t pos;
        Match expected;
    };
    const Case cases[] = {
        // Equal lengths short of the lookahead: the farthest.
        {"farthest of equals", "abcXabcYabcZ", 8, {0, 3}},
        // A longer match beats a farther shorter one.
        {"longest", "abcdXabcYabcd", 9, {0, 4}},
        // Full-lookahead matches: the nearest ends the scan.
        {"nearest full", "abcabcabc", 6, {3, 3}},
        {"none", "abcdefg", 4, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> source = test::Bytes(c.source);
        const int32_t n = std::min<int32_t>(18, static_cast<int32_t>(source.size()) - c.pos);
        const Match m = FindMatch(source, c.pos, n);
        EXPECT_EQ(m.position, c.expected.position);
        EXPECT_EQ(m.length, c.expected.length);
    }
}

} // namespace
} // namespace pbo
