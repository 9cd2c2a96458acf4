#include "test_archive.h"

#include <algorithm>

#include "archive_file.h"
#include "folders.h"
#include "paths/stored_paths.h"
#include "paths/unpack_folder.h"
#include "pbo/core/stored_names.h"
#include "progress_line.h"
#include "text.h"

namespace cli {
namespace {

// An archive with a header extension ends with a zero byte and the SHA-1 of every byte
// before it, right after its last block; one without those bytes has no hash to test.
bool HashIsSound(const ArchiveFile& archive, std::size_t dataEnd) {
    switch (HashStateOf(archive, dataEnd, true)) {
    case HashState::none:
    case HashState::matches:
        return true;
    case HashState::cut:
        Say(archive.path + ": archive ends inside its hash");
        return false;
    case HashState::differs:
        Say(archive.path + ": hash does not match the archive's bytes");
        return false;
    }
    return false;
}

} // namespace

int TestArchive(const std::string& path) {
    // The reading, the blocks and the hash of a large archive each move the line; it is
    // erased once the archive is tested.
    struct LineEnd {
        ~LineEnd() { FinishProgress(false); }
    } lineEnd;
    std::optional<ArchiveFile> archive = ReadArchive(path, Extent::whole, true);
    FinishProgress(false);
    if (!archive) return 1;
    if (SayTableProblem(*archive)) return 1;
    bool sound = true;
    const std::string shortestFolder = pbo::UnpackFolder(LastName(path), "");
    // Entries the unpacker would leave out, could not write, or would write under another
    // name whatever the folder: the shortest it could go to is the archive's own name, beside
    // it, and a path is cut to 255 characters.
    for (const pbo::PboEntry& entry : archive->table.entries) {
        std::string problem;
        if (const char* reason = pbo::LeftOutReason(entry.fileName))
            problem = std::string("unpacking leaves it out: ") + reason;
        else if (const char* none = pbo::NoFileNameReason(entry.fileName))
            problem = std::string("unpacking cannot write it: ") + none;
        else if (shortestFolder.size() + 1 + entry.fileName.size() > pbo::kMaxPathLength)
            problem = "unpacking cuts its path: it is longer than 255 characters wherever it goes";
        if (problem.empty()) continue;
        Say(path + ": " + entry.fileName + ": " + problem);
        sound = false;
    }
    bool cut = false;
    std::size_t dataEnd = VisitBlocks(
        *archive,
        [&](const Block& block) {
            if (block.problem == BlockProblem::none) return true;
            Say(path + ": " + block.entry.fileName + ": " + ProblemText(block));
            sound = false;
            cut = block.problem == BlockProblem::cut || block.problem == BlockProblem::lost;
            return true;
        },
        true);
    FinishProgress(false);
    if (!cut && archive->table.headerExtension && !HashIsSound(*archive, dataEnd)) sound = false;
    return sound ? 0 : 2;
}

int TestArchives(const std::vector<std::string>& paths) {
    int status = 0;
    for (const std::string& path : paths) {
        int one = TestArchive(path);
        if (one == 1 || status == 1)
            status = 1;
        else
            status = std::max(status, one);
    }
    return status;
}

} // namespace cli
