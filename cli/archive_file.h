// An archive read from disk for the commands that look inside it (list, test, cat and the
// unpacking of chosen entries), and a walk over its data blocks.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "pbo/core/block_walk.h"
#include "pbo/core/entry_table.h"

namespace cli {

// How much of an archive is read and kept: until its table is read, all of it, or until its
// table is read with the rest hashed as it is read, where it carries a hash to check (a
// header extension).
enum class Extent { table, whole, hashed };

// The hash an archive with a header extension ends with, after its data: none (no header
// extension, or nothing after the data), one that matches every byte before it, one that
// does not, or an archive that ends inside it.
enum class HashState { none, matches, differs, cut };

struct ArchiveFile {
    std::string path;
    std::vector<uint8_t> bytes; // the whole file, or its start up to the end of the table
    pbo::EntryTable table;
    bool whole = false;
    // Read as Extent::hashed: the state of the hash after the data the table declares.
    HashState hash = HashState::none;
};

// Reads the archive as far as asked; nothing after saying why it cannot be read (missing, a
// folder, unreadable), unless quiet. The table's status is the caller's. With `progress`,
// the reading of the whole is shown on the progress line, which the caller ends.
std::optional<ArchiveFile> ReadArchive(const std::string& path, Extent extent,
                                       bool progress = false, bool quiet = false);
inline std::optional<ArchiveFile> ReadArchive(const std::string& path, bool whole) {
    return ReadArchive(path, whole ? Extent::whole : Extent::table);
}

// The state of the hash after the data ending at `dataEnd`; the archive must be read whole.
// With `progress`, the hashing is shown on the progress line, which the caller ends.
HashState HashStateOf(const ArchiveFile& archive, std::size_t dataEnd, bool progress = false);

// Where a complete table says the data ends.
uint64_t DeclaredDataEnd(const pbo::EntryTable& table);

// Says why the table did not read and returns true; false when it is complete.
bool SayTableProblem(const ArchiveFile& archive);

using pbo::Block;
using pbo::BlockProblem;

// The problem of a block in words ("archive ends inside its data", ...); empty when none.
std::string ProblemText(const Block& block);

// Walks the archive's blocks (pbo/core/block_walk.h). The table must be complete. With
// `progress`, the walk moves the progress line, over the entries' data as it unpacks; the
// caller ends it.
std::size_t VisitBlocks(const ArchiveFile& archive, const std::function<bool(const Block&)>& visit,
                        bool progress = false);

} // namespace cli
