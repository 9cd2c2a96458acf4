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

struct ArchiveFile {
    std::string path;
    std::vector<uint8_t> bytes; // the whole file, or its start up to the end of the table
    pbo::EntryTable table;
    bool whole = false;
};

// Reads the archive whole, or only until its table is read; nothing after saying why it
// cannot be read (missing, a folder, unreadable), unless quiet. The table's status is the
// caller's.
std::optional<ArchiveFile> ReadArchive(const std::string& path, bool whole, bool quiet = false);

// Says why the table did not read and returns true; false when it is complete.
bool SayTableProblem(const ArchiveFile& archive);

using pbo::Block;
using pbo::BlockProblem;

// The problem of a block in words ("archive ends inside its data", ...); empty when none.
std::string ProblemText(const Block& block);

// Walks the archive's blocks (pbo/core/block_walk.h). The table must be complete.
std::size_t VisitBlocks(const ArchiveFile& archive, const std::function<bool(const Block&)>& visit);

} // namespace cli
