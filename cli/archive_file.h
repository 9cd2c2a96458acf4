// An archive read for the commands that look inside it (list, test, cat): its start read as
// far as its table, the rest read front to back in pieces as a walk over its blocks or the
// hash reaches it, so that the tool reads an archive of any size, from a file or a pipe, in
// memory bounded by its largest entry.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "pbo/core/block_walk.h"
#include "pbo/core/entry_table.h"

namespace cli {

// The hash an archive with a header extension ends with, after its data: none (no header
// extension, or nothing after the data), one that matches every byte before it, one that
// does not, or an archive that ends inside it.
enum class HashState { none, matches, differs, cut };

struct ArchiveReading; // the descriptor and the bytes read but not yet taken

struct ArchiveFile {
    std::string path;
    pbo::EntryTable table;
    std::unique_ptr<ArchiveReading> reading;
    ArchiveFile();
    ArchiveFile(ArchiveFile&&) noexcept;
    ~ArchiveFile();
};

// Opens the archive and reads its start until its table is read; nothing after saying why it
// cannot be read (missing, a folder, unreadable), unless quiet. The table's status is the
// caller's. With `progress`, the reading is shown on the progress line, which the caller ends.
std::optional<ArchiveFile> ReadArchive(const std::string& path, bool progress = false,
                                       bool quiet = false);

// Where a complete table says the data ends.
uint64_t DeclaredDataEnd(const pbo::EntryTable& table);

// Says why the table did not read and returns true; false when it is complete.
bool SayTableProblem(const ArchiveFile& archive);

using pbo::Block;
using pbo::BlockProblem;

// The problem of a block in words ("archive ends inside its data", ...); empty when none.
std::string ProblemText(const Block& block);

// Walks the archive's blocks (pbo/core/block_walk.h) from where its table ends, each byte read
// once; the progress line, when asked for on reading, names the entry at hand. The table must
// be complete. Returns where the last block visited ends; nothing when a read fails (said).
std::optional<uint64_t> VisitBlocks(ArchiveFile& archive,
                                    const std::function<bool(const Block&)>& visit);

// Whether the archive is a file that can be read again (not standard input).
bool CanReadAgain(const ArchiveFile& archive);

// Walks again the one block of `entry`, which starts at `start`, from a reading of its own:
// for an entry whose turn comes after the walk passed it. Nothing when a read fails (said).
std::optional<uint64_t> VisitBlockAgain(const ArchiveFile& archive, const pbo::PboEntry& entry,
                                        uint64_t start,
                                        const std::function<bool(const Block&)>& visit);

// The state of the hash after the data ending at `dataEnd`, reading on from where the reading
// stands (a walk that ended there, or the table's end); nothing when a read fails (said).
std::optional<HashState> HashAfter(ArchiveFile& archive, uint64_t dataEnd);

} // namespace cli
