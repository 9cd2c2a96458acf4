#include "pbo/ordered_writes.h"

#include <algorithm>
#include <exception>

#include "platform/in_folder.h"

namespace pbo {

void OrderedWrites::Add(Write write, bool alone, std::string folder) {
    auto effects = std::make_shared<WriteEffects>();
    queued_.push_back({effects, std::move(folder)});
    writer_.Add([write = std::move(write), effects] { return write(*effects); }, alone);
}

std::optional<WriteFailure> OrderedWrites::Take(bool wait) {
    if (queued_.empty()) return std::nullopt;
    std::optional<WriteFailure> outcome;
    try {
        outcome = writer_.Take(wait);
    } catch (...) {
        const std::string folder = std::move(queued_.front().folder);
        queued_.pop_front();
        TakeBackAfter(folder);
        throw;
    }
    if (!outcome) return std::nullopt;
    const std::string folder = std::move(queued_.front().folder);
    queued_.pop_front();
    if (outcome->problem) TakeBackAfter(folder);
    return outcome;
}

void OrderedWrites::TakeBackAfter(const std::string& failedFolder) {
    writer_.Halt(); // nothing more starts, and what runs is done: the effects are final
    const std::vector<std::string> needed = FoldersBelow(output_, failedFolder);
    std::vector<const MadeFolder*> folders;
    for (const Pending& later : queued_) {
        const WriteEffects& effects = *later.effects;
        // By its name in its open folder, so that no link swapped in on its path counts.
        if (!effects.file.empty())
            platform::DeleteInFolder(effects.folder ? effects.folder->Get() : outputFolder_,
                                     effects.file.c_str());
        for (const MadeFolder& made : effects.folders)
            folders.push_back(&made);
    }
    std::sort(folders.begin(), folders.end(), [](const MadeFolder* a, const MadeFolder* b) {
        return a->path.size() > b->path.size();
    });
    // Deepest first, each by its name in the open folder above it; one not empty stays.
    for (const MadeFolder* folder : folders)
        if (std::find(needed.begin(), needed.end(), folder->path) == needed.end())
            platform::RemoveFolderIn(folder->above ? folder->above->Get() : outputFolder_,
                                     folder->name.c_str());
    queued_.clear(); // the writes after the failure are over: none gives an outcome
}

} // namespace pbo
