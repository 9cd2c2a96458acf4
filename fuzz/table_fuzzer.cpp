// Arbitrary bytes as an archive image to the entry-table reader. It must stop, stay within
// the table's limits, and read back exactly what its own writer lays out from the entries
// (unless that layout reads as a header block, which the packers refuse).

#include "fuzz_target.h"

#include "pbo/core/entry_table.h"

#include <span>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> image(data, size);
    const pbo::EntryTable table = pbo::ReadEntryTable(image);
    FUZZ_CHECK(table.entries.size() <= pbo::kMaxEntries);
    FUZZ_CHECK(table.tableOffset <= size);
    if (table.status == pbo::TableStatus::complete)
        FUZZ_CHECK(table.dataOffset <= size && table.dataOffset >= table.tableOffset);
    for (const pbo::PboEntry& entry : table.entries) {
        FUZZ_CHECK(!entry.fileName.empty() && entry.fileName.size() <= pbo::kMaxNameLength);
        FUZZ_CHECK(entry.fileName.find('/') == std::string::npos);
    }

    // A layout that reads as a header block is one the packers refuse to write.
    const std::vector<uint8_t> laidOut = pbo::LayOutEntryTable(table.entries);
    if (pbo::ReadsAsHeaderBlock(laidOut)) return 0;
    const pbo::EntryTable back = pbo::ReadEntryTable(laidOut);
    FUZZ_CHECK(back.status == pbo::TableStatus::complete && back.dataOffset == laidOut.size());
    FUZZ_CHECK(back.entries.size() == table.entries.size());
    for (size_t i = 0; i < back.entries.size(); ++i) {
        const pbo::PboEntry& a = table.entries[i];
        const pbo::PboEntry& b = back.entries[i];
        FUZZ_CHECK(a.fileName == b.fileName && a.packingMethod == b.packingMethod &&
                   a.originalSize == b.originalSize && a.reserved == b.reserved &&
                   a.timeStamp == b.timeStamp && a.dataSize == b.dataSize);
    }
    return 0;
}
