#include <gtest/gtest.h>

#include <random>

#include "pbo/operations.h"
#include "support.h"

using namespace pbo;

namespace {

// Text-like bytes with repeats, so that the encoder finds references of every length.
Bytes Generated(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    static const char kWords[][8] = {"class ", "{", "};\n", "scope=", "2;", " ", "model", "\t"};
    Bytes out;
    out.reserve(size);
    while (out.size() < size) {
        if (random() % 5 == 0) {
            out.push_back(uint8_t(random()));
            continue;
        }
        const char* word = kWords[random() % 8];
        for (const char* p = word; *p && out.size() < size; ++p)
            out.push_back(uint8_t(*p));
    }
    return out;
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

TEST(RoundTrip, BothPackersAndBack) {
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
