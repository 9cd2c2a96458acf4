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
    std::optional<ArchiveFile> archive = ReadArchive(archivePath);
    if (!archive) return 1;
    if (SayTableProblem(*archive)) return 1;

    // Each name stands for the first entry of that name.
    const std::vector<pbo::PboEntry>& entries = archive->table.entries;
    std::vector<std::size_t> chosen(names.size(), entries.size());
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

    // Blocks are read in archive order. The entry whose turn it is in the order named goes to
    // the output as it is read; one named later (again, or before its turn) is read again
    // when its turn comes from a file, and held until then from a pipe.
    sys::UseBinaryOutput();
    const bool again = CanReadAgain(*archive);
    std::size_t turn = 0; // the next name to write
    std::map<std::size_t, std::vector<uint8_t>> held;
    std::map<std::size_t, uint64_t> starts; // where the blocks to read again start
    const auto write = [](std::span<const uint8_t> data) {
        std::fwrite(data.data(), 1, data.size(), stdout);
    };
    // Writes the entries passed before their turn whose turn it is, read again or held, and
    // passes over names with no entry.
    const auto writeHeld = [&] {
        while (turn < chosen.size()) {
            if (chosen[turn] != entries.size() && starts.count(chosen[turn])) {
                const auto piece = [&](const Block& block) {
                    write(block.data);
                    return true;
                };
                if (!VisitBlockAgain(*archive, entries[chosen[turn]], starts[chosen[turn]], piece))
                    status = 1;
            } else if (chosen[turn] != entries.size()) {
                auto read = held.find(chosen[turn]);
                if (read == held.end()) return;
                write(read->second);
                if (std::find(chosen.begin() + std::ptrdiff_t(turn) + 1, chosen.end(),
                              chosen[turn]) == chosen.end())
                    held.erase(read);
            }
            ++turn;
        }
    };
    writeHeld();
    std::size_t index = 0;
    std::optional<uint64_t> walked = VisitBlocks(*archive, [&](const Block& block) {
        const std::size_t i = index;
        if (block.last) ++index;
        const auto first = std::find(chosen.begin() + std::ptrdiff_t(turn), chosen.end(), i);
        if (first == chosen.end()) return !block.last || index < last;
        const bool now = first == chosen.begin() + std::ptrdiff_t(turn);
        const bool later = std::find(now ? first + 1 : first, chosen.end(), i) != chosen.end();
        if (now) write(block.data);
        if (later && again) starts[i] = block.start;
        if (later && !again) held[i].insert(held[i].end(), block.data.begin(), block.data.end());
        if (!block.last) return true;
        if (block.problem != BlockProblem::none) {
            Say(archivePath + ": " + block.entry.fileName + ": " + ProblemText(block));
            status = block.problem == BlockProblem::checksum && status != 1 ? 2 : 1;
        }
        if (now) {
            ++turn;
            writeHeld();
        }
        return index < last;
    });
    if (!walked) return 1;
    for (writeHeld(); turn < chosen.size(); ++turn, writeHeld()) {
        // An earlier block was cut or lost, so this one's data cannot be found.
        Say(archivePath + ": " + entries[chosen[turn]].fileName + ": its data cannot be found");
        status = 1;
    }
    std::fflush(stdout);
    if (std::ferror(stdout)) {
        Say("cannot write to standard output");
        return 1;
    }
    return status;
}

} // namespace cli
