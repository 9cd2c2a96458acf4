// The entry table of a PBO archive: the in-memory record, reading a table from an archive
// image and laying one out in its on-disk form. Pure: works on byte spans and vectors.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace pbo {

// "srpC" in file order: the entry's block is a compressed stream and its checksum.
constexpr uint32_t kCompressedMethod = 0x43707273;
// "sreV" in file order: a first record with an empty name and this method opens a header
// extension of zero-terminated texts closed by an empty one.
constexpr uint32_t kHeaderExtensionMethod = 0x56657273;
// Each table holds 10,000 records; the end-of-table record takes one.
constexpr std::size_t kMaxEntries = 9999;
constexpr std::size_t kMaxNameLength = 255;
// Fixed part of a record after its name's zero byte: five 32-bit fields, dataSize last.
constexpr std::size_t kRecordFieldsSize = 20;
constexpr std::size_t kDataSizeFieldAt = 16; // from the start of the fields
constexpr std::size_t kEndOfTableSize = 1 + kRecordFieldsSize;
// A leading block of kResistanceBlockSize bytes is recognised by its mark at offsets 34 to
// 43: the first kHeaderBlockProbe bytes of an archive decide whether it begins with one.
inline constexpr char kHeaderBlockMark[] = "Resistance";
constexpr std::size_t kHeaderBlockMarkAt = 34;
constexpr std::size_t kHeaderBlockProbe = kHeaderBlockMarkAt + sizeof kHeaderBlockMark - 1;
constexpr std::size_t kResistanceBlockSize = 46;

struct PboEntry {
    std::string fileName; // at most 255 bytes, folder levels joined by "\"
    uint32_t packingMethod = 0;
    int32_t originalSize = 0;
    uint32_t reserved = 0;
    int32_t timeStamp = 0;
    int32_t dataSize = 0;
};

enum class TableStatus {
    complete,       // the end-of-table record was read
    truncated,      // the image ends inside a record; entries holds those before the cut
    tooManyEntries, // more than kMaxEntries records before the end-of-table record
};

struct EntryTable {
    std::vector<PboEntry> entries; // archive order, without the end-of-table record
    TableStatus status = TableStatus::complete;
    std::size_t tableOffset = 0; // where the first record starts
    std::size_t dataOffset = 0;  // the byte after the end-of-table record (when complete)
    bool resistanceBlock = false;
    bool headerExtension = false;         // the table opens with a header extension
    std::vector<std::string> headerTexts; // its texts in file order, byte for byte
    // Sum over every record read, the end-of-table record included, of originalSize, or of
    // dataSize where originalSize is 0: the unpacker's progress total.
    int64_t progressTotal = 0;
};

bool IsCompressed(const PboEntry& entry);

EntryTable ReadEntryTable(std::span<const uint8_t> image);

// Lays out the records and then the end-of-table record (21 zero bytes), as written to the
// start of an archive. Names longer than kMaxNameLength are cut.
std::vector<uint8_t> LayOutEntryTable(std::span<const PboEntry> entries);

// Where each entry's dataSize field lies in the bytes LayOutEntryTable gives for entries.
std::vector<std::size_t> DataSizeFieldOffsets(std::span<const PboEntry> entries);

// The header extension as written before the entry records: a record with an empty name,
// kHeaderExtensionMethod and four zero fields, each text with its zero byte, then an empty
// text. Texts must be neither empty nor hold a zero byte.
std::vector<uint8_t> LayOutHeaderExtension(std::span<const std::string> texts);

// An archive written with a header extension ends with one zero byte and the SHA-1 of every
// byte before that zero byte.
constexpr std::size_t kArchiveHashSize = 1 + 20;

// True when an archive starting with these bytes would be taken to begin with a header
// block (kHeaderBlockMark at kHeaderBlockMarkAt): a table laid out so cannot be read back.
bool ReadsAsHeaderBlock(std::span<const uint8_t> image);

// Size in bytes of the record of a name of that length.
inline std::size_t RecordSize(std::size_t nameLength) {
    return nameLength + 1 + kRecordFieldsSize;
}

} // namespace pbo
