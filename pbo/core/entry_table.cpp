/*
 * Reads an archive's entry table from its bytes and lays one out again. Reading moves a single
 * Cursor forward past an optional leading block and an optional header extension, then record by
 * record until an empty name, after which the data begins. Laying out writes the same
 * little-endian fields under the same name limit, and DataSizeFieldOffsets repeats that arithmetic
 * to tell where each dataSize lies, so it can be patched once known.
 */
#include "pbo/core/entry_table.h"

#include <algorithm>
#include <cstring>

namespace pbo {
namespace {

uint32_t ReadU32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void PutU32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(uint8_t(value >> shift));
}

// A forward-only reader over the image that reports running out instead of reading past it.
struct Cursor {
    std::span<const uint8_t> image;
    std::size_t pos = 0;

    // Reads a zero-terminated name, keeping at most kMaxNameLength bytes with "/" turned
    // into "\". False when the image ends before the zero byte.
    bool Name(std::string& name) {
        name.clear();
        while (pos < image.size()) {
            char c = char(image[pos++]);
            if (c == '\0') return true;
            // Bytes beyond the limit are dropped but still consumed, so the fields after an
            // overlong name are read from the right place.
            if (name.size() < kMaxNameLength) name.push_back(c == '/' ? '\\' : c);
        }
        return false;
    }

    // Reads a zero-terminated text whole and as it stands. False when the image ends first.
    bool Text(std::string& text) {
        if (pos >= image.size()) return false;
        const uint8_t* start = image.data() + pos;
        const void* end = std::memchr(start, 0, image.size() - pos);
        if (!end) {
            pos = image.size();
            return false;
        }
        text.assign(reinterpret_cast<const char*>(start),
                    reinterpret_cast<const char*>(static_cast<const uint8_t*>(end)));
        pos += text.size() + 1;
        return true;
    }

    bool Fields(PboEntry& entry) {
        // The position never passes the image's end, so this subtraction cannot wrap.
        if (image.size() - pos < kRecordFieldsSize) return false;
        const uint8_t* p = image.data() + pos;
        entry.packingMethod = ReadU32(p);
        entry.originalSize = int32_t(ReadU32(p + 4));
        entry.reserved = ReadU32(p + 8);
        entry.timeStamp = int32_t(ReadU32(p + 12));
        entry.dataSize = int32_t(ReadU32(p + kDataSizeFieldAt));
        pos += kRecordFieldsSize;
        return true;
    }
};

// An entry weighs its unpacked size, or its dataSize when originalSize is zero: 0 and 500 count as
// 500.
int64_t ProgressShare(const PboEntry& entry) {
    return entry.originalSize != 0 ? entry.originalSize : entry.dataSize;
}

} // namespace

bool ReadsAsHeaderBlock(std::span<const uint8_t> image) {
    return image.size() >= kHeaderBlockProbe &&
           std::memcmp(image.data() + kHeaderBlockMarkAt, kHeaderBlockMark,
                       kHeaderBlockProbe - kHeaderBlockMarkAt) == 0;
}

bool IsCompressed(const PboEntry& entry) {
    return entry.packingMethod == kCompressedMethod;
}

EntryTable ReadEntryTable(std::span<const uint8_t> image) {
    EntryTable table;
    Cursor in{image};
    table.resistanceBlock = ReadsAsHeaderBlock(image);
    // An image can pass the probe yet end inside the block; the clamp then leaves nothing to read
    // and the table comes out truncated.
    if (table.resistanceBlock) in.pos = std::min(kResistanceBlockSize, image.size());
    table.tableOffset = in.pos;

    PboEntry entry;
    bool first = true;
    for (;;) {
        if (!in.Name(entry.fileName) || !in.Fields(entry)) {
            // Entries read before the break stay in the table, but dataOffset is not set on this
            // path.
            table.status = TableStatus::truncated;
            return table;
        }
        bool empty = entry.fileName.empty();
        // Only the very first record can open a header extension; any later empty name ends the
        // table, whatever its method.
        if (empty && first && entry.packingMethod == kHeaderExtensionMethod) {
            // Header extension: texts up to an empty one, then the real first record.
            table.headerExtension = true;
            std::string text;
            for (;;) {
                if (!in.Text(text)) {
                    table.status = TableStatus::truncated;
                    return table;
                }
                if (text.empty()) break;
                table.headerTexts.push_back(text);
            }
            first = false;
            continue;
        }
        first = false;
        table.progressTotal += ProgressShare(entry);
        if (empty) break;
        // Tested only when a further entry turns up, so a table of exactly kMaxEntries followed by
        // its end record is accepted.
        if (table.entries.size() == kMaxEntries) {
            table.status = TableStatus::tooManyEntries;
            return table;
        }
        table.entries.push_back(entry);
    }
    table.dataOffset = in.pos;
    return table;
}

// The texts must not be empty: ReadEntryTable takes an empty one as the end of the list and would
// read the rest as records.
std::vector<uint8_t> LayOutHeaderExtension(std::span<const std::string> texts) {
    std::vector<uint8_t> out;
    out.push_back(0);
    PutU32(out, kHeaderExtensionMethod);
    out.insert(out.end(), kRecordFieldsSize - 4, 0);
    for (const std::string& text : texts) {
        out.insert(out.end(), text.begin(), text.end());
        out.push_back(0);
    }
    out.push_back(0);
    return out;
}

// Names are cut to kMaxNameLength, and an entry with an empty name would read back as the end of
// the table.
std::vector<uint8_t> LayOutEntryTable(std::span<const PboEntry> entries) {
    std::size_t size = kEndOfTableSize;
    for (const PboEntry& entry : entries)
        size += RecordSize(std::min(entry.fileName.size(), kMaxNameLength));
    std::vector<uint8_t> out;
    out.reserve(size);
    for (const PboEntry& entry : entries) {
        std::size_t n = std::min(entry.fileName.size(), kMaxNameLength);
        out.insert(out.end(), entry.fileName.begin(), entry.fileName.begin() + n);
        out.push_back(0);
        PutU32(out, entry.packingMethod);
        PutU32(out, uint32_t(entry.originalSize));
        PutU32(out, entry.reserved);
        PutU32(out, uint32_t(entry.timeStamp));
        PutU32(out, uint32_t(entry.dataSize));
    }
    // All zeros read back as an empty name with zero fields, which ends the table and adds nothing
    // to progressTotal.
    out.insert(out.end(), kEndOfTableSize, 0);
    return out;
}

std::vector<std::size_t> DataSizeFieldOffsets(std::span<const PboEntry> entries) {
    std::vector<std::size_t> offsets;
    offsets.reserve(entries.size());
    std::size_t recordStart = 0;
    for (const PboEntry& entry : entries) {
        std::size_t n = std::min(entry.fileName.size(), kMaxNameLength);
        // Counted from the first record, not from the archive's start. For a first name of 5
        // bytes: 5, its zero byte, then four 4-byte fields put dataSize at 22, and the next record
        // starts at 26.
        offsets.push_back(recordStart + n + 1 + kDataSizeFieldAt);
        recordStart += RecordSize(n);
    }
    return offsets;
}

} // namespace pbo
