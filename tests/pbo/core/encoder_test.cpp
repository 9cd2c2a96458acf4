// The encoder's choices at the window's edge and on data without repeats.

#include "pbo/core/decoder.h"
#include "pbo/core/encoder.h"

#include "codec_support.h"

#include <gtest/gtest.h>

namespace pbo {
namespace {

using test::Item;
using test::ItemsOf;

// Goes through the overload that takes the search, so one test body can run both. CompressEntry
// appends, and the fresh vector puts the first flag byte at index 0, where ItemsOf starts reading.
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
        // `distance - 3` filler bytes put the second "XYZ" at index `distance`. With those letters
        // kept out of the filler, the first "XYZ" is the one place the last three bytes can match.
        const std::vector<uint8_t> filler = test::WithoutRepeats(distance - 3, 3, "XYZ");
        source.insert(source.end(), filler.begin(), filler.end());
        source.insert(source.end(), {'X', 'Y', 'Z'});
        ASSERT_EQ(source.size(), static_cast<size_t>(distance) + 3);
        for (MatchSearch search : {MatchSearch::Plain, MatchSearch::Fast}) {
            // ItemsOf stops by source size, not at the block's end, as the four checksum bytes
            // behind the items would otherwise be read as more of them.
            const std::vector<Item> items = ItemsOf(Compress(source, search), source.size());
            const Item last = items.back();
            // A reference holds its distance in 12 bits, so 4095 is the largest it can express. At
            // 4096 the three letters become three literals, the last of them {0, 1}.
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
            // One byte per literal, a flag byte for each group of eight begun, four for the
            // checksum: size 9 gives 9 + 2 + 4 = 15.
            EXPECT_EQ(block.size(), size + (size + 7) / 8 + 4);
            std::vector<uint8_t> output;
            EXPECT_TRUE(DecodeBlock(block, static_cast<uint32_t>(size), output).intact());
            EXPECT_EQ(output, source);
        }
    }
}

// The byte already in the vector stays in front and is left out of the checksum: 0x61 + 0x62 =
// 0xC3.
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
        // The lookahead ends at the source's end or at 18, the longest reference (15 + 3). It
        // decides which tie-break applies: "abcXabcYabcZ" at 8 has n = 4, so both matches of 3
        // fall short and index 0 wins; "abcabcabc" at 6 has n = 3, so both are full and index 3
        // wins.
        const int32_t n = std::min<int32_t>(18, static_cast<int32_t>(source.size()) - c.pos);
        const Match m = FindMatch(source, c.pos, n);
        EXPECT_EQ(m.position, c.expected.position);
        EXPECT_EQ(m.length, c.expected.length);
    }
}

} // namespace
} // namespace pbo

namespace pbo {
namespace {

// A source laid out as PaddedSource needs it, with any bytes after it.
struct Padded {
    explicit Padded(std::span<const uint8_t> source) : bytes(kSourceLead, ' ') {
        bytes.insert(bytes.end(), source.begin(), source.end());
        bytes.insert(bytes.end(), kSourceSlack, 0xEE);
    }
    // The span points into `bytes`, so the Padded must outlive its use. A temporary built in a
    // call's arguments lives until that call has returned.
    PaddedSource Get() const {
        return {std::span(bytes).subspan(kSourceLead, bytes.size() - kSourceLead - kSourceSlack)};
    }
    std::vector<uint8_t> bytes;
};

TEST(CompressEntry, StreamsEndingAtEveryOffsetNearAGrowthStepKeepTheirChecksum) {
    // Literals, then a last group of eight references: with 16 to 23 references and a few
    // literals more or less, streams end at every offset around 1 MiB, where the output is
    // filled further, the checksum right after the longest group there is.
    const std::vector<uint8_t> body = test::WithoutRepeats(932'100, 9, "XYZ");
    // Eight consecutive counts shift the end of the stream through every place in a flag group, so
    // for each number of literals one of them ends on a full group of eight references, 17 bytes
    // with its flags.
    for (size_t references = 16; references < 24; ++references) {
        // The items take from 1,048,555 bytes (932,015 literals, 16 references) to 1,048,586
        // (932,030 and 23), on both sides of 1,048,576.
        for (size_t literals = 932'015; literals <= 932'030; ++literals) {
            SCOPED_TRACE(std::to_string(literals) + " literals, " + std::to_string(references) +
                         " references");
            std::vector<uint8_t> source(body.begin(), body.begin() + std::ptrdiff_t(literals));
            // The first "XYZ" is new and costs three literals; after it the period of 3 lets each
            // 18 bytes become one reference of full length.
            for (size_t i = 0; i < 3 + 18 * references; ++i)
                source.push_back(uint8_t("XYZ"[i % 3]));
            std::vector<uint8_t> copied, inPlace, output;
            CompressEntry(source, copied);
            ASSERT_TRUE(CompressEntry(Padded(source).Get(), inPlace));
            ASSERT_EQ(inPlace, copied);
            ASSERT_TRUE(DecodeBlock(copied, static_cast<uint32_t>(source.size()), output).intact());
            ASSERT_EQ(output, source);
        }
    }
}

struct Pieces {
    std::vector<uint8_t> bytes;
    int taken = 0;
    int refuseAt = -1; // the piece refused, if any
    static bool Put(void* context, std::span<const uint8_t> piece) {
        auto* self = static_cast<Pieces*>(context);
        // The count rises for a refused piece too, and its bytes are not kept. With -1 the
        // comparison never holds, so every piece is accepted.
        if (self->taken++ == self->refuseAt) return false;
        self->bytes.insert(self->bytes.end(), piece.begin(), piece.end());
        return true;
    }
};

TEST(CompressEntry, ASinkTakesTheBlockInPiecesAndCanStopIt) {
    test::Lcg lcg{3};
    std::vector<uint8_t> source;
    while (source.size() < (size_t(11) << 20))
        source.push_back(lcg.Below(4) == 0 ? uint8_t(lcg.Below(256))
                                           : uint8_t("abc "[lcg.Below(4)]));
    std::vector<uint8_t> whole;
    CompressEntry(source, whole);
    Pieces pieces;
    std::vector<uint8_t> last;
    ASSERT_TRUE(CompressEntry(Padded(source).Get(), last, 0, {}, BlockSink{&Pieces::Put, &pieces}));
    EXPECT_GE(pieces.taken, 2);
    EXPECT_LE(last.size(), size_t(5) << 20);
    // What the sink did not get stays in `last`, so the block is the pieces in order followed by
    // `last`.
    pieces.bytes.insert(pieces.bytes.end(), last.begin(), last.end());
    EXPECT_EQ(pieces.bytes, whole);

    Pieces refusing;
    refusing.refuseAt = 0;
    EXPECT_FALSE(
        CompressEntry(Padded(source).Get(), last, 0, {}, BlockSink{&Pieces::Put, &refusing}));
    // A count of 1 shows that the sink is not called again once it has refused.
    EXPECT_EQ(refusing.taken, 1);
}

} // namespace
} // namespace pbo
