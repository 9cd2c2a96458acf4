// The checksum, the decoder and the worked examples of the block format.

#include "pbo/core/checksum.h"
#include "pbo/core/decoder.h"
#include "pbo/core/encoder.h"

#include "codec_support.h"

#include <gtest/gtest.h>

#include <cstring>

namespace pbo {
namespace {

using test::Bytes;
using test::Hex;

TEST(StreamByteSum, SumsBytesModulo2To32) {
    EXPECT_EQ(StreamByteSum({}), 0u);
    EXPECT_EQ(StreamByteSum(Bytes("abc")), 0x126u);
    const std::vector<uint8_t> ff(256, 0xFF);
    EXPECT_EQ(StreamByteSum(ff), 0xFF00u);
    // 16,843,010 bytes of 0xFF sum past 2^32 and keep the low 32 bits; the odd length and
    // offset run through both the word-wide loop and its tail.
    const std::vector<uint8_t> big(16843010 + 3, 0xFF);
    const uint64_t total = 255ull * (big.size() - 1);
    EXPECT_EQ(StreamByteSum(std::span(big).subspan(1)), static_cast<uint32_t>(total));
}

// The worked examples: each source, the block the encoder writes for it, byte for byte.
struct Example {
    const char* name;
    std::string source;
    const char* block;
};

const Example kExamples[] = {
    {"two bytes", "ab", "03 61 62 C3 00 00 00"},
    {"no match", "abc", "07 61 62 63 26 01 00 00"},
    {"three spaces", "   ", "00 01 00 60 00 00 00"},
    {"eight literals", "abcdefgh", "FF 61 62 63 64 65 66 67 68 24 03 00 00"},
    {"nine literals", "abcdefghi", "FF 61 62 63 64 65 66 67 68 01 69 8D 03 00 00"},
    {"run", "aaaaaaaaaa", "01 61 01 06 CA 03 00 00"},
    {"farthest of equals", "   x", "02 12 00 78 D8 00 00 00"},
    {"twenty spaces", std::string(20, ' '), "06 01 0F 20 20 80 02 00 00"},
    {"hello", "hello hello hello world", "DF 68 65 6C 6C 6F 06 0A 77 6F 07 72 6C 64 C4 08 00 00"},
};

TEST(WorkedExamples, BothSearchesWriteTheBlockAndItDecodesBack) {
    for (const Example& example : kExamples) {
        SCOPED_TRACE(example.name);
        const std::vector<uint8_t> source = Bytes(example.source);
        for (MatchSearch search : {MatchSearch::Plain, MatchSearch::Fast}) {
            std::vector<uint8_t> block;
            CompressEntry(source, block, 0, {}, search);
            EXPECT_EQ(block, Hex(example.block));
        }
        std::vector<uint8_t> decoded;
        const DecodeResult result =
            DecodeBlock(Hex(example.block), static_cast<uint32_t>(source.size()), decoded);
        EXPECT_EQ(decoded, source);
        EXPECT_TRUE(result.intact());
        EXPECT_EQ(result.inputUsed, Hex(example.block).size());
    }
}

// Streams the encoder would not write but the decoder must read, and damaged ones.
struct DecodeCase {
    const char* name;
    const char* input; // may run past the block
    uint32_t originalSize;
    std::string output;
    StreamFault fault;
    bool checksumPresent;
    size_t inputUsed;
};

const std::string kSpaces6(6, ' ');

const DecodeCase kDecodeCases[] = {
    {"reference repeats its own bytes", "03 61 61 02 00 E5 01 00 00", 5, "aaaaa", StreamFault::None,
     true, 9},
    {"reference into the leading spaces", "00 04 03 C0 00 00 00", 6, kSpaces6, StreamFault::None,
     true, 7},
    {"distance 1 at the start", "00 01 00 60 00 00 00", 3, "   ", StreamFault::None, true, 7},
    {"distance 18 at the start", "00 12 00 60 00 00 00", 3, "   ", StreamFault::None, true, 7},
    {"overlap repeats the last two", "03 61 62 02 04 00 00 00 00", 9, "ababababa",
     StreamFault::None, true, 9},
    {"end on the third item, flags ignored", "FF 61 62 63 26 01 00 00 99 99", 3, "abc",
     StreamFault::None, true, 8},
    {"block followed by the next one", "03 61 62 C3 00 00 00 07 61", 2, "ab", StreamFault::None,
     true, 7},
    {"distance 0 stops", "01 61 00 00 61 00 00 00", 4, "a", StreamFault::ZeroDistance, false, 4},
    {"reference cut at originalSize", "00 01 01 40 00 00 00", 2, "  ",
     StreamFault::ReferencePastSize, true, 7},
    {"input ends in a literal", "03 61", 2, "a", StreamFault::InputEnded, false, 2},
    {"input ends in a reference", "01 61 02", 5, "a", StreamFault::InputEnded, false, 3},
    {"input ends before a flag byte", "FF 61 62 63 64 65 66 67 68", 9, "abcdefgh",
     StreamFault::InputEnded, false, 9},
    {"empty input", "", 1, "", StreamFault::InputEnded, false, 0},
    {"checksum cut short", "03 61 61 02 00 E5 01", 5, "aaaaa", StreamFault::None, false, 5},
};

TEST(DecodeBlock, ReadsValidStreamsAndStopsOnDamage) {
    for (const DecodeCase& c : kDecodeCases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> output{'x', 'y'}; // cleared by the decoder
        const DecodeResult result = DecodeBlock(Hex(c.input), c.originalSize, output);
        EXPECT_EQ(output, Bytes(c.output));
        EXPECT_EQ(result.fault, c.fault);
        EXPECT_EQ(result.checksumPresent, c.checksumPresent);
        EXPECT_EQ(result.inputUsed, c.inputUsed);
        EXPECT_EQ(result.computedChecksum, StreamByteSum(Bytes(c.output)));
    }
}

// Hands the block out in pieces just as long as asked for, or a few bytes longer, each in a
// buffer of its own so that a piece read past its end shows under the sanitizers.
struct Pieces {
    std::span<const uint8_t> block;
    size_t extra;
    std::vector<uint8_t> piece;
    static std::span<const uint8_t> More(void* context, size_t offset, size_t least) {
        auto* self = static_cast<Pieces*>(context);
        const size_t count = std::min(least + self->extra, self->block.size() - offset);
        self->piece.assign(self->block.begin() + std::ptrdiff_t(offset),
                           self->block.begin() + std::ptrdiff_t(offset + count));
        self->piece.shrink_to_fit();
        return self->piece;
    }
};

TEST(DecodeBlock, InPiecesDecodesAsWhole) {
    std::vector<std::pair<std::vector<uint8_t>, uint32_t>> blocks;
    for (const DecodeCase& c : kDecodeCases)
        blocks.emplace_back(Hex(c.input), c.originalSize);
    std::vector<uint8_t> text;
    for (int i = 0; i < 3000; ++i)
        for (const char* word : {"alpha ", "beta ", "gamma\r\n", "alpha beta "})
            text.insert(text.end(), word, word + std::strlen(word));
    std::vector<uint8_t> block;
    CompressEntry(text, block);
    blocks.emplace_back(block, uint32_t(text.size()));
    block.resize(block.size() / 2); // cut inside the stream
    blocks.emplace_back(block, uint32_t(text.size()));
    for (const auto& [input, size] : blocks) {
        for (size_t extra : {0, 1, 7, 100}) {
            SCOPED_TRACE(std::to_string(input.size()) + " bytes, pieces " + std::to_string(extra) +
                         " longer");
            std::vector<uint8_t> whole, pieced;
            const DecodeResult expected = DecodeBlock(input, size, whole);
            Pieces pieces{input, extra, {}};
            const DecodeResult got =
                DecodeBlock(InputRefill{&Pieces::More, &pieces}, input.size(), size, pieced);
            EXPECT_EQ(pieced, whole);
            EXPECT_EQ(got.fault, expected.fault);
            EXPECT_EQ(got.inputUsed, expected.inputUsed);
            EXPECT_EQ(got.checksumPresent, expected.checksumPresent);
            EXPECT_EQ(got.storedChecksum, expected.storedChecksum);
            EXPECT_EQ(got.computedChecksum, expected.computedChecksum);
        }
    }
}

TEST(DecodeBlock, ReportsAChangedByteThroughTheChecksum) {
    std::vector<uint8_t> block = Hex("DF 68 65 6C 6C 6F 06 0A 77 6F 07 72 6C 64 C4 08 00 00");
    block[1] = 'j';
    std::vector<uint8_t> output;
    const DecodeResult result = DecodeBlock(block, 23, output);
    EXPECT_EQ(output, Bytes("jello jello jello world"));
    EXPECT_FALSE(result.damaged());
    EXPECT_TRUE(result.checksumPresent);
    EXPECT_EQ(result.storedChecksum, 0x8C4u);
    EXPECT_NE(result.computedChecksum, result.storedChecksum);
    EXPECT_FALSE(result.intact());
}

TEST(DecodeBlock, ClaimedSizeDoesNotDriveMemory) {
    // Two references that could repeat spaces for 2 GB stop where the input ends, and the
    // output never takes memory out of proportion to the input.
    std::vector<uint8_t> output;
    const DecodeResult result = DecodeBlock(Hex("00 01 0F 01 0F"), 0x7FFFFFFF, output);
    EXPECT_EQ(output, Bytes(std::string(36, ' ')));
    EXPECT_EQ(result.fault, StreamFault::InputEnded);
    EXPECT_LT(output.capacity(), 4096u);
}

TEST(DecodeBlock, LongReferencesCopyLikeTheByteRule) {
    // Past the leading spaces and away from the ends, references take the block-copy path:
    // distances below, at and above the copy widths must still repeat like byte steps.
    test::Lcg lcg{7};
    std::vector<uint8_t> source;
    for (int i = 0; i < 20000; ++i)
        source.push_back(lcg.Below(3) == 0 ? ' ' : static_cast<uint8_t>('a' + lcg.Below(4)));
    for (int distance : {1, 2, 3, 7, 8, 9, 15, 16, 17, 18, 19, 100, 4095}) {
        SCOPED_TRACE(distance);
        // Literals for the first 5000 bytes, then one reference after another.
        std::vector<uint8_t> block, expected(source.begin(), source.begin() + 5000);
        for (size_t i = 0; i < 5000; i += 8) {
            block.push_back(0xFF);
            block.insert(block.end(), source.begin() + i, source.begin() + i + 8);
        }
        for (int g = 0; g < 200; ++g) {
            block.push_back(0x00);
            for (int k = 0; k < 8; ++k) {
                const int length = 3 + (g + k) % 16;
                block.push_back(static_cast<uint8_t>(distance & 0xFF));
                block.push_back(static_cast<uint8_t>((distance >> 8) << 4 | (length - 3)));
                for (int j = 0; j < length; ++j)
                    expected.push_back(expected[expected.size() - distance]);
            }
        }
        const uint32_t sum = StreamByteSum(expected);
        for (int shift = 0; shift < 32; shift += 8)
            block.push_back(static_cast<uint8_t>(sum >> shift));
        std::vector<uint8_t> output;
        const DecodeResult result =
            DecodeBlock(block, static_cast<uint32_t>(expected.size()), output);
        EXPECT_TRUE(result.intact());
        EXPECT_EQ(output, expected);
        EXPECT_EQ(result.inputUsed, block.size());
    }
}

// Records the counts a progress hook receives.
void Record(void* context, int64_t count) {
    static_cast<std::vector<int64_t>*>(context)->push_back(count);
}

TEST(ProgressHook, CalledOnlyAtGroupEndsOnMultiplesOf1000) {
    // 2500 bytes with no repeats: groups of eight literals end at every multiple of 8.
    const std::vector<uint8_t> source = test::WithoutRepeats(2500, 1);
    struct Case {
        int64_t base;
        std::vector<int64_t> counts;
    };
    for (const Case& c :
         {Case{0, {1000, 2000}}, Case{504, {1000, 2000, 3000}}, Case{500, {3000}}}) {
        SCOPED_TRACE(c.base);
        std::vector<int64_t> encoded, decoded;
        std::vector<uint8_t> block, output;
        CompressEntry(source, block, c.base, {Record, &encoded});
        EXPECT_EQ(encoded, c.counts);
        DecodeBlock(block, 2500, output, c.base, {Record, &decoded});
        EXPECT_EQ(decoded, c.counts);
        EXPECT_EQ(output, source);
    }
}

} // namespace
} // namespace pbo
