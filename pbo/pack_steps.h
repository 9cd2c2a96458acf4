// The steps the two packers share, and the data passes that differ between them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pbo/core/entry_table.h"
#include "pbo/files.h"
#include "pbo/report.h"

namespace pbo {

// One packing call once the archive has been created and its table written.
struct PackJob {
    const Report& report;
    std::string source; // without a trailing separator
    std::string archive;
    HANDLE file;
    std::vector<PboEntry>& entries;
    int64_t total;    // sum of the file sizes: the progress denominator
    int64_t tableEnd; // archive size once the table is written
};

// Reads a listed file whole and checks that it still has the size the walk saw; shows the
// box that names the problem otherwise.
bool ReadListedFile(const PackJob& job, const PboEntry& entry, int64_t expected,
                    std::vector<uint8_t>& data);

// Shows the box for a failed write to the archive.
void ReportWriteFailure(const PackJob& job);

// Appends each non-empty file as it is.
bool CopyStoredData(const PackJob& job);

// Appends each non-empty file's compressed block and patches its dataSize field.
bool CompressData(const PackJob& job);

} // namespace pbo
