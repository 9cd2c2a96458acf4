#include "cat.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "archive_file.h"
#include "pbo/core/entry_names.h"
#include "system.h"
#include "text.h"

namespace cli {

int CatEntries(const std::string& archivePath, const std::vector<std::string>& names) {
    std::optional<ArchiveFile> archive = ReadArchive(archivePath, true);
    if (!archive) return 1;
    if (SayTableProblem(*archive)) return 1;

    // Each name stands for the first entry of that name. Blocks are visited once, in archive
    // order, and the wanted ones kept until they are written in the order named.
    const std::vector<pbo::PboEntry>& entries = archive->table.entries;
    std::vector<std::size_t> chosen(names.size(), entries.size());
    std::map<std::size_t, std::vector<uint8_t>> data; // entry index -> its data, once read
    int status = 0;
    for (std::size_t n = 0; n < names.size(); ++n) {
        std::size_t i = 0;
        while (i < entries.size() && !pbo::IsSameName(names[n], entries[i].fileName))
            ++i;
        chosen[n] = i;
        if (i == entries.size()) {
            Say(archivePath + ": no entry " + names[n]);
            status = 1;
        }
    }
    std::size_t last = 0;
    for (std::size_t i : chosen)
        if (i < entries.size()) last = std::max(last, i + 1);
    std::size_t index = 0;
    VisitBlocks(*archive, [&](const Block& block) {
        std::size_t i = index++;
        if (std::find(chosen.begin(), chosen.end(), i) == chosen.end()) return index < last;
        data[i].assign(block.data.begin(), block.data.end());
        if (block.problem != BlockProblem::none) {
            Say(archivePath + ": " + block.entry.fileName + ": " + ProblemText(block));
            status = block.problem == BlockProblem::checksum && status != 1 ? 2 : 1;
        }
        return index < last;
    });
    sys::UseBinaryOutput();
    for (std::size_t i : chosen) {
        if (i == entries.size()) continue;
        auto read = data.find(i);
        if (read == data.end()) {
            // An earlier block was cut or lost, so this one's data cannot be found.
            Say(archivePath + ": " + entries[i].fileName + ": its data cannot be found");
            status = 1;
            continue;
        }
        std::fwrite(read->second.data(), 1, read->second.size(), stdout);
    }
    std::fflush(stdout);
    if (std::ferror(stdout)) {
        Say("cannot write to standard output");
        return 1;
    }
    return status;
}

} // namespace cli
