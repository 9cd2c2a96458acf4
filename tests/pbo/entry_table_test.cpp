/*
 * Checks the reading and writing of an archive's entry table against byte images built in memory.
 * The helpers lay out a leading block or a header extension by hand, so the expected bytes do not
 * come from the code under test. Most images then go through ReadEntryTable, whose status,
 * entries, header texts and offsets are compared. The layout tests run the other way: they compare
 * the written bytes with hand-built ones, then read a table back.
 */
#include "pbo/core/entry_table.h"

#include <gtest/gtest.h>

#include <cstring>

#include "support.h"

using namespace pbo;

namespace {

// The marker text fills bytes 34 to 43 of the 46; the two bytes after it are filler, so the
// block's length cannot be inferred from where the text ends.
Bytes ResistanceBlock() {
    Bytes block(46, 'x');
    std::memcpy(block.data() + 34, "Resistance", 10);
    return block;
}

// An extension is a record with an empty name and its own method, followed by zero-terminated
// texts. The last push_back adds an empty text, which closes the list, so an empty string among
// the texts would end it early.
Bytes HeaderExtension(const std::vector<std::string>& texts) {
    Bytes out;
    PutRecord(out, "", kHeaderExtensionMethod, 0, 0, 0);
    for (const std::string& text : texts) {
        Append(out, Text(text));
        out.push_back(0);
    }
    out.push_back(0);
    return out;
}

std::vector<std::string> Names(const EntryTable& table) {
    std::vector<std::string> names;
    for (const PboEntry& entry : table.entries)
        names.push_back(entry.fileName);
    return names;
}

} // namespace

TEST(EntryTable, ReadsLeadingBlocksAndNames) {
    Bytes twoFiles = StoredArchive({{"a.txt", "abc"}, {"sub/b.txt", "hello"}});
    Bytes resistance = ResistanceBlock();
    Append(resistance, twoFiles);
    // One changed letter at the end of the marker shows that its last byte is compared too. The
    // zero first byte then reads as an empty name, so the block is taken for an end record: the
    // table is complete, without entries, at offset 0.
    Bytes otherText = ResistanceBlock();
    std::memcpy(otherText.data() + 34, "Resistancf", 10);
    otherText[0] = 0;
    Bytes extension = HeaderExtension({"prefix", "x\\y", "version", "2"});
    Append(extension, twoFiles);
    Bytes both = ResistanceBlock();
    Append(both, extension);

    struct Case {
        const char* what;
        Bytes image;
        std::vector<std::string> names;
        std::size_t tableOffset;
        std::vector<std::string> texts;
    };
    std::vector<Case> cases = {
        {"end record alone", Bytes(21, 0), {}, 0, {}},
        {"plain", twoFiles, {"a.txt", "sub\\b.txt"}, 0, {}},
        {"Resistance", resistance, {"a.txt", "sub\\b.txt"}, 46, {}},
        {"other text, zero first byte", otherText, {}, 0, {}},
        {"header extension",
         extension,
         {"a.txt", "sub\\b.txt"},
         0,
         {"prefix", "x\\y", "version", "2"}},
        {"Resistance and extension",
         both,
         {"a.txt", "sub\\b.txt"},
         46,
         {"prefix", "x\\y", "version", "2"}},
    };
    for (const Case& c : cases) {
        EntryTable table = ReadEntryTable(c.image);
        EXPECT_EQ(table.status, TableStatus::complete) << c.what;
        EXPECT_EQ(Names(table), c.names) << c.what;
        EXPECT_EQ(table.tableOffset, c.tableOffset) << c.what;
        EXPECT_EQ(table.headerTexts, c.texts) << c.what;
        // Cases without names have no file data to compare. In the others the data is "abc"
        // followed by "hello", so dataOffset must count from the start of the image, with the
        // 46-byte block and the extension included.
        if (!c.names.empty()) {
            EXPECT_EQ(
                std::string(c.image.begin() + std::ptrdiff_t(table.dataOffset), c.image.end()),
                "abchello")
                << c.what;
        }
    }
}

TEST(EntryTable, ReadsFieldsAndProgressTotal) {
    Bytes image;
    // The numbers are original size, time stamp and data size, in that order. All differ, so two
    // swapped fields would fail the checks below.
    PutRecord(image, "c.bin", kCompressedMethod, 100, -5, 40);
    PutRecord(image, "s.bin", 0, 0, 7, 30);
    PutRecord(image, "", 0, 3, 0, 0); // the end record's share counts too
    EntryTable table = ReadEntryTable(image);
    ASSERT_EQ(table.entries.size(), 2u);
    EXPECT_TRUE(IsCompressed(table.entries[0]));
    EXPECT_FALSE(IsCompressed(table.entries[1]));
    EXPECT_EQ(table.entries[0].originalSize, 100);
    EXPECT_EQ(table.entries[0].timeStamp, -5);
    EXPECT_EQ(table.entries[0].dataSize, 40);
    // The compressed entry counts its original size, 100 and not 40; the stored one has an
    // original size of 0 and counts its 30 data bytes; the end record adds 3.
    EXPECT_EQ(table.progressTotal, 100 + 30 + 3);
    EXPECT_EQ(table.dataOffset, image.size());
}

