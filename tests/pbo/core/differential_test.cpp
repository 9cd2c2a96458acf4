// The fast search against the plain scan: identical blocks on many kinds of input, and
// every block decodes back to its source.

#include "pbo/core/decoder.h"
#include "pbo/core/encoder.h"

#include "codec_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace pbo {
namespace {

using test::Lcg;

std::vector<uint8_t> RandomOver(const std::string& alphabet, size_t size, uint64_t seed) {
    Lcg lcg{seed};
    std::vector<uint8_t> out(size);
    for (uint8_t& b : out)
        b = static_cast<uint8_t>(alphabet[lcg.Below(static_cast<unsigned>(alphabet.size()))]);
    return out;
}

std::vector<uint8_t> RandomBytes(size_t size, uint64_t seed) {
    Lcg lcg{seed};
    std::vector<uint8_t> out(size);
    for (uint8_t& b : out)
        b = static_cast<uint8_t>(lcg.Next());
    return out;
}

// Indented source-like text: repeated words, runs of spaces, line ends.
std::vector<uint8_t> Text(size_t size, uint64_t seed) {
    static const char* const kWords[] = {"class", "return", "the",   "value", "_M_impl",
                                         "const", "{",      "}",     "();",   "template",
                                         "int",   "=",      "std::", "if",    "else"};
    Lcg lcg{seed};
    std::string text;
    while (text.size() < size) {
        text.append(4 * lcg.Below(6), ' ');
        for (int w = lcg.Below(8); w >= 0; --w) {
            text += kWords[lcg.Below(15)];
            text += lcg.Below(5) == 0 ? "  " : " ";
        }
        text += lcg.Below(3) == 0 ? "\r\n" : "\n";
    }
    text.resize(size);
    return {text.begin(), text.end()};
}

// A random block, random filler, then the block again `distance` bytes later.
std::vector<uint8_t> RepeatAt(size_t distance, uint64_t seed) {
    std::vector<uint8_t> out = RandomBytes(distance, seed);
    out.insert(out.end(), out.begin(), out.begin() + 40);
    const std::vector<uint8_t> tail = RandomOver("ab", 500, seed);
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
}

struct Input {
    std::string name;
    std::vector<uint8_t> bytes;
};

std::vector<Input> Inputs() {
    std::vector<Input> inputs;
    auto add = [&](std::string name, std::vector<uint8_t> bytes) {
        inputs.push_back({std::move(name), std::move(bytes)});
    };
    for (size_t size = 1; size <= 40; ++size) {
        add("ab " + std::to_string(size), RandomOver("ab", size, size));
        add("spaces " + std::to_string(size), std::vector<uint8_t>(size, ' '));
    }
    for (const char* alphabet : {"a", "ab", "abcd", " a", "  \nx", "abcdefghijklmnop"})
        for (size_t size : {100, 5000, 30000})
            add(std::string("alphabet '") + alphabet + "' " + std::to_string(size),
                RandomOver(alphabet, size, size + 11));
    add("random 50000", RandomBytes(50000, 1));
    add("text 100000", Text(100000, 2));
    add("abab 100000", RandomOver("ab", 100000, 9));
    // File ends around the window's size (4095) and where the 18 leading spaces leave the
    // window (4113), a little past both, and around 4080, where the last run of positions
    // chained (runs of 256 from the first leading space) ends exactly at the file's last
    // searchable position.
    for (size_t size : {4079, 4080, 4081, 4093, 4094, 4095, 4096, 4097, 4112, 4113, 4114, 4115,
                        4116, 4117, 4141, 4142, 4143, 4144, 4145})
        add("text " + std::to_string(size), Text(size, size));
    // Repeats at the window's edge and at the size of the ring of links.
    for (size_t distance : {4094, 4095, 4096, 8191, 8192, 8193})
        add("repeat at " + std::to_string(distance), RepeatAt(distance, distance));
    for (size_t lead : {1, 2, 3, 17, 18, 19, 40}) {
        std::vector<uint8_t> bytes(lead, ' ');
        const std::vector<uint8_t> text = Text(3000, lead);
        bytes.insert(bytes.end(), text.begin(), text.end());
        add("leading " + std::to_string(lead), bytes);
    }
    // Runs of many lengths, each broken by a different byte.
    std::vector<uint8_t> runs;
    for (size_t length = 1; length < 300; length += 7) {
        runs.insert(runs.end(), length, length % 3 == 0 ? ' ' : 'r');
        runs.push_back(static_cast<uint8_t>(length));
    }
    add("runs", runs);
    // Runs of 0 to 20 spaces, each followed by a byte of a few or by any byte: lookaheads
    // that open with a run meet runs shorter, as long and longer, followed by the same byte
    // or not, or by one whose 3 bytes share a hash with it.
    for (const bool anyByte : {false, true}) {
        Lcg lcg{anyByte ? 4u : 3u};
        std::vector<uint8_t> indented;
        while (indented.size() < 60000) {
            indented.insert(indented.end(), lcg.Below(21), ' ');
            indented.push_back(
                static_cast<uint8_t>(anyByte ? lcg.Below(256) : "xyz\n"[lcg.Below(4)]));
        }
        add(std::string("indented, ") + (anyByte ? "any byte" : "few bytes"), indented);
    }
    add("long run", std::vector<uint8_t>(20000, ' '));
    // A chain whose last link lies far outside the window: 3 bytes, 70000 bytes without
    // them, then the same 3 bytes again (and once more within reach).
    std::vector<uint8_t> stale = {'x', 'y', 'z'};
    const std::vector<uint8_t> filler = RandomOver("abcd", 70000, 5);
    stale.insert(stale.end(), filler.begin(), filler.end());
    for (const char* tail : {"xyz", "Q", "xyzxyz"})
        stale.insert(stale.end(), tail, tail + std::char_traits<char>::length(tail));
    add("far link", stale);
    return inputs;
}

TEST(Differential, FastPlainAndInPlaceSearchWriteTheSameBlocks) {
    for (const Input& input : Inputs()) {
        SCOPED_TRACE(input.name);
        std::vector<uint8_t> plain, fast, decoded;
        CompressEntry(input.bytes, plain, 0, {}, MatchSearch::Plain);
        CompressEntry(input.bytes, fast, 0, {}, MatchSearch::Fast);
        ASSERT_EQ(fast, plain);
        // Searched in place, with bytes of any value after the source.
        std::vector<uint8_t> padded(kSourceLead, ' '), inPlace;
        padded.insert(padded.end(), input.bytes.begin(), input.bytes.end());
        padded.insert(padded.end(), kSourceSlack, 'x');
        CompressEntry(PaddedSource{std::span(padded).subspan(kSourceLead, input.bytes.size())},
                      inPlace);
        ASSERT_EQ(inPlace, plain);
        const DecodeResult result =
            DecodeBlock(fast, static_cast<uint32_t>(input.bytes.size()), decoded);
        EXPECT_TRUE(result.intact());
        EXPECT_EQ(result.inputUsed, fast.size());
        ASSERT_EQ(decoded, input.bytes);
    }
}

} // namespace
} // namespace pbo
