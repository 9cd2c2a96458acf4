// An archive read from disk for the commands that look inside it (list, test, cat and the
// unpacking of chosen entries), and a walk over its data blocks.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "pbo/core/decoder.h"
#include "pbo/core/entry_table.h"

namespace cli {

struct ArchiveFile {
    std::string path;
    std::vector<uint8_t> bytes; // the whole file, or its start up to the end of the table
    pbo::EntryTable table;
    bool whole = false;
};

// Reads the archive whole, or only until its table is read; nothing after saying why it
// cannot be read (missing, a folder, unreadable). The table's status is the caller's.
std::optional<ArchiveFile> ReadArchive(const std::string& path, bool whole);

// Says why the table did not read and returns true; false when it is complete.
bool SayTableProblem(const ArchiveFile& archive);

enum class BlockProblem {
    none,
    cut,      // the archive ends inside the block; data holds what is there
    stream,   // the compressed stream is damaged; data holds what decoded before the fault
    checksum, // the decoded data does not sum to the stored checksum
    lost,     // damaged, and its dataSize gives no end within the archive: nothing after it
              // can be found
};

struct Block {
    const pbo::PboEntry& entry;
    std::span<const uint8_t> data; // decoded for a compressed entry
    BlockProblem problem = BlockProblem::none;
    pbo::DecodeResult decoded; // for a compressed entry
};

// The problem of a block in words ("archive ends inside its data", ...); empty when none.
std::string ProblemText(const Block& block);

// Visits each entry's block in table order as the unpacker reads them, a compressed block
// decoded. Where a compressed block does not decode cleanly to a matching checksum, its end
// is the one its dataSize gives, and its stored checksum the four bytes before that end.
// Stops after a cut or lost block or when visit returns false. Returns the offset of the
// byte after the last block visited. The table must be complete.
std::size_t VisitBlocks(const ArchiveFile& archive, const std::function<bool(const Block&)>& visit);

} // namespace cli