TEST(EntryTable, KeepsFirst255BytesOfLongName) {
    std::string name(300, 'n');
    Bytes image;
    PutRecord(image, name, 0, 0, 9, 4);
    PutEnd(image);
    EntryTable table = ReadEntryTable(image);
    ASSERT_EQ(table.entries.size(), 1u);
    EXPECT_EQ(table.entries[0].fileName, std::string(255, 'n'));
    // The reader has to pass over the other 45 name bytes as well. If it stopped after 255, the
    // fields would be read out of the name, and 9 and 4 would not come back.
    EXPECT_EQ(table.entries[0].timeStamp, 9);
    EXPECT_EQ(table.entries[0].dataSize, 4);
}

TEST(EntryTable, TableCutShortKeepsRecordsBeforeTheCut) {
    Bytes image = StoredArchive({{"a.txt", "abc"}, {"b.txt", "de"}});
    std::size_t firstRecord = RecordSize(5);
    struct Case {
        std::size_t length;
        std::size_t entries;
    };
    // The cuts fall before any byte, inside the first name, one byte short of the first record,
    // right after it, inside the second record, and one byte short of the 21-byte end record. Even
    // with both entries read, a table without its whole end record is truncated.
    for (Case c : {Case{0, 0}, Case{3, 0}, Case{firstRecord - 1, 0}, Case{firstRecord, 1},
                   Case{firstRecord + 7, 1}, Case{2 * firstRecord + 20, 2}}) {
        EntryTable table = ReadEntryTable(std::span(image).first(c.length));
        EXPECT_EQ(table.status, TableStatus::truncated) << c.length;
        EXPECT_EQ(table.entries.size(), c.entries) << c.length;
    }
    Bytes extension = HeaderExtension({"open"});
    extension.pop_back(); // no closing empty text
    EXPECT_EQ(ReadEntryTable(extension).status, TableStatus::truncated);
}

TEST(EntryTable, HoldsAtMost9999Entries) {
    // The limit itself must still pass, with the end record not counted as an entry; one more is
    // refused. For the refused table only an upper bound on the entries kept is checked.
    for (std::size_t count : {std::size_t(9999), std::size_t(10000)}) {
        Bytes image;
        for (std::size_t i = 0; i < count; ++i)
            PutRecord(image, "f" + std::to_string(i), 0, 0, 0, 0);
        PutEnd(image);
        EntryTable table = ReadEntryTable(image);
        EXPECT_EQ(table.status,
                  count == 9999 ? TableStatus::complete : TableStatus::tooManyEntries);
        EXPECT_LE(table.entries.size(), kMaxEntries);
    }
}

TEST(EntryTable, LaysOutRecordsThenEndRecord) {
    PboEntry entry;
    entry.fileName = "a.txt";
    // Four different bytes, so a wrong byte order in the written field would show.
    entry.timeStamp = 0x11223344;
    entry.dataSize = 3;
    Bytes expected;
    PutRecord(expected, "a.txt", 0, 0, 0x11223344, 3);
    PutEnd(expected);
    std::vector<PboEntry> entries{entry};
    EXPECT_EQ(LayOutEntryTable(entries), expected);
    // An empty list still gives an end record: one zero byte for the empty name and 20 for the
    // fields.
    EXPECT_EQ(LayOutEntryTable({}), Bytes(21, 0));

    // A long name survives the round trip only as its first 255 bytes. The check holds whether the
    // writer or the reader does the cutting.
    entries[0].fileName = std::string(300, 'n');
    EntryTable back = ReadEntryTable(LayOutEntryTable(entries));
    EXPECT_EQ(back.entries.at(0).fileName, std::string(255, 'n'));
}

TEST(EntryTable, HeaderExtensionLaysOutAndReadsBackByteForByte) {
    // Texts are kept as they stand: no "/" turned into "\", no cut at 255 bytes.
    std::vector<std::vector<std::string>> cases = {
        {},
        {"prefix", "x\\mod\\addons\\main"},
        {"prefix", "x/mod", "product", std::string(300, 'p'), "lone"},
    };
    for (const auto& texts : cases) {
        Bytes expected = HeaderExtension(texts);
        EXPECT_EQ(LayOutHeaderExtension(texts), expected);
        Append(expected, StoredArchive({{"a.txt", "abc"}}));
        EntryTable table = ReadEntryTable(expected);
        EXPECT_EQ(table.status, TableStatus::complete);
        // With no texts, headerTexts is empty just as it is for an archive without an extension.
        // This flag is what tells the two apart, hence the opposite check after the loop.
        EXPECT_TRUE(table.headerExtension);
        EXPECT_EQ(table.headerTexts, texts);
        EXPECT_EQ(Names(table), std::vector<std::string>{"a.txt"});
    }
    EXPECT_FALSE(ReadEntryTable(StoredArchive({{"a.txt", "abc"}})).headerExtension);
}
