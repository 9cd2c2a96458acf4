#include <gtest/gtest.h>

#include <random>
#include <set>

#include "pbo/operations.h"
#include "support.h"

using namespace pbo;

namespace {

// Text-like bytes with repeats, so that the encoder finds references of every length.
Bytes Generated(std::size_t size, unsigned seed) {
    static const char* const kWords[] = {"class ", "{", "};\n", "scope=", "2;", " ", "model", "\t"};
    return GeneratedText(size, seed, kWords, 5);
}

std::map<std::string, Bytes> MakeTree(const std::string& root) {
    std::map<std::string, Bytes> tree = {
        {"config.cpp", Generated(40'000, 1)},
        {"one byte", Bytes{0x42}},
        {"empty.txt", {}},
        {"folder with spaces/inner file.txt", Generated(1'234, 2)},
        {"a/b/c/d/deep.bin", Generated(3'000, 3)},
        {"a/b/also empty", {}},
        {"a/large.bin", Generated(3'500'000, 4)},
        {"spaces/all.txt", Bytes(5'000, ' ')},
    };
    for (const auto& [name, content] : tree)
        WriteBytes(root + "/" + name, content);
    fs::create_directories(root + "/empty folder/inside"); // folders without files vanish
    return tree;
}

} // namespace

using RoundTrip = TimeZoneTest;

TEST_F(RoundTrip, BothPackersAndBack) {
    SetTimeZone("UTC0");
    Scratch dir;
    std::map<std::string, Bytes> tree = MakeTree(dir / "work/tree");
    SetModified(dir / "work/tree/config.cpp", 1'120'737'600);
    for (PackKind kind : {PackKind::stored, PackKind::compressed}) {
        Report report = RecordingReport();
        ASSERT_TRUE(PackFolder(report, dir / "work/tree", dir.path, kind));
        fs::remove_all(dir / "out");
        fs::create_directories(dir / "out");
        ASSERT_TRUE(UnpackArchive(report, dir / "tree.pbo", dir / "out"));
        EXPECT_TRUE(TheRecorder().boxes.empty());
        EXPECT_EQ(TreeOf(dir / "out/tree"), tree);
        EXPECT_EQ(ModifiedSeconds(dir / "out/tree/config.cpp"), 1'120'737'600);
        EXPECT_EQ(Trace().back(), "text 100 %");
    }
}

// Bytes in which no three-byte sequence repeats and no space occurs: the encoder finds no
// reference, so every group is eight literals and ends at a multiple of eight bytes.
Bytes WithoutRepeats(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::set<uint32_t> seen;
    Bytes out;
    while (out.size() < size) {
        uint8_t next = uint8_t(random());
        if (next == ' ') continue;
        if (out.size() >= 2) {
            uint32_t triple =
                uint32_t(out[out.size() - 2]) << 16 | uint32_t(out.back()) << 8 | next;
            if (!seen.insert(triple).second) continue;
        }
        out.push_back(next);
    }
    return out;
}

// Inside a compressed file the display moves only where the running count of bytes over
// the whole call is a multiple of 1000, so each file's count must start from the bytes
// before it.
TEST_F(RoundTrip, CompressedProgressCountsBytesAcrossFiles) {
    Scratch dir;
    Bytes bytes = WithoutRepeats(4'000, 5);
    WriteBytes(dir / "tree/first.bin", Bytes(bytes.begin(), bytes.begin() + 1'500));
    WriteBytes(dir / "tree/second.bin", Bytes(bytes.begin() + 1'500, bytes.end()));
    const std::size_t firstSize = 1'500; // first.bin lists before second.bin
    std::set<std::string> allowed = {"pos 0",    "pos 250",
                                     "pos 500",  "pos 750",
                                     "pos 1000", "pos " + std::to_string(firstSize * 1000 / 4000)};
    Report report = RecordingReport();
    ASSERT_TRUE(PackFolder(report, dir / "tree", dir.path, PackKind::compressed));
    std::vector<std::string> packed = Trace();
    report = RecordingReport();
    ASSERT_TRUE(UnpackArchive(report, dir / "tree.pbo", dir / "out"));
    for (const std::vector<std::string>& trace : {packed, Trace()}) {
        std::size_t positions = 0;
        int last = 0;
        for (const std::string& line : trace) {
            if (line.rfind("pos ", 0) == 0) {
                EXPECT_TRUE(allowed.count(line)) << line;
                EXPECT_GE(std::stoi(line.substr(4)), last) << line; // never runs back
                last = std::stoi(line.substr(4));
                ++positions;
            }
        }
        EXPECT_GE(positions, 3u); // the reset and one update after each file
        EXPECT_EQ(trace.back(), "text 100 %");
    }
}
