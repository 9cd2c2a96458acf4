// The steps the two packers share, and the data passes that differ between them.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "files.h"
#include "folder_scan.h"
#include "pbo/core/encoder.h"
#include "pbo/core/entry_table.h"
#include "report.h"

namespace pbo {

// One packing call once the archive has been created and its table written.
struct PackJob {
    const Report& report;
    std::string source; // without a trailing separator
    std::string archive;
    HANDLE file;
    std::vector<PboEntry>& entries;
    // Who each entry's file was when the walk listed it: a file read is that one or none.
    const std::vector<FileIdentity>& identities;
    int64_t total;    // sum of the file sizes: the progress denominator
    int64_t tableEnd; // archive size once the table is written
    // The archive's first bytes as written so far, where readers look for a header block.
    std::vector<uint8_t> head;
    // Where each entry's dataSize field lies in the archive: the compressed packer patches it.
    std::vector<int64_t> dataSizeFields;
    // A file whose block would not be smaller than it is stored in place of compressed.
    bool storeUnshrunk = false;
    // The walk followed links: a file is read through a link at its name, and still only when
    // it is the one listed.
    bool followLinks = false;

    // The identity listed for an entry of `entries`.
    const FileIdentity& ListedIdentity(const PboEntry& entry) const {
        return identities[std::size_t(&entry - entries.data())];
    }
};

// Shows the box and returns false when an archive starting with these bytes would be read
// as beginning with a header block, and so not as written.
bool CheckReadsBack(const Report& report, const std::string& source,
                    std::span<const uint8_t> archiveStart);

// Reads a listed file whole and checks that it still has the size the walk saw; returns the
// problem otherwise (the box text is AbortText of it and the file's path), else nothing.
// The bytes are laid out for the encoder to search in place: SourceIn gives them.
const char* ReadListedProblem(const PackJob& job, const PboEntry& entry, int64_t expected,
                              EntryBytes& data);

// The file's bytes in a buffer ReadListedProblem or ReadListedFile filled.
inline PaddedSource SourceIn(const EntryBytes& data) {
    return {std::span<const uint8_t>(data).subspan(kSourceLead,
                                                   data.size() - kSourceLead - kSourceSlack)};
}

// The same, showing the box that names the problem.
bool ReadListedFile(const PackJob& job, const PboEntry& entry, int64_t expected, EntryBytes& data);

// Shows the box for a failed write to the archive.
void ReportWriteFailure(const PackJob& job);

// Appends each non-empty file as it is.
bool CopyStoredData(const PackJob& job);

// Appends each non-empty file's compressed block and patches its dataSize field. The files
// are encoded on up to CodecThreads() workers (none on one: on the calling thread) while the
// calling thread reads them, writes the blocks in table order and sends every progress
// update, the same on every number of threads.
bool CompressData(const PackJob& job);

// Appends compressed blocks at the end of the archive, each followed by the patch of its
// record's dataSize field. Shows the box and returns false when that fails.
struct BlockAppender {
    const PackJob& job;
    std::vector<uint8_t> head; // the archive's first bytes, with the patches made so far
    int64_t end;               // the archive's size
    // The block of job.entries[index], encoded from `data`; the data itself, stored, when
    // the job stores a file whose block would not be smaller.
    bool Append(std::size_t index, std::span<const uint8_t> block, PaddedSource data);
    // The block of job.entries[index] encoded from its source, written in pieces as the
    // encoder gives them, `buffer` holding one piece at a time. The encoder's marks go to
    // `hook`. The same choice of storing as Append's.
    bool AppendEncoded(std::size_t index, PaddedSource source, std::vector<uint8_t>& buffer,
                       int64_t base, ProgressHook hook);
    // The file's data as a stored entry, its record patched to say so.
    bool AppendStored(std::size_t index, PaddedSource data);
};

// A file whose block could be larger than this is encoded with its block written in pieces,
// not held whole, so that compressing it takes little more memory than the file.
constexpr int64_t kStreamedFrom = int64_t(48) << 20;

inline bool IsStreamed(const PboEntry& entry) {
    return entry.originalSize > kStreamedFrom;
}

} // namespace pbo
